// The rules of the controls, sound and event screens: key names, binding a key, the button
// configuration's conflicts, the volume steps and what they do to the mix, what the victory and
// track preview screens show, and the keyboard map kept in the settings of the automatic save.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "databases/db_track.h"
#include "game/g_bitpack.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "screens/fe_sound_table.h"
#include "screens/fe_start.h"
#include "screens/game_sound_fixture.h"
#include "screens/s_butcfg.h"
#include "screens/s_csmain.h"
#include "screens/s_kbctrl.h"
#include "screens/s_lang.h"
#include "screens/s_sopt.h"
#include "screens/s_track_preview.h"
#include "screens/s_victory.h"
#include "support/test_folder.h"

namespace {

class settings_rules : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("settings_rules");
        init_game_options(0);
        reset_keyboard_keys();
        set_language_text(TXT_CONTROLLER_LATE_KEY_BACKSPACE, u"Backspace");
        set_language_text(TXT_CONTROLLER_LATE_KEY_UP, u"Up");
        set_language_text(TXT_MILES, u"miles");
        set_language_text(TXT_KILOMETRES_ABREVIATED, u"km");
    }
    void TearDown() override
    {
        reset_keyboard_keys();
        free_language_texts();
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

std::u16string key_name(int32_t code)
{
    return get_key_name(code);
}

std::unique_ptr<t_bit_pack_buffer> fresh_buffer()
{
    auto buffer = std::make_unique<t_bit_pack_buffer>();
    std::memset(buffer->data, 0, sizeof(buffer->data));
    init_bit_pack_buffer(buffer.get());
    return buffer;
}

}  // namespace

TEST_F(settings_rules, keys_are_named_by_the_table_and_the_language)
{
    const std::pair<int32_t, std::u16string> names[] = {
        {1, u"???"},  {2, u"1"},   {11, u"0"},     {16, u"Q"},         {30, u"A"},   {41, u"`"},
        {43, u"\\"},  {53, u"/"},  {44, u"Z"},     {74, u"-"},         {78, u"+"},   {82, u"Numpad0"},
        {87, u"F11"}, {145, u"@"}, {221, u"APPS"}, {14, u"Backspace"}, {200, u"Up"}, {84, u"?"},
        {202, u"?"},  {0, u"?"},   {300, u"?"},
    };
    for (const auto& [code, name] : names) {
        EXPECT_EQ(key_name(code), name) << "key " << code;
    }
}

TEST_F(settings_rules, a_bound_key_leaves_every_other_action_of_both_players)
{
    // The second player's steer-left key (A) goes to the first player's brake.
    ASSERT_EQ(get_keyboard_key_for_action(1, CONTROLLER_ACTION_STEER_LEFT), 30);
    EXPECT_TRUE(assign_keyboard_key(0, CONTROLLER_ACTION_BRAKE, 30));
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_BRAKE), 30);
    EXPECT_EQ(get_keyboard_key_for_action(1, CONTROLLER_ACTION_STEER_LEFT), KEY_CODE_UNBOUND);
    EXPECT_EQ(key_name(get_keyboard_key_for_action(1, CONTROLLER_ACTION_STEER_LEFT)), u"???");
    EXPECT_EQ(game_data_needs_saving(), 1);
    // The old brake key is free: it belongs to nobody now.
    for (int32_t player = 0; player < 2; ++player) {
        for (int32_t action = 0; action < KEYBOARD_ACTION_COUNT; ++action) {
            EXPECT_NE(get_keyboard_key_for_action(player, action), 208) << player << " " << action;
        }
    }

    // The Windows keys are never taken.
    set_game_data_changed(0);
    EXPECT_FALSE(assign_keyboard_key(0, CONTROLLER_ACTION_GEAR_UP, 219));
    EXPECT_FALSE(assign_keyboard_key(0, CONTROLLER_ACTION_GEAR_UP, 220));
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_GEAR_UP), 24);
    EXPECT_EQ(game_data_needs_saving(), 0);
}

TEST_F(settings_rules, the_analogue_actions_have_no_keyboard_key)
{
    EXPECT_EQ(get_keyboard_key_for_action(0, 12), -1);
    EXPECT_EQ(get_keyboard_key_for_action(0, -1), -1);
    EXPECT_EQ(get_keyboard_key_for_action(2, CONTROLLER_ACTION_BRAKE), -1);
    EXPECT_DEATH(get_keyboard_key_for_action(0, 9), "analogue action");
    EXPECT_DEATH(get_keyboard_key_for_action(1, 11), "analogue action");
}

TEST_F(settings_rules, one_button_on_two_actions_is_a_conflict_until_stepped_away)
{
    EXPECT_EQ(find_butcfg_conflict(), -1);
    // Gear up (Square) steps on to Circle, which the emotions action holds.
    ASSERT_EQ(get_player_action_key(1, CONTROLLER_ACTION_GEAR_UP), PAD_KEY_SQUARE);
    step_butcfg_binding(1, CONTROLLER_ACTION_GEAR_UP, 1);
    EXPECT_EQ(get_player_action_key(1, CONTROLLER_ACTION_GEAR_UP), PAD_KEY_CIRCLE);
    EXPECT_TRUE(is_butcfg_binding_conflicting(1, CONTROLLER_ACTION_GEAR_UP));
    EXPECT_TRUE(is_butcfg_binding_conflicting(1, CONTROLLER_ACTION_EMOTIONS));
    EXPECT_FALSE(is_butcfg_binding_conflicting(1, CONTROLLER_ACTION_BRAKE));
    EXPECT_FALSE(is_butcfg_binding_conflicting(0, CONTROLLER_ACTION_GEAR_UP));
    EXPECT_EQ(find_butcfg_conflict(), 1);
    step_butcfg_binding(1, CONTROLLER_ACTION_GEAR_UP, -1);
    EXPECT_EQ(find_butcfg_conflict(), -1);

    EXPECT_EQ(std::u16string(get_butcfg_key_text(PAD_KEY_L2)), u"L2");
    EXPECT_EQ(std::u16string(get_butcfg_key_text(PAD_KEY_CROSS)), u"Cross");
    EXPECT_DEATH(get_butcfg_key_text(PAD_KEY_LEFT_STICK_X), "no string for key type");
}

TEST_F(settings_rules, volumes_step_by_tenths_and_stay_within_their_range)
{
    set_sound_volume(0.95f);
    change_sopt_volume(SOPT_SLIDER_SOUND, SOPT_VOLUME_STEP);
    EXPECT_FLOAT_EQ(get_sound_volume(), 1.0f);
    change_sopt_volume(SOPT_SLIDER_SOUND, SOPT_VOLUME_STEP);
    EXPECT_FLOAT_EQ(get_sound_volume(), 1.0f);
    set_speech_volume(0.0f);
    change_sopt_volume(SOPT_SLIDER_SPEECH, -SOPT_VOLUME_STEP);
    EXPECT_FLOAT_EQ(get_speech_volume(), 0.0f);
    // Seven steps down from 0.7 reach silence exactly, and the sliders keep to their own volume.
    for (int32_t step = 0; step < 7; ++step) {
        change_sopt_volume(SOPT_SLIDER_MUSIC, -SOPT_VOLUME_STEP);
    }
    EXPECT_EQ(get_menu_music_volume(), 0.0f);
    EXPECT_FLOAT_EQ(get_in_game_music_volume(), 0.7f);
    change_sopt_volume(SOPT_SLIDER_RACE_MUSIC, SOPT_VOLUME_STEP);
    EXPECT_FLOAT_EQ(get_sopt_volume(SOPT_SLIDER_RACE_MUSIC), 0.8f);
    EXPECT_DEATH(get_sopt_volume(SOPT_SLIDER_COUNT), "S_SOPT: unknown button");
}

TEST_F(settings_rules, the_race_engineer_is_offered_to_a_single_player_only)
{
    set_human_player_count(1);
    EXPECT_TRUE(is_race_engineer_button_enabled());
    set_human_player_count(2);
    EXPECT_FALSE(is_race_engineer_button_enabled());
}

TEST_F(settings_rules, a_challenge_victory_has_its_own_text_and_movie_whatever_the_picture)
{
    set_game_type(GAME_TYPE_CHALLENGE);
    for (int32_t kind = 0; kind < VICTORY_KIND_COUNT; ++kind) {
        const t_victory_look look = get_victory_look(kind);
        EXPECT_EQ(look.text, TXT_CONGRATULATIONS_WON_CHALLENGE);
        EXPECT_EQ(look.movie, BACKGROUND_MOVIE_WINNER_AGAIN);
        EXPECT_EQ(look.music, SOUND_MUSIC_FINISH_FIRST + kind);
        EXPECT_EQ(std::string(look.picture), "graphics\\game\\victory" + std::to_string(kind + 1) + ".psd");
    }
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(get_victory_look(2).text, TXT_CONGRATULATIONS_WON_CHAMPIONSHIP);
    EXPECT_EQ(get_victory_look(2).movie, BACKGROUND_MOVIE_WINNER);
    EXPECT_DEATH(set_victory_kind(3), "unknown victory kind");
}

TEST_F(settings_rules, the_track_preview_shows_records_and_the_length_in_the_players_unit)
{
    t_track_record track{};
    track.length = 4827.0f;
    track.record_laps[CATEGORY_GTS].time = 83.5f;
    char16_t text[64] = {};
    format_track_preview_value(text, track, 0);
    EXPECT_EQ(std::u16string(text), u"-") << "no record";
    format_track_preview_value(text, track, 1);
    EXPECT_EQ(std::u16string(text), u"1:23.50");
    set_player_speed_in_mph(0, 1);
    format_track_preview_value(text, track, 3);
    EXPECT_EQ(std::u16string(text), u"3.00 miles");
    set_player_speed_in_mph(0, 0);
    format_track_preview_value(text, track, 3);
    EXPECT_EQ(std::u16string(text), u"4.83 km");
}

TEST_F(settings_rules, the_language_buttons_choose_the_six_game_languages)
{
    const int32_t languages[LANGUAGE_BUTTON_COUNT] = {0, 2, 3, 4, 5, 9};
    for (int32_t button = 0; button < LANGUAGE_BUTTON_COUNT; ++button) {
        EXPECT_EQ(get_language_button_language(button), languages[button]);
        EXPECT_EQ(find_language_button(languages[button]), button);
    }
    EXPECT_EQ(find_language_button(1), -1) << "no button of its own";
}

TEST_F(settings_rules, the_keyboard_map_travels_with_the_settings_block)
{
    assign_keyboard_key(0, CONTROLLER_ACTION_ACCELERATE, 30);
    assign_keyboard_key(1, CONTROLLER_ACTION_EMOTIONS, 57);
    auto buffer = fresh_buffer();
    pack_settings_options(buffer.get());

    reset_keyboard_keys();
    init_bit_pack_buffer(buffer.get());
    ASSERT_GT(unpack_settings_options(buffer.get()), 0);
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_ACCELERATE), 30);
    EXPECT_EQ(get_keyboard_key_for_action(1, CONTROLLER_ACTION_STEER_LEFT), KEY_CODE_UNBOUND);
    EXPECT_EQ(get_keyboard_key_for_action(1, CONTROLLER_ACTION_EMOTIONS), 57);

    // A block from before the map was kept (zero there) leaves the map in force; a code out of
    // range rejects the block. Bytes 0 and 255 read the same with their bits reversed.
    constexpr std::size_t MAP_START = 40 + 4;  // the settings head, then the extreme-skill unlock
    constexpr std::size_t MAP_BYTES = 2 * KEYBOARD_ACTION_COUNT * 4;
    std::memset(buffer->data + MAP_START, 0, MAP_BYTES);
    reset_keyboard_keys();
    init_bit_pack_buffer(buffer.get());
    ASSERT_GT(unpack_settings_options(buffer.get()), 0);
    EXPECT_EQ(get_keyboard_key_for_action(0, CONTROLLER_ACTION_ACCELERATE), 200);

    buffer->data[MAP_START + 1] = 0xFF;  // the first key's code above 255
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(unpack_settings_options(buffer.get()), -1);
}

namespace {

class sound_options_mix : public game_sound_fixture {
protected:
    void SetUp() override
    {
        game_sound_fixture::SetUp();
        init_game_options(0);
        load_tone_sample(SOUND_UI_NAVIGATE, 0.3f);
        create_ui_voices();
    }

    // The navigate sound as the sound options play it after a step.
    double navigate_loudness()
    {
        play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
        render_seconds(0.02f);
        return rms(render_seconds(0.1f).left);
    }
};

}  // namespace

TEST_F(sound_options_mix, the_sound_slider_sets_how_loud_the_menu_sounds_play)
{
    set_sound_volume(1.0f);
    const double full = navigate_loudness();
    ASSERT_GT(full, 0.01);
    for (int32_t step = 0; step < 5; ++step) {
        change_sopt_volume(SOPT_SLIDER_SOUND, -SOPT_VOLUME_STEP);
    }
    const double half = navigate_loudness();
    EXPECT_LT(half, full * 0.8);
    EXPECT_GT(half, full * 0.2);
    for (int32_t step = 0; step < 5; ++step) {
        change_sopt_volume(SOPT_SLIDER_SOUND, -SOPT_VOLUME_STEP);
    }
    EXPECT_LT(navigate_loudness(), full * 0.02) << "silent at the bottom of the bar";
}
