// The car set-up pages, the race engineer's lap list and the team screen's gears popup in the
// running game, driven as a player would, and drawn for the eye at 640 x 480 and 1024 x 768 in
// English and German.
#include <gtest/gtest.h>

#include <string>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/g_csetup.h"
#include "front_end_frames.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/movies/play_mov.h"
#include "platform/input/input_events.h"
#include "screens/s_csetup.h"
#include "screens/s_csmain.h"
#include "screens/s_csmenu.h"
#include "screens/s_gears.h"
#include "screens/s_rceng_laps.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int32_t ENGLISH = 0;
constexpr int32_t GERMAN = 3;
constexpr int32_t SETTLE_FRAMES = 20;

class setup_menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_front_end_game(640, 480)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        stop_movie_stream();
        set_language(ENGLISH);
        set_human_player_count(1);
        set_game_type(GAME_TYPE_SINGLE_RACE);
        set_player_team(0, 0);
        set_player_team(1, 1);
    }
    void TearDown() override { set_human_player_count(1); }
};

t_ui_object* numbered_button(const t_ui_object* parent, int32_t number)
{
    for (t_ui_object* button = find_button_child(parent, nullptr); button != nullptr;
         button = find_button_child(parent, ui_common(button).next_sibling)) {
        if (ui_common(button).number == number) {
            return button;
        }
    }
    return nullptr;
}

int32_t highlighted_number(int32_t player)
{
    const t_ui_object* object = get_highlight(player);
    return object != nullptr ? ui_common(object).number : -1;
}

// A practice in which each of the players drove `laps` laps, each a second slower than the last.
void drive_practice_laps(int32_t players, int32_t laps)
{
    clear_race_weekend();
    set_session_type(SESSION_TYPE_PRACTICE);
    for (int32_t player = 0; player < players; ++player) {
        set_player_driver(player, player);
        ASSERT_NE(get_driver(player), nullptr);
        race_weekend.practice_rows[player].driver_index = static_cast<uint8_t>(player);
    }
    for (int32_t player = 0; player < players; ++player) {
        float splits[RESULT_LAP_ROWS][RESULT_SPLIT_COUNT] = {};
        for (int32_t lap = 0; lap < laps; ++lap) {
            for (float& split : splits[lap]) {
                split = 10.0f + static_cast<float>(lap) / static_cast<float>(RESULT_SPLIT_COUNT);
            }
        }
        ASSERT_NE(set_result_row(SESSION_TYPE_PRACTICE, get_driver(get_player_driver(player)), player + 1,
                                 player + 1, 0.0f, splits[0], splits, laps, 0),
                  nullptr);
    }
}

}  // namespace

TEST_F(setup_menus, each_page_button_opens_the_editor_on_its_page_for_the_hubs_player)
{
    struct t_case {
        int32_t player;
        int32_t page;
        int32_t first_item;  // the set-up type of the page's first bar
    } const cases[] = {
        {0, CAR_SETUP_PAGE_GENERAL, 15},      {0, CAR_SETUP_PAGE_GEARS, 5},
        {0, CAR_SETUP_PAGE_SUSPENSION_1, 2},  {0, CAR_SETUP_PAGE_SUSPENSION_2, 20},
        {1, CAR_SETUP_PAGE_SUSPENSION_3, 24},
    };
    set_human_player_count(2);
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.page);
        show_only_screen(s_main_menu);
        open_car_setup_hub(c.player);
        run_front_end_frames(SETTLE_FRAMES);
        ASSERT_EQ(get_active_ui_screen(), s_csmain);
        press_bound_key(0, PAD_KEY_CROSS, STATE_DOWN);  // the hub highlights the set-up pages
        run_front_end_frames(SETTLE_FRAMES);
        ASSERT_EQ(get_active_ui_screen(), s_csmenu);
        EXPECT_EQ(highlighted_number(0), CAR_SETUP_PAGE_GENERAL);
        call_ui_action_function(numbered_button(s_csmenu, c.page), UI_EVENT_NORMAL);
        run_front_end_frames(SETTLE_FRAMES);
        EXPECT_EQ(get_active_ui_screen(), s_csetup);
        EXPECT_EQ(get_edited_car_setup(), get_team_car_setup(get_player_team_id(c.player), c.player, 0));
        EXPECT_EQ(highlighted_number(c.player), c.first_item);
    }
}

TEST_F(setup_menus, the_race_engineer_button_of_the_hub_is_greyed_while_two_play)
{
    for (const int32_t players : {2, 1, 2}) {
        SCOPED_TRACE(players);
        set_human_player_count(players);
        show_only_screen(s_main_menu);
        open_car_setup_hub(0);
        run_front_end_frames(SETTLE_FRAMES);
        ASSERT_EQ(get_active_ui_screen(), s_csmain);
        const t_ui_object* button = numbered_button(s_csmain, CSMAIN_BUTTON_RACE_ENGINEER);
        const uint32_t fill = ui_ops(button).get_colour(button, UI_COLOUR_FILL, UI_COLOUR_TARGET);
        EXPECT_EQ(ui_common(button).disabled, players == 2 ? 1 : 0);
        EXPECT_EQ(fill >> 24 == static_cast<uint32_t>(DISABLED_BUTTON_ALPHA), players == 2);
    }
}

TEST_F(setup_menus, the_default_button_puts_the_teams_base_set_up_back_on_yes_only)
{
    show_only_screen(s_main_menu);
    open_car_setup_hub(0);
    run_front_end_frames(SETTLE_FRAMES);
    ASSERT_EQ(get_active_ui_screen(), s_csmain);
    const int32_t team = get_player_team_id(0);
    t_car_setup* own = get_team_car_setup(team, 0, 0);
    const t_car_setup* base = get_team_car_setup_by_id(team);
    ASSERT_NE(own, base);
    own->ballast_mass = base->ballast_mass + 25.0f;
    own->gear_ratios[1] = base->gear_ratios[1] + 0.5f;
    for (const int32_t answer : {1, 0}) {  // no, then yes
        call_ui_action_function(numbered_button(s_csmain, CSMAIN_BUTTON_DEFAULT), UI_EVENT_NORMAL);
        ASSERT_EQ(popup_box_is_open(), 1);
        call_ui_action_function(get_popup_button(answer), UI_EVENT_NORMAL);
        EXPECT_EQ(popup_box_is_open(), 0);
        EXPECT_EQ(own->ballast_mass == base->ballast_mass, answer == 0) << "answer " << answer;
        EXPECT_EQ(own->gear_ratios[1] == base->gear_ratios[1], answer == 0) << "answer " << answer;
    }
}

TEST_F(setup_menus, the_lap_list_takes_the_chosen_lap_for_each_player_in_turn)
{
    set_human_player_count(2);
    drive_practice_laps(2, 8);
    show_only_screen(s_main_menu);
    ASSERT_TRUE(open_rceng_laps_screen());
    run_front_end_frames(SETTLE_FRAMES);
    ASSERT_EQ(get_active_ui_screen(), get_rceng_laps_screen());
    const t_rceng_laps_view& view = get_rceng_laps_view();
    EXPECT_EQ(view.player, 0);
    EXPECT_EQ(view.lap_count, 8);
    EXPECT_EQ(std::u16string(get_rceng_laps_cell_text(0, 1)), u"1");
    EXPECT_EQ(std::u16string(get_rceng_laps_cell_text(0, 0)), get_language_text(TXT_LAP));

    // Down past the sixth row scrolls; Up at the top stays.
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN));
    }
    EXPECT_EQ(view.chosen_lap, 7);
    EXPECT_EQ(view.first_lap, 2);
    EXPECT_EQ(std::u16string(get_rceng_laps_cell_text(0, 1)), u"3");
    press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN);
    EXPECT_EQ(view.chosen_lap, 7) << "the last lap is the end";
    for (int32_t i = 0; i < 9; ++i) {
        press_bound_key(0, PAD_KEY_UP, STATE_DOWN);
    }
    EXPECT_EQ(view.chosen_lap, 0);
    EXPECT_EQ(view.first_lap, 0);

    // No keeps the list; yes goes on to the second player, then back.
    rceng_laps_accept(nullptr, 0);
    ASSERT_EQ(popup_box_is_open(), 1);
    call_ui_action_function(get_popup_button(1), UI_EVENT_NORMAL);
    EXPECT_EQ(popup_box_is_open(), 0);
    EXPECT_EQ(view.player, 0);
    rceng_laps_accept(nullptr, 0);
    call_ui_action_function(get_popup_button(0), UI_EVENT_NORMAL);
    EXPECT_EQ(view.player, 1);
    EXPECT_EQ(get_active_ui_screen(), get_rceng_laps_screen());
    rceng_laps_accept(nullptr, 0);
    call_ui_action_function(get_popup_button(0), UI_EVENT_NORMAL);
    run_front_end_frames(SETTLE_FRAMES);
    EXPECT_EQ(get_active_ui_screen(), s_main_menu) << "after the last player the list ends";

    drive_practice_laps(2, 0);
    EXPECT_FALSE(open_rceng_laps_screen()) << "nobody drove a lap";
}

namespace {

void draw_pictures(int32_t width, int32_t height)
{
    if (!start_front_end_game(width, height)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    if (display_width != width) {
        GTEST_SKIP() << "the game of this process runs at another size: run this test alone";
    }
    stop_movie_stream();
    set_human_player_count(1);
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_player_team(0, 0);
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            get_team(category, index)->unlocked = 1;  // the first team can be confirmed
        }
    }
    drive_practice_laps(1, 8);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (const int32_t language : {ENGLISH, GERMAN}) {
        stop_movie_stream();
        set_language(language);
        const std::string tag = language == ENGLISH ? "en" : "de";
        show_only_screen(s_csmenu);
        EXPECT_GT(lit_share(run_front_end_frames(SETTLE_FRAMES)), 0.05f);
        save_screen_picture(run_front_end_frames(1), "csmenu_" + tag + "_" + size);
        show_only_screen(s_main_menu);
        ASSERT_TRUE(open_rceng_laps_screen());
        run_front_end_frames(SETTLE_FRAMES);
        press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN);
        press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN);
        save_screen_picture(run_front_end_frames(SETTLE_FRAMES), "rceng_laps_" + tag + "_" + size);
        show_only_screen(s_team);
        run_front_end_frames(SETTLE_FRAMES);
        press_bound_key(0, PAD_KEY_CROSS, STATE_DOWN);
        save_screen_picture(run_front_end_frames(SETTLE_FRAMES), "gears_popup_" + tag + "_" + size);
        close_gears_popup(0, 0);
        set_human_player_count(2);
        show_only_screen(s_team);
        run_front_end_frames(SETTLE_FRAMES);
        press_bound_key(1, PAD_KEY_CROSS, STATE_DOWN);
        save_screen_picture(run_front_end_frames(SETTLE_FRAMES), "gears_popup_two_" + tag + "_" + size);
        close_gears_popup(1, 0);
        set_human_player_count(1);
        show_only_screen(s_main_menu);
    }
}

}  // namespace

TEST(setup_menus_pictures, drawn_at_640_by_480)
{
    draw_pictures(640, 480);
}

TEST(setup_menus_pictures, drawn_at_1024_by_768)
{
    draw_pictures(1024, 768);
}
