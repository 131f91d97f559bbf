#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "databases/track/track_config.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_tyre_marks.h"
#include "graphics/engine3d/tyre_marks.h"
#include "host/host_gpu.h"
#include "physics/car_controls.h"
#include "physics/car_model.h"
#include "platform/input/input_events.h"
#include "support/session/game_harness.h"

namespace {

// The game harness is stopped by the session tests' environment at the end of the program.
class particle_pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

t_entity* first_player_car()
{
    t_entity* player = get_entity_first(get_race_entity(), LIST_TYPE_PLAYER);
    return player != nullptr ? get_entity_first(player, LIST_TYPE_PLAYER_CAR) : nullptr;
}

// Pixels whose colour differs by more than a little between two frames of the same scene.
double changed_share(const t_harness_frame& a, const t_harness_frame& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        return 0.0;
    }
    int64_t changed = 0;
    for (std::size_t at = 0; at + 4 <= a.pixels.size(); at += 4) {
        int32_t d = 0;
        for (int32_t c = 0; c < 3; ++c) {
            d += std::abs(static_cast<int32_t>(a.pixels[at + c]) - static_cast<int32_t>(b.pixels[at + c]));
        }
        changed += d > 24 ? 1 : 0;
    }
    return static_cast<double>(changed) / static_cast<double>(a.pixels.size() / 4);
}

TEST_F(particle_pictures, effects_thrown_in_front_of_the_car_are_drawn)
{
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    t_harness_session session;
    session.track = 0;
    session.frames = 4;
    run_harness_session(session);
    EXPECT_EQ(get_car_frame_steps().update_car_tyre_marks, &update_car_wheel_effects)
        << "the cars' wheel effects are not installed";

    // The same short session twice, once with every kind thrown up just ahead of the player's
    // car each frame: the pictures must differ where the effects are.
    session.weather = WEATHER_SUNNY;
    session.frames = 40;
    session.on_frame = nullptr;
    run_harness_session(session);
    const t_harness_frame plain = get_harness_frame();
    session.on_frame = [&](int32_t) {
        t_entity* car = first_player_car();
        if (car == nullptr) {
            return;
        }
        t_vector4 at{};
        t_vector4 ahead{};
        get_entity_vector(car, VECTOR_TYPE_POSITION, at);
        get_entity_vector(car, VECTOR_TYPE_ZV, ahead);
        const int32_t kinds[] = {PARTICLE_SMOKE, PARTICLE_DUST, PARTICLE_SPRAY, PARTICLE_GRASS};
        for (int32_t i = 0; i < 4; ++i) {
            const float side = 1.5f * static_cast<float>(i) - 2.25f;
            const t_particle_request r{kinds[i],    2,
                                       2.0f,        1.0f,
                                       0.0f,        0.03f,
                                       0.0f,        at.x + ahead.x * 7.0f + ahead.z * side * 1.6f,
                                       at.y + 0.3f, at.z + ahead.z * 7.0f - ahead.x * side * 1.6f};
            fire_particle_effect(r, nullptr);
        }
        const t_vector3 hit{at.x + ahead.x * 3.0f, at.y + 0.5f, at.z + ahead.z * 3.0f};
        const t_vector3 relative{0.0f, 0.0f, 20.0f};
        spawn_surface_particles(hit, {ahead.x * 10.0f, 0.0f, ahead.z * 10.0f}, &relative, nullptr);
    };
    if (pictures != nullptr) {
        session.screenshot = std::string(pictures) + "/particles_track0.png";
    }
    run_harness_session(session);
    const t_harness_frame& thrown = get_harness_frame();
    EXPECT_GT(changed_share(plain, thrown), 0.01) << "the effects are not seen";
}

// The tyre-mark strips the track's cells hold, and the vertices in them.
int32_t count_laid_mark_vertices()
{
    int32_t vertices = 0;
    const t_track_grid& grid = track_sectors.grid;
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            const t_track_sector* cell = get_track_sector(column, row);
            for (const t_tyre_mark_strip* s = cell != nullptr ? cell->tyre_marks : nullptr; s != nullptr;
                 s = s->next) {
                vertices += s->vertex_count;
            }
        }
    }
    return vertices;
}

// A wet race: the player floors it, then stands on the brakes without anti-lock. The locked
// wheels smoke and lay black marks, and the field throws spray. The pictures (with
// KVR_TEST_PICTURES) are looked at by eye.
TEST_F(particle_pictures, locked_wheels_in_the_wet_smoke_mark_the_road_and_the_field_throws_spray)
{
    constexpr int32_t BRAKE_FRAME = 330;
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    t_harness_session session;
    session.track = 0;
    session.weather = WEATHER_WET;
    session.session_type = 2;
    session.max_ai_cars = 5;
    session.frames = BRAKE_FRAME + 45;
    const int32_t anti_lock = get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES);
    const int32_t braking = get_player_assist(0, DRIVER_ASSIST_BRAKE);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 1);  // off
    set_player_assist(0, DRIVER_ASSIST_BRAKE, 1);
    int32_t most_spray = 0;
    int32_t most_smoke = 0;
    int32_t mark_vertices = 0;
    session.on_frame = [&](int32_t frame) {
        if (t_car_model* model = get_player_car_model(0)) {
            t_input_event full{};
            full.value = FULL_KEY_VALUE;
            if (frame < BRAKE_FRAME) {
                accelerate_pressed(model, full);
            } else {
                accelerate_released(model);
                brake_pressed(model, full);
            }
        }
        most_spray = std::max(most_spray, count_live_particles(PARTICLE_SPRAY));
        most_smoke = std::max(most_smoke, count_live_particles(PARTICLE_SMOKE));
        mark_vertices = std::max(mark_vertices, count_laid_mark_vertices());
    };
    if (pictures != nullptr) {
        session.screenshot = std::string(pictures) + "/locked_wheels_wet_track0.png";
    }
    run_harness_session(session);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, anti_lock);
    set_player_assist(0, DRIVER_ASSIST_BRAKE, braking);
    EXPECT_GT(most_spray, 0) << "no spray in the wet";
    EXPECT_GT(most_smoke, 0) << "no smoke off the locked wheels";
    EXPECT_GE(mark_vertices, TYRE_MARK_DRAWN_MINIMUM) << "no tyre marks laid";
}

// In the dry the player floors it and then locks the wheels; for the last frames his camera
// stands above the braking point, looking down the road along the black lines.
TEST_F(particle_pictures, locked_wheels_in_the_dry_leave_black_lines_behind_the_car)
{
    constexpr int32_t BRAKE_FRAME = 330;
    constexpr int32_t LOOK_FRAMES = 3;
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    t_harness_session session;
    session.track = 0;
    session.weather = WEATHER_SUNNY;
    session.session_type = 2;
    session.max_ai_cars = 0;
    session.frames = BRAKE_FRAME + 60;
    const int32_t anti_lock = get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES);
    const int32_t braking = get_player_assist(0, DRIVER_ASSIST_BRAKE);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 1);  // off
    set_player_assist(0, DRIVER_ASSIST_BRAKE, 1);
    t_matrix look{};
    int32_t mark_vertices = 0;
    session.on_frame = [&](int32_t frame) {
        t_entity* car = first_player_car();
        t_car_model* model = get_player_car_model(0);
        if (car == nullptr || model == nullptr) {
            return;
        }
        t_input_event full{};
        full.value = FULL_KEY_VALUE;
        if (frame < BRAKE_FRAME) {
            accelerate_pressed(model, full);
        } else {
            accelerate_released(model);
            brake_pressed(model, full);
        }
        if (frame == BRAKE_FRAME) {
            // 4 m up and 8 m back from where the braking starts, looking 25 degrees down the road.
            const t_vector3 way = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
            const t_vector3 side = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
            const t_vector3 at = get_mobile_position(car);
            const float down = 0.436f;
            const t_vector3 f{way.x * std::cos(down), -std::sin(down), way.z * std::cos(down)};
            const t_vector3 u{f.y * side.z - f.z * side.y, f.z * side.x - f.x * side.z,
                              f.x * side.y - f.y * side.x};
            set_identity_matrix(look);
            const t_vector3 rows[4] = {side, u, f, {at.x - way.x * 8.0f, at.y + 4.0f, at.z - way.z * 8.0f}};
            for (int32_t row = 0; row < 4; ++row) {
                look.element[static_cast<std::size_t>(row * 4 + 0)] = rows[row].x;
                look.element[static_cast<std::size_t>(row * 4 + 1)] = rows[row].y;
                look.element[static_cast<std::size_t>(row * 4 + 2)] = rows[row].z;
            }
        }
        if (frame >= session.frames - LOOK_FRAMES) {
            t_entity* camera = get_player_camera_entity(get_player_entity_by_id(0));
            if (camera != nullptr) {
                set_camera_sub_type(camera, CAMERA_SUB_TYPE_FREE_ROAMING);
                set_entity_attitude(camera, look);
            }
        }
        mark_vertices = std::max(mark_vertices, count_laid_mark_vertices());
    };
    if (pictures != nullptr) {
        session.screenshot = std::string(pictures) + "/locked_wheels_dry_track0.png";
    }
    run_harness_session(session);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, anti_lock);
    set_player_assist(0, DRIVER_ASSIST_BRAKE, braking);
    EXPECT_GE(mark_vertices, 4 * TYRE_MARK_STRIP_VERTICES) << "the four locked wheels lay their lines";
}

// The frame drawn last, read back while the session runs.
void save_drawn_frame(const std::string& path)
{
    t_harness_frame frame;
    if (host_gpu_read_frame(frame.pixels, frame.width, frame.height)) {
        save_harness_frame_png(frame, path);
    }
}

// The most particles of some kinds alive at once in a session, and (with KVR_TEST_PICTURES) a
// picture of that moment. The frame step draws before it simulates: particles counted at the
// start of a frame are drawn in it, and read back at the start of the next.
struct t_busiest_moment {
    std::vector<int32_t> kinds;
    std::string picture;  // a file name in the pictures' folder
    int32_t most = 0;
    bool picture_due = false;

    void watch()
    {
        const char* pictures = std::getenv("KVR_TEST_PICTURES");
        if (picture_due && pictures != nullptr) {
            save_drawn_frame(std::string(pictures) + "/" + picture);
        }
        picture_due = false;
        int32_t alive = 0;
        for (const int32_t kind : kinds) {
            alive += count_live_particles(kind);
        }
        if (alive > most) {
            most = alive;
            // A few are enough to judge; every new most would write a picture a frame.
            picture_due = alive >= 4 && alive % 2 == 0;
        }
    }
};

enum t_steer : int32_t {
    STEER_LEFT,
    STEER_RIGHT,
};

// The player floors it from the grid and, from the frame given, holds the wheel to one side.
void drive_flat_out(int32_t frame, int32_t steer_from, t_steer side)
{
    t_car_model* model = get_player_car_model(0);
    if (model == nullptr) {
        return;
    }
    t_input_event full{};
    full.value = FULL_KEY_VALUE;
    accelerate_pressed(model, full);
    if (steer_from >= 0 && frame >= steer_from) {
        side == STEER_LEFT ? steer_left_pressed(model, full) : steer_right_pressed(model, full);
    }
}

t_vector3 cross(const t_vector3& a, const t_vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

t_vector3 unit(const t_vector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? t_vector3{v.x / length, v.y / length, v.z / length} : v;
}

// The player's camera, roaming free, placed by the car's own axes (metres to its right, above
// it and ahead of it) and looking at the car, so that what the wheels throw behind them is seen.
void watch_car_from(float right, float above, float ahead)
{
    t_entity* car = first_player_car();
    t_entity* camera = get_player_camera_entity(get_player_entity_by_id(0));
    if (car == nullptr || camera == nullptr) {
        return;
    }
    const t_vector3 way = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    const t_vector3 side = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
    const t_vector3 at = get_mobile_position(car);
    const t_vector3 eye{at.x + side.x * right + way.x * ahead, at.y + above,
                        at.z + side.z * right + way.z * ahead};
    const t_vector3 f = unit({at.x - eye.x, at.y + 0.5f - eye.y, at.z - eye.z});
    const t_vector3 x = unit(cross({0.0f, 1.0f, 0.0f}, f));
    const t_vector3 rows[4] = {x, cross(f, x), f, eye};
    t_matrix look{};
    set_identity_matrix(look);
    for (int32_t row = 0; row < 4; ++row) {
        look.element[static_cast<std::size_t>(row * 4 + 0)] = rows[row].x;
        look.element[static_cast<std::size_t>(row * 4 + 1)] = rows[row].y;
        look.element[static_cast<std::size_t>(row * 4 + 2)] = rows[row].z;
    }
    set_camera_sub_type(camera, CAMERA_SUB_TYPE_FREE_ROAMING);
    set_entity_attitude(camera, look);
}

// A race on track 0 with no one else, at a thirtieth of a second a frame: the start lights
// go out and the player reaches the first corner within the frames.
t_harness_session off_the_road_session(int32_t frames, int32_t weather = WEATHER_SUNNY)
{
    t_harness_options options;
    options.frame_step_ns = 1'000'000'000 / 30;
    start_harness_game(options);
    t_harness_session session;
    session.track = 0;
    session.weather = weather;
    session.session_type = 2;
    session.max_ai_cars = 0;
    session.frames = frames;
    return session;
}

// Track 0's first corner has grass and then a gravel trap on its outside: flat out and turning
// away from the corner, the player's wheels throw grass cuttings, then dust and grit. The dust
// trails behind the car: the camera watches from its side.
TEST_F(particle_pictures, a_car_running_wide_over_the_grass_into_the_gravel_throws_cuttings_dust_and_grit)
{
    t_harness_session session = off_the_road_session(680);
    t_busiest_moment grass{{PARTICLE_GRASS}, "grass_verge_track0.png"};
    t_busiest_moment dust{{PARTICLE_DUST}, "dust_gravel_track0.png"};
    t_busiest_moment grit{{PARTICLE_GRIT_LONG, PARTICLE_GRIT_SHORT}, "grit_gravel_track0.png"};
    t_busiest_moment sparks{{PARTICLE_SPARKS}, "sparks_barrier_track0.png"};
    session.on_frame = [&](int32_t frame) {
        drive_flat_out(frame, 520, STEER_LEFT);
        if (frame >= 640) {
            watch_car_from(2.0f, 5.0f, 8.0f);  // from above, over the barrier it runs into
        } else if (frame >= 440) {
            watch_car_from(7.0f, 2.0f, 5.0f);  // from its side in the gravel
        } else if (frame >= 200) {
            watch_car_from(3.0f, 1.2f, -4.0f);  // low behind its right wheels on the verge
        }
        grass.watch();
        dust.watch();
        grit.watch();
        sparks.watch();
    };
    run_harness_session(session);
    EXPECT_GT(grass.most, 0) << "no cuttings off the grass";
    EXPECT_GT(dust.most, 0) << "no dust off the gravel";
    EXPECT_GT(grit.most, 0) << "no grit off the gravel";
    EXPECT_GT(sparks.most, 0) << "no sparks off the tyre barrier beyond the gravel";
}

// From speed the player locks his wheels without anti-lock: in the dry they smoke and lay black
// lines, watched from ahead and then from behind; in the wet the field ahead throws spray.
TEST_F(particle_pictures, locked_wheels_at_speed_smoke_and_mark_the_road_and_the_wet_field_throws_spray)
{
    constexpr int32_t BRAKE_FRAME = 150;
    const int32_t anti_lock = get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 1);  // off
    const auto lock_wheels = [](int32_t frame) {
        t_car_model* model = get_player_car_model(0);
        if (model == nullptr || frame < BRAKE_FRAME) {
            drive_flat_out(frame, -1, STEER_LEFT);
            return;
        }
        t_input_event full{};
        full.value = FULL_KEY_VALUE;
        accelerate_released(model);
        brake_pressed(model, full);
    };
    t_harness_session dry = off_the_road_session(BRAKE_FRAME + 50);
    t_busiest_moment smoke{{PARTICLE_SMOKE}, "smoke_locked_wheels_track0.png"};
    int32_t mark_vertices = 0;
    dry.on_frame = [&](int32_t frame) {
        lock_wheels(frame);
        if (frame >= BRAKE_FRAME + 35) {
            watch_car_from(-2.0f, 4.0f, -14.0f);  // from behind, down the lines it laid
        } else if (frame >= BRAKE_FRAME) {
            watch_car_from(3.0f, 2.5f, 14.0f);  // from ahead, into the smoke
        }
        smoke.watch();
        mark_vertices = std::max(mark_vertices, count_laid_mark_vertices());
    };
    if (const char* pictures = std::getenv("KVR_TEST_PICTURES")) {
        dry.screenshot = std::string(pictures) + "/tyre_marks_track0.png";
    }
    run_harness_session(dry);

    t_harness_session wet = off_the_road_session(BRAKE_FRAME, WEATHER_WET);
    wet.max_ai_cars = 5;
    t_busiest_moment spray{{PARTICLE_SPRAY}, "spray_wet_track0.png"};
    wet.on_frame = [&](int32_t frame) {
        lock_wheels(frame);
        spray.watch();
    };
    run_harness_session(wet);
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, anti_lock);
    EXPECT_GT(smoke.most, 0) << "no smoke off the locked wheels";
    EXPECT_GE(mark_vertices, 4 * TYRE_MARK_STRIP_VERTICES) << "the four locked wheels lay their lines";
    EXPECT_GT(spray.most, 0) << "no spray in the wet";
}

}  // namespace
