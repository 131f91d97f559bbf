// What the set-up editor and the assists screen change reaches the race: the player's car, driven
// with its keys on the start straight, is slower in first gear with a shorter final drive, and
// brakes differently on a wet track once the anti-lock brakes are switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "databases/db_engine.h"
#include "databases/db_track.h"
#include "databases/g_csetup.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "front_end_frames.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "platform/input/input_events.h"
#include "screens/s_csetup.h"
#include "screens/screens.h"

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int64_t FRAME_NS = 1'000'000'000 / 30;
constexpr int32_t SETTLE_FRAMES = 20;

enum t_drive_key : int32_t { DRIVE_LEFT, DRIVE_RIGHT, DRIVE_ACCELERATE, DRIVE_BRAKE, DRIVE_KEY_COUNT };

int32_t key_of(int32_t key)
{
    constexpr int32_t ACTIONS[] = {CONTROLLER_ACTION_STEER_LEFT, CONTROLLER_ACTION_STEER_RIGHT,
                                   CONTROLLER_ACTION_ACCELERATE, CONTROLLER_ACTION_BRAKE};
    return get_keyboard_key_for_action(0, ACTIONS[key]);
}

// The player's keys as the keyboard reports them: pressed, held every frame, let go.
struct t_driver {
    bool held[DRIVE_KEY_COUNT] = {};
    void set(int32_t key, bool down)
    {
        if (down) {
            queue_key_event(key_of(key), held[key] ? STATE_HELD_DOWN : STATE_DOWN);
            queue_key_event(key_of(key), STATE_HELD_DOWN);
        } else if (held[key]) {
            queue_key_event(key_of(key), STATE_UP);
        }
        held[key] = down;
    }
};

struct t_run {
    float top_speed = 0.0f;         // m/s
    float top_revs = 0.0f;          // the largest share of the engine's revolution limit
    int32_t anti_lock_frames = 0;   // frames of braking in which the anti-lock brakes acted
    float braking_distance = 0.0f;  // metres from the brake to a stop (or the end)
};

float flat_speed(const t_rigid_body& body)
{
    const t_vector3& v = body.velocity[0];
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Full throttle in first gear once the race runs, holding the car's starting heading, then
// (with brake_at) the brake to a stop.
t_run drive_start_straight(int32_t frames, int32_t brake_at, int32_t weather = WEATHER_SUNNY)
{
    t_run run;
    t_driver driver;
    t_vector3 heading{};
    bool heading_taken = false;
    t_harness_session session;
    session.human_players = 1;
    session.max_ai_cars = 0;
    session.frames = frames;
    session.draw = false;
    session.seed = 1;
    session.weather = weather;
    session.on_frame = [&](int32_t frame) {
        t_car_model* model = get_player_car_model(0);
        t_entity* race = get_race_entity();
        if (model == nullptr || model->rigid_body == nullptr || race == nullptr) {
            return;
        }
        const t_rigid_body& body = *model->rigid_body;
        const t_vector3 forward = get_matrix_row(body.attitude[0], MATRIX_ROW_FORWARD);
        if (!heading_taken) {
            heading = forward;
            heading_taken = true;
        }
        const float error = std::atan2(forward.z * heading.x - forward.x * heading.z,
                                       forward.x * heading.x + forward.z * heading.z);
        const bool racing = get_entity_int(race, INT_TYPE_RACE_STATE) >= RACE_STATE_RUNNING;
        const bool braking = brake_at >= 0 && frame >= brake_at;
        driver.set(DRIVE_LEFT, racing && error < -0.01f);
        driver.set(DRIVE_RIGHT, racing && error > 0.01f);
        driver.set(DRIVE_ACCELERATE, racing && !braking);
        driver.set(DRIVE_BRAKE, braking);
        const float speed = flat_speed(body);
        run.top_speed = std::max(run.top_speed, speed);
        if (const t_engine_data* engine = get_car_model_engine(*model);
            engine != nullptr && engine->max_rpm > 0.0f) {
            run.top_revs = std::max(run.top_revs, model->engine_rpm / engine->max_rpm);
        }
        if (braking && speed > 1.0f) {
            run.braking_distance += speed * static_cast<float>(FRAME_NS) * 1e-9f;
            run.anti_lock_frames += (model->assist_activity & ASSIST_ACTIVITY_ANTI_LOCK) != 0 ? 1 : 0;
        }
    };
    run_harness_session(session);
    return run;
}

class setup_in_race : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_front_end_game(640, 480)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        start_harness_game({.frame_step_ns = FRAME_NS});
        set_human_player_count(1);
        set_skill_level(SKILL_LEVEL_NORMAL);          // the set-up may be changed
        set_player_assist(0, DRIVER_ASSIST_GEAR, 1);  // manual gears: the car stays in first
        set_player_assist(0, DRIVER_ASSIST_TRACTION_CONTROL, 0);
        set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 0);
    }
};

}  // namespace

TEST_F(setup_in_race, a_shorter_final_drive_set_on_the_editor_lowers_the_top_speed)
{
    const t_run before = drive_start_straight(200, -1);
    const int32_t team = get_player_team_id(0);
    ASSERT_GE(team, 0) << "the race put the player in a team";
    ASSERT_TRUE(car_setup_allowed());
    const float final_drive = get_car_setup_value(5, get_team_car_setup(team, 0, 0));

    // Right on the final drive, held on the gears page until it stands at its shortest.
    show_only_screen(s_main_menu);
    show_car_setup_screen(0, CAR_SETUP_PAGE_GEARS, 0);
    run_front_end_frames(SETTLE_FRAMES);
    t_front_end_keys keys;
    add_hold(keys, 0, PAD_KEY_RIGHT, 240);
    run_front_end_frames(242, keys);
    show_only_screen(s_main_menu);
    const float shorter = get_car_setup_value(5, get_team_car_setup(team, 0, 0));
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    get_car_setup_range(5, &minimum, &maximum, &step);
    EXPECT_FLOAT_EQ(shorter, maximum);

    const t_run after = drive_start_straight(200, -1);
    std::printf("first gear: %.1f km/h (%.0f%% of the revolution limit) at final drive %.2f, %.1f km/h "
                "(%.0f%%) at %.2f\n",
                before.top_speed * 3.6f, before.top_revs * 100.0f, final_drive, after.top_speed * 3.6f,
                after.top_revs * 100.0f, shorter);
    // The shortest final drive holds first gear at its revolution limit, below the speed the car
    // reaches on its own gearing. The runs are the same to the last key.
    EXPECT_GT(before.top_speed, 25.0f) << "the car drove";
    EXPECT_GT(after.top_revs, 0.97f) << "the engine reached its limit";
    EXPECT_LT(after.top_speed, before.top_speed * 0.95f);
}

TEST_F(setup_in_race,
       anti_lock_brakes_switched_off_on_the_assists_screen_stop_acting_under_braking_in_the_wet)
{
    const t_run with_abs = drive_start_straight(220, 150, WEATHER_WET);

    show_only_screen(s_assist);
    run_front_end_frames(SETTLE_FRAMES);
    t_front_end_keys keys;
    add_tap(keys, 0, PAD_KEY_DOWN);  // the first player's anti-lock brakes
    add_tap(keys, 3, PAD_KEY_RIGHT);
    run_front_end_frames(6, keys);
    show_only_screen(s_main_menu);
    ASSERT_EQ(get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES), 1);

    const t_run without_abs = drive_start_straight(220, 150, WEATHER_WET);
    std::printf("anti-lock on: acted in %d frames, stopped in %.1f m; off: acted in %d frames, %.1f m\n",
                with_abs.anti_lock_frames, with_abs.braking_distance, without_abs.anti_lock_frames,
                without_abs.braking_distance);
    EXPECT_GT(with_abs.anti_lock_frames, 0);
    EXPECT_EQ(without_abs.anti_lock_frames, 0);
    EXPECT_NE(with_abs.braking_distance, without_abs.braking_distance);
}
