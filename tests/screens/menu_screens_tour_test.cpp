// The main menu, game type, career hub, standings and team screens in the real game, drawn at
// 640 x 480 and 1024 x 768 in English and German: what each shows on entry, and a picture of each
// under the build folder ("screen-pictures") to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_session.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "physics/car_controls.h"
#include "platform/files/async_load.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/fe_start.h"
#include "screens/s_career_hub.h"
#include "screens/s_champ.h"
#include "screens/s_gears.h"
#include "screens/s_team.h"
#include "screens/s_team_pick.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t LANGUAGE_ENGLISH = 0;
constexpr int32_t LANGUAGE_GERMAN = 3;
constexpr float FRAME_SECONDS = 0.05f;
constexpr int32_t SETTLE_FRAMES = 40;  // two seconds: every fade and slide has ended

struct t_tour {
    int32_t width;
    int32_t height;
    int32_t language;
    const char* suffix;
};

// Draws UI frames as the UI loop does, a twentieth of a second apart.
void run_frames(int32_t count)
{
    for (int32_t frame = 0; frame < count; ++frame) {
        service_async_loads(1);
        poll_texture_graphic_loads();
        frame_timer.frame_time = FRAME_SECONDS;
        draw_ui_frame();
        present_frame();
    }
}

void leave_all_screens()
{
    while (get_ui_screen_depth() > 0) {
        pop_ui_screen(0);
    }
}

// Shows the screen alone, lets it settle and returns how many distinct colours the frame holds
// (a blank or black frame has one or two); the picture goes to the build folder.
int32_t draw_screen(t_ui_object* screen, const std::string& name, const t_tour& tour)
{
    leave_all_screens();
    show_ui_screen(screen);
    run_frames(SETTLE_FRAMES);
    t_harness_frame frame;
    host_gpu_read_frame(frame.pixels, frame.width, frame.height);
    const fs::path folder = fs::path(KVR_BINARY_DIR) / "screen-pictures";
    fs::create_directories(folder);
    save_harness_frame_png(frame, (folder / (name + "_" + tour.suffix + ".png")).string());
    std::vector<uint32_t> seen;
    for (std::size_t at = 0; at + 3 < frame.pixels.size() && seen.size() < 16; at += 4 * 97) {
        const uint32_t colour = static_cast<uint32_t>(frame.pixels[at]) << 16 |
                                static_cast<uint32_t>(frame.pixels[at + 1]) << 8 | frame.pixels[at + 2];
        if (std::find(seen.begin(), seen.end(), colour) == seen.end()) {
            seen.push_back(colour);
        }
    }
    return static_cast<int32_t>(seen.size());
}

t_ui_object* find_numbered_button(const t_ui_object* screen, int32_t number)
{
    for (t_ui_object* button = find_button_child(screen, nullptr); button != nullptr;
         button = find_button_child(screen, ui_common(button).next_sibling)) {
        if (ui_common(button).number == number) {
            return button;
        }
    }
    return nullptr;
}

void press_button(t_ui_object* button)
{
    ASSERT_NE(button, nullptr);
    call_ui_action_function(button, UI_EVENT_NORMAL);
}

// The key as the player's controller gives it to whatever the event stack binds; false when
// nothing is bound to it.
bool press_key(int32_t player, int32_t key)
{
    t_key_handler_function handler = find_key_handler(player, key, MODIFIER_NONE, STATE_DOWN);
    if (handler == nullptr) {
        return false;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.player = static_cast<uint8_t>(player);
    event.state = STATE_DOWN;
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
    return true;
}

// A career in its first season, the player in the first team of category B, with a few races run.
void start_test_career(int32_t races_run)
{
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    set_human_player_count(1);
    const t_team_record* team = get_team(1, 0);
    set_player_team(0, 1 * TEAMS_PER_CATEGORY + 0);
    set_player_driver(0, get_driver_index(get_team_driver(team, 0)));
    start_career();
    new_season();
    championship_record& record = get_championship_record();
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        for (int32_t row = 0; row < get_standings_count(category); ++row) {
            t_standings_row& entry = record.standings[category][row];
            for (int32_t race = 0; race < races_run; ++race) {
                entry.race_positions[race] = (row + race) % get_standings_count(category);
            }
            entry.race_fastest_lap[0] = row == 1 ? 1 : 0;
            if (t_driver_record* driver = get_driver(entry.driver)) {
                driver->season_points = static_cast<int16_t>(60 - 3 * row);
            }
        }
    }
    record.current_race = races_run;
    // No announcement stands in front of the hub.
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            get_team(category, index)->newly_unlocked = 0;
        }
    }
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        if (t_track_record* record_of_track = get_track(track)) {
            record_of_track->newly_unlocked = 0;
        }
    }
}

void run_tour(const t_tour& tour)
{
    t_harness_options options;
    options.width = tour.width;
    options.height = tour.height;
    ASSERT_TRUE(start_harness_game(options)) << "no display";
    ASSERT_EQ(display_width, tour.width) << "one size a process: run each size on its own";
    set_language(tour.language);
    return_to_front_end();
    push_ui_events_overlay();

    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_human_player_count(1);
    EXPECT_GT(draw_screen(s_main_menu, "main_menu", tour), 4);
    EXPECT_GT(draw_screen(s_gtype, "gtype", tour), 4);

    EXPECT_GT(draw_screen(s_team, "team", tour), 4);
    EXPECT_EQ(is_team_screen_announcing(), 0);
    set_human_player_count(2);
    set_player_team(1, 2 * TEAMS_PER_CATEGORY + 3);
    EXPECT_GT(draw_screen(s_team, "team_two_players", tour), 4);
    set_human_player_count(1);

    start_test_career(3);
    EXPECT_GT(draw_screen(s_career_hub, "career_hub", tour), 4);
    // A team won in the season is announced over the hub, once.
    get_team(2, 4)->newly_unlocked = 1;
    EXPECT_GT(draw_screen(s_team, "team_announce", tour), 4);
    EXPECT_EQ(is_team_screen_announcing(), 1);
    EXPECT_EQ(find_newly_unlocked_team(), -1);
    EXPECT_GT(draw_screen(s_champ, "champ_from_hub", tour), 4);
    EXPECT_EQ(get_champ_category(), 1);
    EXPECT_GT(get_champ_row_count(), 6);
    // After a race: the table is a step of the path, with the race's points.
    set_results_valid(SESSION_TYPE_RACE, 1);
    EXPECT_GT(draw_screen(s_champ, "champ_after_race", tour), 4);
    set_results_valid(SESSION_TYPE_RACE, 0);
    end_career();
    leave_all_screens();
    stop_harness_game();
}

// The game at 640 x 480 in front of the career hub of a running career with unsaved progress.
class career_hub_flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_harness_game(t_harness_options{})) << "no display";
        return_to_front_end();
        push_ui_events_overlay();
        start_test_career(2);
        leave_all_screens();
        show_ui_screen(s_career_hub);
        run_frames(10);
        // The automatic save at the hub's entry wrote what there was; the weekend since has not.
        set_game_data_changed(1);
    }
    void TearDown() override
    {
        if (popup_box_is_open() != 0) {
            close_popup_box();
        }
        leave_all_screens();
        end_career();
        stop_harness_game();
    }
    // The exit button, "yes" to leaving the career and then the answer to saving first (the popup's
    // first button "yes", its second "no").
    static void leave_career(int32_t save_answer)
    {
        press_button(find_numbered_button(s_career_hub, CAREER_HUB_BUTTON_EXIT));
        ASSERT_NE(popup_box_is_open(), 0);
        press_button(get_popup_button(0));
        ASSERT_NE(popup_box_is_open(), 0) << "unsaved progress asks whether to save first";
        press_button(get_popup_button(save_answer));
    }
};

TEST_F(career_hub_flow, leaving_without_saving_ends_the_weekend_on_the_way_to_the_main_menu)
{
    leave_career(1);
    EXPECT_EQ(is_career_hub_leave_ending_weekend(), 1);
    EXPECT_EQ(is_career_hub_exit_after_save(), 0);
    run_frames(30);  // the fade to the main menu
    EXPECT_EQ(get_active_ui_screen(), s_main_menu);
    EXPECT_EQ(is_career_hub_leave_ending_weekend(), 0) << "the hub's leave ended the weekend";
}

TEST_F(career_hub_flow, after_a_save_that_went_through_the_next_entry_leaves_for_the_main_menu)
{
    leave_career(0);
    EXPECT_EQ(is_career_hub_exit_after_save(), 1);
    EXPECT_EQ(get_active_ui_screen(), s_career_hub);

    set_game_data_changed(0);  // the save screen wrote the career
    leave_all_screens();
    show_ui_screen(s_career_hub);
    run_frames(5);
    EXPECT_EQ(get_active_ui_screen(), s_main_menu);
    EXPECT_EQ(is_career_hub_exit_after_save(), 0);
    EXPECT_EQ(is_career_hub_leave_ending_weekend(), 0) << "the hub's leave ended the weekend";
}

TEST_F(career_hub_flow, after_a_failed_save_the_hub_stays_and_forgets_the_exit)
{
    leave_career(0);
    ASSERT_EQ(is_career_hub_exit_after_save(), 1);

    leave_all_screens();  // the save screen gave up with the progress still unsaved
    show_ui_screen(s_career_hub);
    run_frames(5);
    EXPECT_EQ(get_active_ui_screen(), s_career_hub);
    EXPECT_EQ(is_career_hub_exit_after_save(), 0);

    // A save made later from the hub keeps the player in the career.
    set_game_data_changed(0);
    leave_all_screens();
    show_ui_screen(s_career_hub);
    run_frames(5);
    EXPECT_EQ(get_active_ui_screen(), s_career_hub);
}

// A single race for two players at the team screen.
class team_screen_flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_harness_game(t_harness_options{})) << "no display";
        return_to_front_end();
        push_ui_events_overlay();
        set_game_type(GAME_TYPE_SINGLE_RACE);
        set_human_player_count(2);
        set_player_team(0, 0);
        set_player_team(1, 0);
        // Every team open: the steps are the team database's order.
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                get_team(category, index)->unlocked = 1;
            }
        }
        leave_all_screens();
        show_ui_screen(s_team);
        run_frames(10);
    }
    void TearDown() override
    {
        leave_all_screens();
        set_human_player_count(1);
        stop_harness_game();
    }
};

TEST_F(team_screen_flow, each_controller_steps_its_own_pick_and_both_must_confirm)
{
    ASSERT_EQ(get_team_screen_pick(0).index, 0);
    ASSERT_EQ(get_team_screen_pick(1).index, 0) << "the second player starts at the first's team";
    ASSERT_TRUE(press_key(1, PAD_KEY_LEFT));  // forward
    EXPECT_EQ(get_team_screen_pick(1).index, 1);
    EXPECT_EQ(get_team_screen_pick(0).index, 0);
    ASSERT_TRUE(press_key(0, PAD_KEY_RIGHT));  // back, from A's first team to C's last
    EXPECT_EQ(get_team_screen_pick(0).category, 2);
    EXPECT_EQ(get_team_screen_pick(0).index, get_team_count(2) - 1);

    // Confirming asks for the gears, the player's standing choice highlighted; the pick stands
    // once they are chosen.
    set_player_assist(1, DRIVER_ASSIST_GEAR, 1);  // manual
    set_player_assist(0, DRIVER_ASSIST_GEAR, 0);  // automatic
    ASSERT_TRUE(press_key(1, PAD_KEY_CROSS));
    EXPECT_EQ(get_player_team_id(1), 1);
    EXPECT_EQ(is_gears_popup_open(1), 1);
    EXPECT_EQ(is_team_screen_player_selected(1), 0);
    EXPECT_FALSE(press_key(0, PAD_KEY_LEFT)) << "no key is taken while the panel slides";
    run_frames(10);
    EXPECT_EQ(is_gears_popup_sliding(), 0);
    EXPECT_EQ(get_highlight(1), get_gears_popup_button(1, GEARS_BUTTON_MANUAL));
    ASSERT_TRUE(press_key(1, PAD_KEY_RIGHT));
    EXPECT_EQ(get_highlight(1), get_gears_popup_button(1, GEARS_BUTTON_AUTOMATIC));
    ASSERT_TRUE(press_key(1, PAD_KEY_CROSS));
    EXPECT_EQ(is_team_screen_player_selected(1), 1);
    EXPECT_EQ(player_assist_on(1, DRIVER_ASSIST_GEAR), true) << "the car changes gear itself";
    run_frames(10);
    EXPECT_EQ(is_gears_popup_open(1), 0);
    // A confirmed pick no longer moves.
    ASSERT_TRUE(press_key(1, PAD_KEY_LEFT));
    EXPECT_EQ(get_team_screen_pick(1).index, 1);
    EXPECT_EQ(get_active_ui_screen(), s_team);
    EXPECT_FALSE(is_screen_change_pending());

    // Back from the gears leaves the pick open to change.
    ASSERT_TRUE(press_key(0, PAD_KEY_CROSS));
    run_frames(10);
    ASSERT_TRUE(press_key(0, PAD_KEY_TRIANGLE));
    run_frames(10);
    EXPECT_EQ(is_gears_popup_open(0), 0);
    EXPECT_EQ(is_team_screen_player_selected(0), 0);
    EXPECT_EQ(get_active_ui_screen(), s_team);
    ASSERT_TRUE(press_key(0, PAD_KEY_LEFT));
    EXPECT_EQ(get_team_screen_pick(0).category, 0) << "forward from C's last team to A's first";

    // The path's next screen, whichever exists yet.
    screen_path_override = s_gtype;
    ASSERT_TRUE(press_key(0, PAD_KEY_CROSS));
    run_frames(10);
    EXPECT_EQ(get_highlight(0), get_gears_popup_button(0, GEARS_BUTTON_AUTOMATIC));
    ASSERT_TRUE(press_key(0, PAD_KEY_LEFT));
    ASSERT_TRUE(press_key(0, PAD_KEY_CROSS));  // manual gears
    EXPECT_EQ(is_team_screen_player_selected(0), 1);
    EXPECT_EQ(player_assist_on(0, DRIVER_ASSIST_GEAR), false);
    EXPECT_EQ(get_pending_screen(), s_gtype) << "with both picks confirmed the screen moves on";
    set_player_assist(0, DRIVER_ASSIST_GEAR, 0);
}

TEST(menu_screens_tour, english_at_640_by_480)
{
    run_tour({640, 480, LANGUAGE_ENGLISH, "640_en"});
}

TEST(menu_screens_tour, german_at_640_by_480)
{
    run_tour({640, 480, LANGUAGE_GERMAN, "640_de"});
}

TEST(menu_screens_tour, english_at_1024_by_768)
{
    run_tour({1024, 768, LANGUAGE_ENGLISH, "1024_en"});
}

TEST(menu_screens_tour, german_at_1024_by_768)
{
    run_tour({1024, 768, LANGUAGE_GERMAN, "1024_de"});
}

}  // namespace
