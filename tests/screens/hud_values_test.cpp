// The head-up display's rules that need no display: colours, frames, scales, labels, texts, the
// race messages' phases and the start lights' banner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/engine3d/view_3d.h"
#include "physics/car_controls.h"
#include "screens/i_board.h"
#include "screens/i_dials.h"
#include "screens/i_hud.h"
#include "screens/i_mirror.h"
#include "screens/i_pitstop.h"
#include "screens/i_rcmess.h"

namespace {

std::u16string_view view(const t_hud_text& text)
{
    return text.data();
}

}  // namespace

TEST(hud_values, proximity_bars_are_coloured_by_the_lateral_distance_either_side)
{
    struct t_case {
        float metres;
        uint32_t colour;
    };
    constexpr t_case CASES[] = {
        {0.0f, 0xFFA60E0EU},  {2.9f, 0xFFA60E0EU}, {-2.9f, 0xFFA60E0EU},
        {3.0f, 0xFFDC0009U},  {4.5f, 0xFFDC4309U}, {-4.5f, 0xFFDC4309U},  // green 67
        {6.0f, 0xFF87C212U},  {8.0f, 0xFF43C212U}, {10.0f, 0xFF00C212U},  // red 135, 67, 0
        {25.0f, 0xFF00C212U},
    };
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_proximity_bar_colour(c.metres), c.colour) << c.metres << " m";
    }
}

TEST(hud_values, the_fuel_gauge_frame_runs_from_full_to_the_last_of_six)
{
    EXPECT_EQ(get_fuel_gauge_frame(1.0f), 0);
    EXPECT_EQ(get_fuel_gauge_frame(0.84f), 0);
    EXPECT_EQ(get_fuel_gauge_frame(0.5f), 3);
    EXPECT_EQ(get_fuel_gauge_frame(0.05f), 5) << "never frame 6";
    EXPECT_EQ(get_fuel_gauge_frame(0.0f), 5);
    EXPECT_EQ(get_fuel_gauge_frame(1.5f), 0) << "an overfull tank";
}

TEST(hud_values, the_rev_dial_scale_rounds_the_limit_and_picks_its_class)
{
    EXPECT_EQ(get_rev_dial_full_scale(0.0f), 8000);
    EXPECT_EQ(get_rev_dial_full_scale(7600.0f), 8000);
    EXPECT_EQ(get_rev_dial_full_scale(8499.0f), 8000);
    EXPECT_EQ(get_rev_dial_full_scale(8500.0f), 9000);
    EXPECT_EQ(get_rev_dial_full_scale(11600.0f), 12000);
    EXPECT_EQ(get_rev_scale_class(11000), 1);
    EXPECT_EQ(get_rev_scale_class(12000), 3);
}

TEST(hud_values, the_needle_sweeps_three_quarters_of_a_turn_clockwise_over_the_full_scale)
{
    constexpr float QUARTER_TURN = 1.5707964f;
    struct t_case {
        float rpm;
        int32_t full_scale;
        float angle;  // radians from twelve o'clock, clockwise
    };
    constexpr t_case CASES[] = {
        {0.0f, 8000, -NEEDLE_SWEEP * 0.5f},     // at rest, half past seven on a clock face
        {-500.0f, 8000, -NEEDLE_SWEEP * 0.5f},  // a stalled engine turning back
        {4000.0f, 8000, 0.0f},                  // half the scale straight up
        {6000.0f, 8000, QUARTER_TURN * 0.75f},  // three quarters: past two on a clock face
        {8000.0f, 8000, NEEDLE_SWEEP * 0.5f},   // full scale
        {20000.0f, 8000, NEEDLE_SWEEP * 0.5f},  // held at full scale
        {6000.0f, 12000, 0.0f},                 // the larger dial's half
        {3000.0f, 0, -NEEDLE_SWEEP * 0.5f},     // no scale: at rest rather than a division by zero
    };
    for (const t_case& c : CASES) {
        EXPECT_NEAR(get_needle_angle(c.rpm, c.full_scale), c.angle, 1e-5f) << c.rpm << " of " << c.full_scale;
    }
    EXPECT_NEAR(NEEDLE_SWEEP, 3.0f * QUARTER_TURN, 1e-5f);
}

// The needle model seen through the HUD pass's view: its pivot and its turned tip land on the
// dial's pixels, on square and on wide displays.
TEST(hud_values, the_needle_model_stands_where_its_pivot_and_tip_show_on_the_dial)
{
    struct t_case {
        int32_t width;
        int32_t height;
    };
    for (const t_case display : {t_case{640, 480}, t_case{1024, 768}, t_case{1280, 720}}) {
        const int32_t saved_w = display_width;
        const int32_t saved_h = display_height;
        display_width = display.width;
        display_height = display.height;
        t_3d_view view{};
        set_needle_view(&view);
        display_width = saved_w;
        display_height = saved_h;
        const float px = static_cast<float>(display.width) * 0.85f;
        const float py = static_cast<float>(display.height) * 0.8f;
        const float lx = 60.0f;
        const float ly = 60.0f * (static_cast<float>(display.height) / 480.0f) /
                         (static_cast<float>(display.width) / 640.0f);
        t_matrix m{};
        place_needle_model(m, view, px, py, lx, ly);
        const float sx = static_cast<float>(display.width) * 0.5f / std::tan(view.horizontal_fov * 0.5f);
        const float sy = static_cast<float>(display.height) * 0.5f / std::tan(view.vertical_fov * 0.5f);
        // A model point through the rows, then through the projection to display pixels.
        const auto on_screen = [&](float x, float y, float z) {
            const t_vector3 c{x * m.element[0] + y * m.element[4] + z * m.element[8] + m.element[12],
                              x * m.element[1] + y * m.element[5] + z * m.element[9] + m.element[13],
                              x * m.element[2] + y * m.element[6] + z * m.element[10] + m.element[14]};
            return std::pair{static_cast<float>(display.width) * 0.5f + c.x / c.z * sx,
                             static_cast<float>(display.height) * 0.5f - c.y / c.z * sy};
        };
        const auto [pivot_x, pivot_y] = on_screen(0.0f, 0.0f, 0.0f);
        EXPECT_NEAR(pivot_x, px, 0.01f) << display.width;
        EXPECT_NEAR(pivot_y, py, 0.01f) << display.width;
        for (const float angle : {-NEEDLE_SWEEP * 0.5f, 0.0f, 1.0f, NEEDLE_SWEEP * 0.5f}) {
            // The model's blade runs along +z; a turn by the angle about its +y moves the tip
            // towards +x, which the view shows to the right of twelve o'clock.
            const auto [tip_x, tip_y] = on_screen(std::sin(angle), 0.0f, std::cos(angle));
            EXPECT_NEAR(tip_x, px + lx * std::sin(angle), 0.05f) << display.width << " at " << angle;
            EXPECT_NEAR(tip_y, py - ly * std::cos(angle), 0.05f) << display.width << " at " << angle;
        }
    }
}

TEST(hud_values, splits_are_shown_at_every_third_checkpoint_and_the_line_shows_the_lap)
{
    for (const int32_t index : {1, 2, 4, 5, 7}) {
        t_split_label label{};
        EXPECT_FALSE(get_split_label(index, label)) << index;
    }
    t_split_label label{};
    ASSERT_TRUE(get_split_label(3, label));
    EXPECT_EQ(label.text, TXT_LAP_SECTOR);
    EXPECT_EQ(label.sector, 1);
    ASSERT_TRUE(get_split_label(6, label));
    EXPECT_EQ(label.sector, 2);
    ASSERT_TRUE(get_split_label(0, label));
    EXPECT_EQ(label.text, TXT_LAP) << "the line closes the lap";
    ASSERT_TRUE(get_split_label(9, label));
    EXPECT_EQ(label.text, TXT_LAP);
}

TEST(hud_values, ordinal_suffixes_follow_the_last_digits)
{
    struct t_case {
        int32_t position;
        int32_t text;
    };
    constexpr t_case CASES[] = {{1, TXT_SUPERSCRIPT_ST},  {2, TXT_SUPERSCRIPT_ND},  {3, TXT_SUPERSCRIPT_RD},
                                {4, TXT_SUPERSCRIPT_TH},  {11, TXT_SUPERSCRIPT_TH}, {12, TXT_SUPERSCRIPT_TH},
                                {13, TXT_SUPERSCRIPT_TH}, {21, TXT_SUPERSCRIPT_ST}, {22, TXT_SUPERSCRIPT_ND}};
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_ordinal_suffix_text(c.position), c.text) << c.position;
    }
}

TEST(hud_values, texts_are_cut_at_64_characters_and_messages_fade_over_their_last_half_second)
{
    const std::u16string long_text(100, u'x');
    set_player_hud_text(nullptr, long_text.c_str(), 2.0f);
    EXPECT_EQ(view(get_hud_player(0).message), std::u16string(64, u'x'));
    set_player_hud_title_text(nullptr, nullptr, long_text.c_str(), 1.0f);
    EXPECT_EQ(view(get_hud_player(0).title), u"") << "a null title is empty";
    EXPECT_EQ(view(get_hud_player(0).line).size(), 64u);
    t_hud_text text = {};
    append_hud_text(text, long_text.c_str());
    append_hud_number(text, 12345);
    EXPECT_EQ(view(text), std::u16string(64, u'x')) << "appending to a full text adds nothing";

    // A message of 0.4 s starts at 0.8 and is never drawn at full alpha.
    EXPECT_FLOAT_EQ(get_hud_message_alpha(0.4f), 0.8f);
    EXPECT_FLOAT_EQ(get_hud_message_alpha(0.1f), 0.2f);
    EXPECT_FLOAT_EQ(get_hud_message_alpha(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(get_hud_message_alpha(3.0f), 1.0f);
}

TEST(hud_values, the_pit_exit_countdown_shows_the_seconds_left_plus_one_within_the_digits)
{
    struct t_case {
        float seconds;
        int32_t digit;
    };
    constexpr t_case CASES[] = {{3.0f, 4},  {2.99f, 3}, {0.01f, 1}, {0.0f, 0},
                                {-1.0f, 0}, {8.5f, 9},  {9.0f, 9},  {250.0f, 9}};
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_pit_exit_countdown_digit(c.seconds), c.digit) << c.seconds << " s";
    }
}

TEST(hud_values, the_race_state_word_is_clamped_and_the_banner_fades_in_holds_and_fades_out)
{
    set_hud_race_state(-3);
    EXPECT_EQ(get_hud_race_state(), HUD_RACE_STATE_LIGHTS_OFF);
    set_hud_race_state(9);
    EXPECT_EQ(get_hud_race_state(), HUD_RACE_STATE_GO);

    reset_start_lights();
    EXPECT_EQ(get_start_lights().race_state, HUD_RACE_STATE_LIGHTS_OFF);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_FADING_IN);
    EXPECT_FLOAT_EQ(get_start_lights().height, 0.16f);
    const float saved = get_frame_dt();
    set_frame_dt(0.1f);
    const auto run = [](int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            advance_start_lights_timer();
        }
    };
    run(7);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_FADING_IN);
    run(1);  // 0.8 s at 1.25 a second
    EXPECT_EQ(get_start_lights().banner, START_BANNER_SHOWN);
    run(50);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_SHOWN) << "held until the go";
    set_hud_race_state(HUD_RACE_STATE_GO);
    run(19);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_SHOWN);
    run(2);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_FADING_OUT);
    run(8);
    EXPECT_EQ(get_start_lights().banner, START_BANNER_HIDDEN);
    set_frame_dt(saved);
}

TEST(hud_values, race_messages_take_their_class_colour_fade_in_hold_and_fade_out)
{
    EXPECT_EQ(get_race_message_colour(29), 0xFFE2E02EU);
    EXPECT_EQ(get_race_message_colour(28), 0xFF1E7932U);
    EXPECT_EQ(get_race_message_colour(27), 0xFFD9521DU);
    EXPECT_DEATH(i_rcmess(0, 30), "i_rcmess: unknown type 30");
    EXPECT_DEATH(i_rcmess(0, -1), "i_rcmess: unknown type -1");

    // Without a race no player takes a message; the phases are stepped by hand on player 1.
    reset_race_messages(1);
    i_rcmess(1, 4);
    EXPECT_EQ(get_race_message(1).type, -1) << "no player with that id";
    set_race_message_visible(1, 1);
    // A visible message with no type stays idle.
    step_race_message(1, 0.1f);
    EXPECT_EQ(get_race_message(1).phase, RACE_MESSAGE_PHASE_IDLE);
    reset_race_messages(1);
}

TEST(hud_values, the_pit_stopwatch_is_off_until_reset_and_the_panel_stays_closed)
{
    clear_player_pit_stopwatch(0);
    EXPECT_FLOAT_EQ(get_player_pit_stopwatch(0), PIT_STOPWATCH_OFF);
    reset_player_pit_stopwatch(0);
    EXPECT_FLOAT_EQ(get_player_pit_stopwatch(0), 0.0f);
    reset_player_pit_stopwatch(7);  // no such player: nothing
    EXPECT_FLOAT_EQ(get_player_pit_stopwatch(7), PIT_STOPWATCH_OFF);
    clear_player_pit_stopwatch(0);

    open_player_pit_menu(0, 1);
    EXPECT_EQ(is_player_pit_panel_open(0), 0) << "the opening step opens nothing";
    close_player_pit_menu(0);
    EXPECT_EQ(is_player_pit_panel_open(0), 0);
}

TEST(hud_values, the_assist_lamps_are_lit_while_the_car_applies_the_assist)
{
    // The car model applies anti-lock brakes and traction control at the stored value 0.
    for (const int32_t assist : {DRIVER_ASSIST_ANTI_LOCK_BRAKES, DRIVER_ASSIST_TRACTION_CONTROL}) {
        for (const int32_t value : {0, 1}) {
            set_player_assist(0, assist, value);
            EXPECT_EQ(is_assist_lamp_lit(0, assist), value == 0) << "assist " << assist << " value " << value;
            EXPECT_EQ(is_assist_lamp_lit(0, assist), player_assist_on(0, assist));
        }
    }
    set_player_assist(0, DRIVER_ASSIST_ANTI_LOCK_BRAKES, 0);
    set_player_assist(0, DRIVER_ASSIST_TRACTION_CONTROL, 0);
}
