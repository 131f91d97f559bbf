// The controls, sound, race engineer and event screens drawn by the real game at 640 x 480 and
// 1024 x 768, in English and German, into PNGs under the build's test folder for looking at.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entity/special/raceeng/re_setup.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "host/host_gpu.h"
#include "platform/timers.h"
#include "screens/fe_start.h"
#include "screens/s_csmain.h"
#include "screens/s_kbctrl.h"
#include "screens/s_lang.h"
#include "screens/s_pcctrl.h"
#include "screens/s_rceng.h"
#include "screens/s_start.h"
#include "screens/s_victory.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_screen.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t ENGLISH = 0;
constexpr int32_t GERMAN = 3;

struct t_shot {
    const char* name;
    t_ui_object** screen;
};

// Runs the front end's frames until the fade and the slides are over.
void settle_frames()
{
    for (int32_t frame = 0; frame < 30; ++frame) {
        frame_timer.frame_time = 0.05f;
        draw_ui_frame();
        present_frame();
    }
}

std::string picture_folder()
{
    const std::string folder = std::string(KVR_BINARY_DIR) + "/screen-pictures";
    std::filesystem::create_directories(folder);
    return folder;
}

// The non-black share of the frame, to tell a drawn screen from an empty one.
double lit_share(const t_harness_frame& frame)
{
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
        lit += frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 60 ? 1 : 0;
    }
    return static_cast<double>(lit) / static_cast<double>(frame.pixels.size() / 4);
}

void shoot_screens(int32_t width, int32_t height)
{
    t_harness_options options;
    options.width = width;
    options.height = height;
    if (!start_harness_game(options)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    if (display_width != width) {
        GTEST_SKIP() << "the game of this process runs at another size: run this test alone";
    }
    const std::vector<t_shot> shots = {
        {"ctrls", &s_ctrls},     {"kbctrl", &s_kbctrl},
        {"pcctrl", &s_pcctrl},   {"butcfg", &s_butcfg},
        {"sopt", &s_sopt},       {"rceng", &s_rceng},
        {"victory", &s_victory}, {"track_preview", &s_track_preview},
        {"csmain", &s_csmain},
    };
    // The front end as the game enters it, on its main menu.
    push_ui_events_overlay();
    show_ui_screen(get_main_menu_screen());
    settle_frames();
    set_human_player_count(2);
    // The race engineer's screen with one group switched off.
    for (int32_t group = 1; group <= RCENG_GROUP_BUTTONS; ++group) {
        set_race_engineer_group(0, group, 1);
    }
    toggle_race_engineer_group(2);
    for (const int32_t language : {ENGLISH, GERMAN}) {
        set_language(language);
        for (const t_shot& shot : shots) {
            ASSERT_NE(*shot.screen, nullptr) << shot.name;
            go_to_screen(*shot.screen);
            settle_frames();
            t_harness_frame frame;
            ASSERT_TRUE(host_gpu_read_frame(frame.pixels, frame.width, frame.height));
            EXPECT_GT(lit_share(frame), 0.05) << shot.name << " is black";
            const std::string path = picture_folder() + "/" + shot.name + "_" + std::to_string(width) + "_" +
                                     (language == ENGLISH ? "en" : "de") + ".png";
            EXPECT_TRUE(save_harness_frame_png(frame, path)) << path;
            if (*shot.screen == s_kbctrl || *shot.screen == s_pcctrl) {
                // Waiting for a key or a control: every other row fades back.
                if (*shot.screen == s_kbctrl) {
                    begin_keyboard_capture(CONTROLLER_ACTION_BRAKE);
                } else {
                    begin_controller_capture(PCCTRL_AXIS_ROWS + 2);
                }
                settle_frames();
                t_harness_frame waiting;
                ASSERT_TRUE(host_gpu_read_frame(waiting.pixels, waiting.width, waiting.height));
                save_harness_frame_png(waiting, picture_folder() + "/" + shot.name + "_waiting_" +
                                                    std::to_string(width) + "_" +
                                                    (language == ENGLISH ? "en" : "de") + ".png");
                if (*shot.screen == s_kbctrl) {
                    EXPECT_TRUE(
                        take_keyboard_capture_key(get_keyboard_key_for_action(0, CONTROLLER_ACTION_BRAKE)));
                }
            }
        }
        go_to_screen(get_language_screen());
        settle_frames();
        t_harness_frame frame;
        ASSERT_TRUE(host_gpu_read_frame(frame.pixels, frame.width, frame.height));
        save_harness_frame_png(frame, picture_folder() + "/language_" + std::to_string(width) + "_" +
                                          (language == ENGLISH ? "en" : "de") + ".png");
    }
    set_language(ENGLISH);
    set_human_player_count(1);

    // The start screen holds every key for its countdown, then gives way to the main menu.
    go_to_screen(s_start);
    settle_frames();
    EXPECT_TRUE(is_start_countdown_running());
    settle_frames();
    settle_frames();
    EXPECT_FALSE(is_start_countdown_running());
    EXPECT_EQ(get_active_ui_screen(), get_main_menu_screen());
}

}  // namespace

TEST(settings_screens_pictures, drawn_at_640_by_480)
{
    shoot_screens(640, 480);
}

TEST(settings_screens_pictures, drawn_at_1024_by_768)
{
    shoot_screens(1024, 768);
}
