// The picture tour: every screen record that the front end creates, and the head-up display with
// the in-game menu in a race, drawn by the real game on the built data at 640 x 480 and 1024 x 768,
// in English and German, into build/tour/ for the eye. A screen joins the tour by being created;
// the tour itself only demands that each picture shows something.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/g_options.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/files/async_load.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/fe_start.h"
#include "screens/i_hud.h"
#include "screens/s_gears.h"
#include "screens/s_rceng_laps.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_loop.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t FRAME_NS = 1'000'000'000 / 30;
constexpr uint32_t FRAME_MILLISECONDS = 33;
// A screen's fade, its title bar's slide and its buttons' slide all end within this.
constexpr int32_t SETTLE_FRAMES = 45;
constexpr int32_t KEY_ESCAPE_CODE = 1;
constexpr int32_t PRESS = 2;    // STATE_DOWN
constexpr int32_t RELEASE = 1;  // STATE_UP
// A picture of fewer colours than this is blank, whatever its colour.
constexpr std::size_t FEWEST_COLOURS = 8;

struct t_language {
    int32_t index;
    const char* tag;
};
constexpr t_language LANGUAGES[] = {{0, "en"}, {3, "de"}};

std::string picture_path(const std::string& name, const std::string& size, const char* language)
{
    fs::create_directories(KVR_TOUR_DIR);
    return std::string(KVR_TOUR_DIR) + "/" + name + "_" + size + "_" + language + ".png";
}

std::size_t count_colours(const t_harness_frame& frame)
{
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i + 3 < frame.pixels.size() && colours.size() < FEWEST_COLOURS; i += 4 * 7) {
        colours.insert(static_cast<uint32_t>(frame.pixels[i]) << 16 |
                       static_cast<uint32_t>(frame.pixels[i + 1]) << 8 | frame.pixels[i + 2]);
    }
    return colours.size();
}

bool start(int32_t width, int32_t height)
{
    t_harness_options options;
    options.width = width;
    options.height = height;
    options.frame_step_ns = FRAME_NS;
    return start_harness_game(options);
}

// Front-end frames as the UI loop runs them, each a thirtieth of a second on the supplied clock;
// the last one is read back.
t_harness_frame draw_front_end_frames(int32_t frames)
{
    t_frame_pacer pacer{};
    pacer.frame_start = frame_timer.last_milliseconds;
    for (int32_t i = 0; i < frames; ++i) {
        service_async_loads(1);
        poll_texture_graphic_loads();
        process_input_events();
        draw_ui_frame();
        present_frame();
        pace_frame(pacer, FRAME_MILLISECONDS);
    }
    t_harness_frame frame;
    host_gpu_read_frame(frame.pixels, frame.width, frame.height);
    return frame;
}

// Every screen is left, and none below the top is entered again on the way (entering the race
// menu or the race-over menu would start a session behind it): covering the top leaves it as any
// covered screen is left, and the rest have been left already when they were covered.
void take_screens_off()
{
    t_ui_object* top = get_active_ui_screen();
    if (top == nullptr) {
        return;
    }
    if (top != s_blank) {
        show_ui_screen(s_blank);
    }
    while (get_active_ui_screen() != nullptr) {
        pop_ui_screen(1);
    }
}

// A session that ends under the race menu carries the front end on along the weekend's path (and,
// from the lap times of a practice without laps, back to the menu and a session behind it again):
// the tour takes the menu off in the session's last frame, after that frame was drawn.
std::function<void(int32_t)> leave_menu_in_frame(int32_t last_frame, int32_t* frames_run)
{
    return [last_frame, frames_run](int32_t frame) {
        if (frames_run != nullptr) {
            ++*frames_run;
        }
        if (frame >= last_frame && get_active_ui_screen() != s_blank) {
            show_ui_screen(s_blank);
        }
    };
}

// A short undrawn race first, so that the weekend's screens have a grid, results and a track.
void run_weekend_for_the_screens()
{
    t_harness_session race;
    race.frames = 20;
    race.max_ai_cars = 5;
    race.draw = false;
    run_harness_session(race);
}

void tour_screens(const std::string& size)
{
    run_weekend_for_the_screens();
    // The front end as the game enters it: its base key layer and the main menu current.
    push_ui_events_overlay();
    set_ui_loop_callback(nullptr);
    take_screens_off();
    // A screen that starts a session when it is entered (the race menu runs one behind itself)
    // gets a short one, and its picture is that session's last frame: the screen over the race.
    int32_t race_frames = 0;
    t_harness_session started_race;
    started_race.frames = SETTLE_FRAMES;
    started_race.on_frame = leave_menu_in_frame(SETTLE_FRAMES, &race_frames);
    // A screen that starts a session while its picture settles gets one undrawn frame of it.
    t_harness_session passing_race;
    passing_race.frames = 1;
    passing_race.draw = false;
    passing_race.on_frame = leave_menu_in_frame(1, nullptr);
    for (const t_language& language : LANGUAGES) {
        set_language(language.index);
        for (const t_named_screen_record& entry : get_named_screen_records()) {
            t_ui_object* screen = *entry.record;
            if (screen == nullptr) {
                continue;  // not written yet
            }
            SCOPED_TRACE(std::string(entry.name) + " " + size + " " + language.tag);
            init_timers();
            watch_harness_races(&started_race);
            race_frames = 0;
            show_ui_screen(screen);
            const bool raced = race_frames > 0;
            const t_harness_frame race_frame = get_harness_frame();
            watch_harness_races(&passing_race);
            const t_harness_frame settled = draw_front_end_frames(SETTLE_FRAMES);
            const t_harness_frame& frame = raced ? race_frame : settled;
            EXPECT_TRUE(save_harness_frame_png(frame, picture_path(entry.name, size, language.tag)));
            if (screen != s_blank) {
                EXPECT_GE(count_colours(frame), FEWEST_COLOURS) << "a blank picture";
            }
            take_screens_off();
            // A change still running would show its screen over the next picture.
            EXPECT_EQ(is_screen_change_pending(), 0) << "a screen change outlives its screen";
            watch_harness_races(nullptr);
        }
        // The question box with its two buttons, over the main menu.
        if (s_main_menu != nullptr) {
            show_ui_screen(s_main_menu);
            show_popup_box(0, get_language_text(TXT_QUERY_RESTART), 1, nullptr, 1, 1);
            const t_harness_frame frame = draw_front_end_frames(SETTLE_FRAMES);
            EXPECT_TRUE(save_harness_frame_png(frame, picture_path("popup", size, language.tag)));
            close_popup_box();
            take_screens_off();
        }
        // The race engineer's lap list, and the gears question over the team screen.
        if (get_rceng_laps_screen() != nullptr && s_main_menu != nullptr) {
            show_ui_screen(s_main_menu);  // the list is opened from a screen, through the fade
            if (!open_rceng_laps_screen()) {
                show_ui_screen(get_rceng_laps_screen());
            }
            const t_harness_frame frame = draw_front_end_frames(SETTLE_FRAMES);
            EXPECT_TRUE(save_harness_frame_png(frame, picture_path("rceng_laps", size, language.tag)));
            EXPECT_GE(count_colours(frame), FEWEST_COLOURS) << "a blank picture";
            take_screens_off();
        }
        if (s_team != nullptr) {
            show_ui_screen(s_team);
            draw_front_end_frames(SETTLE_FRAMES);
            open_gears_popup(0, 1, nullptr);
            const t_harness_frame frame = draw_front_end_frames(SETTLE_FRAMES);
            EXPECT_TRUE(save_harness_frame_png(frame, picture_path("gears_popup", size, language.tag)));
            close_gears_popup(0, 0);
            take_screens_off();
        }
    }
    set_language(0);
}

void tour_races(const std::string& size)
{
    for (const t_language& language : LANGUAGES) {
        set_language(language.index);
        for (int32_t players = 1; players <= 2; ++players) {
            t_harness_session race;
            race.human_players = players;
            race.frames = 90;
            race.max_ai_cars = 7;
            race.screenshot = picture_path("hud_" + std::to_string(players) + "p", size, language.tag);
            run_harness_session(race);
            EXPECT_GE(count_colours(get_harness_frame()), FEWEST_COLOURS) << race.screenshot;
        }
        // The band that takes the place of the panels when the player's session ends.
        t_harness_session finished;
        finished.frames = 60;
        finished.max_ai_cars = 3;
        finished.on_frame = [](int32_t frame) {
            if (frame == 40) {
                show_session_end_band(0);
            }
        };
        finished.screenshot = picture_path("hud_band", size, language.tag);
        run_harness_session(finished);
        EXPECT_GE(count_colours(get_harness_frame()), FEWEST_COLOURS) << finished.screenshot;
        t_harness_session menu;
        menu.frames = 60;
        menu.max_ai_cars = 3;
        menu.keys = {{30, KEY_ESCAPE_CODE, PRESS}, {31, KEY_ESCAPE_CODE, RELEASE}};
        menu.screenshot = picture_path("i_main", size, language.tag);
        run_harness_session(menu);
        EXPECT_GE(count_colours(get_harness_frame()), FEWEST_COLOURS) << menu.screenshot;
    }
    set_language(0);
}

class tour : public ::testing::Test {
protected:
    void TearDown() override { stop_harness_game(); }
};

}  // namespace

// Each test starts the game afresh in its own display size.
TEST_F(tour, screens_at_640_by_480)
{
    if (!start(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    tour_screens("640x480");
}

TEST_F(tour, screens_at_1024_by_768)
{
    if (!start(1024, 768)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    tour_screens("1024x768");
}

TEST_F(tour, races_at_640_by_480)
{
    if (!start(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    tour_races("640x480");
}

TEST_F(tour, races_at_1024_by_768)
{
    if (!start(1024, 768)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    tour_races("1024x768");
}
