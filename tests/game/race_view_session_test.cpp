// The race view of a session on the grid from each camera mode, by day, in the wet and at night.
// With KVR_TEST_PICTURES naming a folder every frame is saved there for looking at.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "platform/input/input_events.h"
#include "support/session/game_harness.h"

namespace {

enum t_view_step : int32_t {
    VIEW_STEP_NONE,
    VIEW_STEP_LOOK_BACK,  // the player's look-back key
};

struct t_view_case {
    const char* name;
    int32_t weather;
    int32_t human_players;  // none: the race of the title screen, watched by the TV director
    int32_t camera_view;    // the player's chosen view
    t_view_step step;       // taken at the first frame
    int32_t shown;          // the camera's sub-type at the last frame
};

constexpr t_view_case VIEW_CASES[] = {
    {"chase_day", WEATHER_SUNNY, 1, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_CHASE},
    {"chase_wet", WEATHER_WET, 1, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_CHASE},
    {"chase_night", WEATHER_NIGHT, 1, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_CHASE},
    {"cockpit_day", WEATHER_SUNNY, 1, CAMERA_SUB_TYPE_COCKPIT, VIEW_STEP_NONE, CAMERA_SUB_TYPE_COCKPIT},
    {"cockpit_wet", WEATHER_WET, 1, CAMERA_SUB_TYPE_COCKPIT, VIEW_STEP_NONE, CAMERA_SUB_TYPE_COCKPIT},
    {"cockpit_night", WEATHER_NIGHT, 1, CAMERA_SUB_TYPE_COCKPIT, VIEW_STEP_NONE, CAMERA_SUB_TYPE_COCKPIT},
    {"cockpit_centre_day", WEATHER_SUNNY, 1, CAMERA_SUB_TYPE_COCKPIT_CENTRE, VIEW_STEP_NONE,
     CAMERA_SUB_TYPE_COCKPIT_CENTRE},
    {"tv_day", WEATHER_SUNNY, 0, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_TV},
    {"tv_wet", WEATHER_WET, 0, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_TV},
    {"tv_night", WEATHER_NIGHT, 0, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_NONE, CAMERA_SUB_TYPE_TV},
    {"sky_day", WEATHER_SUNNY, 1, CAMERA_SUB_TYPE_SKY, VIEW_STEP_NONE, CAMERA_SUB_TYPE_SKY},
    {"outside_back_day", WEATHER_SUNNY, 1, CAMERA_SUB_TYPE_CHASE, VIEW_STEP_LOOK_BACK,
     CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK},
    {"inside_back_night", WEATHER_NIGHT, 1, CAMERA_SUB_TYPE_COCKPIT, VIEW_STEP_LOOK_BACK,
     CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK},
};

constexpr int32_t VIEW_FRAMES = 8;

// The share of pixels that differ from the frame's mean colour by more than a little.
double varied_share(const t_harness_frame& frame)
{
    double mean[3] = {0.0, 0.0, 0.0};
    const std::size_t pixels = frame.pixels.size() / 4;
    for (std::size_t at = 0; at < pixels; ++at) {
        for (std::size_t c = 0; c < 3; ++c) {
            mean[c] += frame.pixels[at * 4 + c];
        }
    }
    for (double& m : mean) {
        m /= static_cast<double>(pixels);
    }
    std::size_t varied = 0;
    for (std::size_t at = 0; at < pixels; ++at) {
        double difference = 0.0;
        for (std::size_t c = 0; c < 3; ++c) {
            difference += std::abs(frame.pixels[at * 4 + c] - mean[c]);
        }
        varied += difference > 24.0 ? 1 : 0;
    }
    return static_cast<double>(varied) / static_cast<double>(pixels);
}

t_entity* player_camera()
{
    t_entity* player = get_player_entity_by_id(0);
    return player != nullptr ? get_player_camera_entity(player) : nullptr;
}

void take_view_step(t_view_step step)
{
    t_entity* camera = player_camera();
    if (camera == nullptr) {
        return;
    }
    if (step == VIEW_STEP_LOOK_BACK) {
        t_input_event event{};
        event.player = 0;
        event.state = STATE_DOWN;
        look_back_camera_key(event);
    }
}

class race_view_session : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

}  // namespace

TEST_F(race_view_session, every_camera_mode_shows_the_grid_by_day_in_the_wet_and_at_night)
{
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    for (const t_view_case& c : VIEW_CASES) {
        SCOPED_TRACE(c.name);
        int32_t shown = CAMERA_SUB_TYPE_NONE;
        t_harness_session session;
        session.weather = c.weather;
        session.human_players = c.human_players;
        session.camera_view = c.camera_view;
        session.frames = VIEW_FRAMES;
        session.on_frame = [&](int32_t frame) {
            if (frame == 0) {
                take_view_step(c.step);
            }
            if (t_entity* camera = player_camera(); camera != nullptr && frame == VIEW_FRAMES) {
                shown = get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE);
            }
        };
        if (pictures != nullptr) {
            session.screenshot = std::string(pictures) + "/view_" + c.name + ".png";
        }
        run_harness_session(session);
        EXPECT_EQ(shown, c.shown);
        const t_harness_frame& frame = get_harness_frame();
        ASSERT_FALSE(frame.pixels.empty());
        EXPECT_GT(varied_share(frame), 0.2) << "the frame is nearly one colour";
    }
}

#include "host/host_gpu.h"
TEST_F(race_view_session, tv_race_pictures_for_looking_at)
{
    const char* pictures = std::getenv("KVR_TV_RACE_PICTURES");
    if (pictures == nullptr) {
        GTEST_SKIP();
    }
    t_harness_session session;
    session.track = 0;
    session.weather = WEATHER_SUNNY;
    session.human_players = 0;
    session.laps = 3;
    session.seed = 1;
    session.frames = 60 * 100;
    session.on_frame = [&](int32_t frame) {
        if (frame > 0 && (frame % 300 == 0 || frame == 30 || frame == 90)) {
            t_harness_frame shot;
            if (host_gpu_read_frame(shot.pixels, shot.width, shot.height)) {
                char name[64];
                std::snprintf(name, sizeof name, "/tv_%05d.png", frame);
                save_harness_frame_png(shot, std::string(pictures) + name);
            }
        }
    };
    run_harness_session(session);
}
