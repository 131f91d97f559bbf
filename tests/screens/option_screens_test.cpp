// The options menu, the visual and game options, the driver assists and the car set-up editor in
// the running game: their keys change the options as a player presses them, and every screen is
// drawn in English and German for the eye.
#include <gtest/gtest.h>

#include "platform/timers.h"
#include <algorithm>
#include <string>

#include "databases/g_csetup.h"
#include "front_end_frames.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/device/device.h"
#include "graphics/movies/play_mov.h"
#include "host/host_keys.h"
#include "platform/input/input_events.h"
#include "screens/i_modify.h"
#include "screens/i_modify_menus.h"
#include "screens/s_assist.h"
#include "screens/s_butcfg.h"
#include "screens/s_csetup.h"
#include "screens/s_vopt.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int32_t ENGLISH = 0;
constexpr int32_t GERMAN = 3;
constexpr int32_t SETTLE_FRAMES = 20;  // the fade and the title bar's bands have come in

class option_screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_front_end_game(640, 480)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        stop_movie_stream();
        set_language(ENGLISH);
        set_human_player_count(1);
    }
};

int32_t highlighted_number()
{
    const t_ui_object* object = get_highlight(0);
    return object != nullptr ? ui_common(object).number : -1;
}

// The team whose set-up the first player's editor opens, set up as a weekend would.
int32_t first_player_team()
{
    if (get_player_team_id(0) < 0) {
        set_player_team(0, 0);
    }
    return get_player_team_id(0);
}

struct t_picture_case {
    const char* name;
    void (*show)();
};

const t_picture_case PICTURES[] = {
    {"options", [] { show_only_screen(s_option); }},
    {"visual_options", [] { show_only_screen(s_vopt); }},
    {"game_options", [] { show_only_screen(s_gopt); }},
    {"assists", [] { show_only_screen(s_assist); }},
    {"car_setup_general",
     [] {
         show_only_screen(s_main_menu);
         show_car_setup_screen(0, CAR_SETUP_PAGE_GENERAL, 0);
     }},
    {"car_setup_gears",
     [] {
         show_only_screen(s_main_menu);
         show_car_setup_screen(0, CAR_SETUP_PAGE_GEARS, 0);
     }},
    {"car_setup_suspension",
     [] {
         show_only_screen(s_main_menu);
         show_car_setup_screen(0, CAR_SETUP_PAGE_SUSPENSION_2, 0);
     }},
    {"car_tuning_menus", [] { show_only_screen(get_modify_menu_screen()); }},
    {"car_tuning_values",
     [] {
         show_only_screen(get_modify_menu_screen());
         run_front_end_frames(2);
         for (int32_t down = 0; down < MODIFY_MENU_GEARBOX; ++down) {
             press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN);
         }
         press_bound_key(0, PAD_KEY_CROSS, STATE_DOWN);
     }},
};

void switch_language(int32_t language)
{
    stop_movie_stream();  // the language file is not read while a movie streams
    set_language(language);
}

void draw_every_screen(int32_t width, int32_t height)
{
    if (!start_front_end_game(width, height)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    if (display_width != width) {
        GTEST_SKIP() << "the game of this process runs at " << display_width << " pixels";
    }
    set_human_player_count(1);
    first_player_team();
    for (const int32_t language : {ENGLISH, GERMAN}) {
        switch_language(language);
        for (const t_picture_case& picture : PICTURES) {
            SCOPED_TRACE(picture.name);
            picture.show();
            const t_harness_frame& frame = run_front_end_frames(SETTLE_FRAMES);
            ASSERT_EQ(frame.width, width);
            const std::string name = std::string(picture.name) + "_" + (language == ENGLISH ? "en" : "de") +
                                     "_" + std::to_string(width) + "x" + std::to_string(height);
            save_screen_picture(frame, name);
            EXPECT_GT(lit_share(frame), 0.05f) << name << " is dark";
        }
    }
    switch_language(ENGLISH);
}

}  // namespace

TEST(option_screen_pictures, every_screen_is_drawn_at_640_by_480)
{
    draw_every_screen(640, 480);
}

TEST(option_screen_pictures, every_screen_is_drawn_at_1024_by_768)
{
    draw_every_screen(1024, 768);
}

TEST_F(option_screens, the_options_menu_opens_the_visual_options)
{
    show_only_screen(s_main_menu);
    run_front_end_frames(2);
    go_to_screen(s_option);
    run_front_end_frames(SETTLE_FRAMES);
    EXPECT_EQ(highlighted_number(), 0) << "the visual options button is highlighted";
    t_front_end_keys keys;
    add_tap(keys, 0, KEY_RETURN);
    run_front_end_frames(SETTLE_FRAMES, keys);
    EXPECT_EQ(get_active_ui_screen(), s_vopt);
}

TEST_F(option_screens, leaving_the_options_saves_changed_options_and_goes_back)
{
    for (const int32_t changed : {0, 1}) {
        SCOPED_TRACE(changed);
        show_only_screen(s_main_menu);
        run_front_end_frames(2);
        go_to_screen(s_option);
        run_front_end_frames(SETTLE_FRAMES);
        set_game_data_changed(changed);
        EXPECT_TRUE(press_bound_key(0, PAD_KEY_TRIANGLE, STATE_DOWN));
        run_front_end_frames(SETTLE_FRAMES);
        EXPECT_EQ(get_active_ui_screen(), s_main_menu);
        EXPECT_EQ(game_data_needs_saving(), 0) << "the automatic save has kept the change";
    }
}

TEST_F(option_screens, either_arrow_flips_the_visual_option_and_both_players_share_the_speed_unit)
{
    set_player_speed_in_mph(0, 1);
    set_player_speed_in_mph(1, 1);
    set_game_display_option_a(1);
    set_game_display_option_b(1);
    show_only_screen(s_vopt);
    run_front_end_frames(SETTLE_FRAMES);

    t_front_end_keys keys;
    add_tap(keys, 0, PAD_KEY_LEFT);
    run_front_end_frames(3, keys);
    EXPECT_EQ(get_player_speed_in_mph(0), 0);
    EXPECT_EQ(get_player_speed_in_mph(1), 0) << "the second player takes the first one's unit";
    EXPECT_EQ(get_visual_option_value_text(VISUAL_OPTION_SPEED_UNITS), TXT_KPH);

    keys.clear();
    add_tap(keys, 0, PAD_KEY_RIGHT);  // Right flips as Left does
    add_tap(keys, 3, PAD_KEY_DOWN);
    add_tap(keys, 6, PAD_KEY_RIGHT);  // the track map
    add_tap(keys, 9, PAD_KEY_DOWN);
    add_tap(keys, 12, PAD_KEY_LEFT);  // the mirror
    add_tap(keys, 15, PAD_KEY_LEFT);  // and back on
    run_front_end_frames(18, keys);
    EXPECT_EQ(get_player_speed_in_mph(0), 1);
    EXPECT_EQ(get_player_speed_in_mph(1), 1);
    EXPECT_EQ(get_game_display_option_b(), 0);
    EXPECT_EQ(get_game_display_option_a(), 1);
    EXPECT_EQ(game_data_needs_saving(), 1);
}

TEST_F(option_screens, the_game_options_slider_flips_the_speed_unit_from_either_controller)
{
    set_player_speed_in_mph(0, 1);
    set_player_speed_in_mph(1, 0);
    show_only_screen(s_gopt);
    run_front_end_frames(SETTLE_FRAMES);
    EXPECT_TRUE(press_bound_key(1, PAD_KEY_RIGHT, STATE_DOWN)) << "the second controller's Right is bound";
    EXPECT_EQ(get_player_speed_in_mph(0), 0);
    EXPECT_EQ(get_player_speed_in_mph(1), 0);
}

TEST_F(option_screens, left_and_right_flip_each_assist_of_either_column_and_the_gear_assist_has_no_row)
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        for (int32_t assist = 0; assist < DRIVER_ASSIST_COUNT; ++assist) {
            set_player_assist(player, assist, 0);
        }
    }
    set_player_assist(0, DRIVER_ASSIST_GEAR, 1);
    show_only_screen(s_assist);
    run_front_end_frames(SETTLE_FRAMES);
    EXPECT_EQ(highlighted_number(), DRIVER_ASSIST_BRAKE);

    // Down through the first column's five rows reaches the second column, which skips the gear
    // assist too.
    t_front_end_keys keys;
    add_tap(keys, 0, PAD_KEY_RIGHT);  // braking assist, player one
    add_tap(keys, 3, PAD_KEY_DOWN);
    add_tap(keys, 6, PAD_KEY_LEFT);  // anti-lock brakes, player one
    add_tap(keys, 9, PAD_KEY_DOWN);
    add_tap(keys, 12, PAD_KEY_DOWN);  // past traction control to the gear suggestion
    add_tap(keys, 15, PAD_KEY_RIGHT);
    add_tap(keys, 18, PAD_KEY_DOWN);
    add_tap(keys, 21, PAD_KEY_DOWN);  // the second column's braking assist
    add_tap(keys, 24, PAD_KEY_LEFT);
    add_tap(keys, 27, PAD_KEY_LEFT);  // and back
    add_tap(keys, 30, PAD_KEY_DOWN);
    add_tap(keys, 33, PAD_KEY_RIGHT);  // player two's anti-lock brakes
    run_front_end_frames(36, keys);

    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_BRAKE), 1);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES), 1);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_TRACTION_CONTROL), 0);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_SUGGEST_GEAR), 1);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_GEAR), 1) << "no row changes the gear assist";
    EXPECT_EQ(get_player_assist(1, DRIVER_ASSIST_BRAKE), 0);
    EXPECT_EQ(get_player_assist(1, DRIVER_ASSIST_ANTI_LOCK_BRAKES), 1);
    EXPECT_EQ(get_player_assist(1, DRIVER_ASSIST_GEAR), 0);
}

TEST_F(option_screens, a_held_arrow_steps_the_edited_set_up_at_once_and_then_repeats)
{
    const int32_t team = first_player_team();
    show_only_screen(s_main_menu);
    show_car_setup_screen(0, CAR_SETUP_PAGE_GEARS, 0);
    run_front_end_frames(SETTLE_FRAMES);
    ASSERT_EQ(get_edited_car_setup(), get_team_car_setup(team, 0, 0));
    EXPECT_EQ(highlighted_number(), 5) << "the final drive is the gears page's first bar";
    t_car_setup& setup = *get_edited_car_setup();
    const float start = get_car_setup_value(5, &setup);
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    get_car_setup_range(5, &minimum, &maximum, &step);

    // The front end runs at 60 frames a second: the first held event steps, the repeat starts
    // after about 34 frames.
    std::vector<float> values;
    t_front_end_keys keys;
    add_hold(keys, 0, PAD_KEY_RIGHT, 90);
    run_front_end_frames(91, keys, [&](int32_t) { values.push_back(get_car_setup_value(5, &setup)); });
    EXPECT_NEAR(values[0] - start, step, 1e-4f) << "the first held event steps";
    EXPECT_NEAR(values[30], values[0], 1e-4f) << "then nothing for half a second";
    EXPECT_GT(values.back() - values[30], 5.0f * step) << "then it repeats";
}

TEST(car_setup_rules, the_repeat_steps_at_once_then_after_half_a_second_then_each_period)
{
    float timer = SETUP_REPEAT_START;
    std::vector<int32_t> stepped;
    for (int32_t event = 0; event < 40; ++event) {
        if (advance_setup_repeat(timer, 0.02f)) {
            stepped.push_back(event);
        }
    }
    // From -0.5 s the timer passes 0.05 s at the 28th event after the first, then every third.
    const std::vector<int32_t> expected = {0, 28, 31, 34, 37};
    EXPECT_EQ(stepped, expected);
}

TEST(car_setup_rules, each_forward_gear_stays_between_its_neighbours_and_the_range_holds)
{
    t_car_setup setup{};
    const float ratios[] = {-3.0f, 3.88f, 2.5f, 1.9f, 1.55f, 1.32f, 1.15f, 1.02f, 0.0f, 0.0f};
    std::copy(std::begin(ratios), std::end(ratios), setup.gear_ratios);
    constexpr int32_t SECOND_GEAR = 7;
    for (int32_t i = 0; i < 40; ++i) {
        step_car_setup_item(setup, SECOND_GEAR, -1);  // down raises a gear's ratio
    }
    EXPECT_FLOAT_EQ(setup.gear_ratios[3], 2.5f) << "raising the second gear stops at the first's ratio";
    for (int32_t i = 0; i < 40; ++i) {
        step_car_setup_item(setup, SECOND_GEAR, 1);
    }
    EXPECT_FLOAT_EQ(setup.gear_ratios[3], 1.55f) << "lowering it stops at the third's";
    for (int32_t i = 0; i < 200; ++i) {
        step_car_setup_item(setup, 5, 1);
    }
    EXPECT_FLOAT_EQ(setup.gear_ratios[1], 6.0f) << "the final drive stops at its maximum";
    step_car_setup_item(setup, CAR_SETUP_TYPE_COUNT, 1);  // no such item: nothing
}

TEST_F(option_screens, the_second_player_edits_with_the_second_controller_and_reaches_the_page_button)
{
    first_player_team();
    set_player_team(1, 1);
    show_only_screen(s_main_menu);
    show_car_setup_screen(1, CAR_SETUP_PAGE_SUSPENSION_1, 0);
    run_front_end_frames(SETTLE_FRAMES);
    t_car_setup& second = *get_team_car_setup(1, 1, 0);
    t_car_setup& first = *get_team_car_setup(get_player_team_id(0), 0, 0);
    const float second_before = get_car_setup_value(2, &second);
    const float first_before = get_car_setup_value(2, &first);

    // The first controller's Right is not this editor's; the second's steps it.
    press_bound_key(0, PAD_KEY_RIGHT, STATE_DOWN);
    press_bound_key(0, PAD_KEY_RIGHT, STATE_HELD_DOWN);
    EXPECT_EQ(get_car_setup_value(2, &second), second_before);
    EXPECT_TRUE(press_bound_key(1, PAD_KEY_RIGHT, STATE_DOWN));
    EXPECT_TRUE(press_bound_key(1, PAD_KEY_RIGHT, STATE_HELD_DOWN));
    EXPECT_GT(get_car_setup_value(2, &second), second_before);
    EXPECT_EQ(get_car_setup_value(2, &first), first_before);

    EXPECT_TRUE(press_bound_key(1, PAD_KEY_UP, STATE_DOWN)) << "from the first bar up to the page's button";
    run_front_end_frames(2);
    EXPECT_EQ(ui_common(get_highlight(1)).number, CAR_SETUP_FIRST_PAGE_BUTTON + CAR_SETUP_PAGE_SUSPENSION_1);
    save_screen_picture(run_front_end_frames(SETTLE_FRAMES), "car_setup_page_button_en_640x480");
}

TEST(assist_rules, a_stored_value_other_than_on_or_off_ends_the_game_when_shown)
{
    set_player_assist(1, DRIVER_ASSIST_CORNER_WARNING, 2);
    EXPECT_DEATH(is_assist_active(1, DRIVER_ASSIST_CORNER_WARNING), "s_assist.c: unknown assist state");
    set_player_assist(1, DRIVER_ASSIST_CORNER_WARNING, 0);
    EXPECT_EQ(step_assist_value(0, -1), 1);
    EXPECT_EQ(step_assist_value(1, -1), 0);
    EXPECT_EQ(step_assist_value(0, 1), 1);
    EXPECT_EQ(step_assist_value(1, 1), 0);
}

TEST_F(option_screens, a_lone_player_reaches_and_mends_the_second_players_conflict_before_leaving_the_buttons)
{
    // The second player's gear-up steps onto the button the emotions hold.
    step_butcfg_binding(1, CONTROLLER_ACTION_GEAR_UP, 1);
    ASSERT_EQ(find_butcfg_conflict(), 1);
    show_only_screen(s_butcfg);
    run_front_end_frames(SETTLE_FRAMES);
    const int32_t row = BUTCFG_ROWS + CONTROLLER_ACTION_GEAR_UP - BUTCFG_FIRST_ACTION;
    for (int32_t down = 0; down < row; ++down) {
        press_bound_key(0, PAD_KEY_DOWN, STATE_DOWN);
    }
    ASSERT_EQ(highlighted_number(), row) << "the second player's column is in reach";
    save_screen_picture(run_front_end_frames(SETTLE_FRAMES), "butcfg_one_player_en_640x480");
    press_bound_key(0, PAD_KEY_LEFT, STATE_DOWN);
    EXPECT_EQ(find_butcfg_conflict(), -1);
    press_bound_key(0, PAD_KEY_TRIANGLE, STATE_DOWN);
    run_front_end_frames(SETTLE_FRAMES);
    EXPECT_EQ(get_active_ui_screen(), s_option);
}
