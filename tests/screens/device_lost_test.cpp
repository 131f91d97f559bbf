// A lost display device during a race opens the in-game menu, so that the player comes back to
// a paused race; in the front end it changes nothing.
#include <gtest/gtest.h>

#include "host/host_gpu.h"
#include "screens/fe_start.h"
#include "screens/i_main.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 1'000'000'000 / 30;

class device_lost_test : public ::testing::Test {
protected:
    void TearDown() override { stop_harness_game(); }
};

}  // namespace

TEST_F(device_lost_test, a_lost_device_in_a_race_opens_the_in_game_menu)
{
    t_harness_options options;
    options.frame_step_ns = FRAME_NS;
    if (!start_harness_game(options)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    on_device_lost();
    EXPECT_EQ(is_ingame_menu_open(), 0) << "no race runs";

    t_harness_session race;
    race.frames = 40;
    race.max_ai_cars = 3;
    race.draw = true;
    int32_t open_before = -1;
    int32_t open_after = -1;
    race.on_frame = [&](int32_t frame) {
        if (frame == 15) {
            open_before = is_ingame_menu_open();
            host_gpu_simulate_device_loss();
        }
        if (frame == 30) {
            open_after = is_ingame_menu_open();
        }
    };
    run_harness_session(race);
    EXPECT_EQ(open_before, 0);
    EXPECT_EQ(open_after, 1);
}
