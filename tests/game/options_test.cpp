#include <array>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "game/g_bitpack.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "game/translat.h"
#include "support/test_folder.h"

namespace {

class game_options_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("game_options");
        init_game_options(0);
        set_game_data_changed(0);
        set_saving_enabled(1);
    }
    void TearDown() override
    {
        game_run_state = {};
        game_run_state.in_game_events_popped = 1;
        set_replay_mode(REPLAY_MODE_IDLE);
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

std::unique_ptr<t_bit_pack_buffer> fresh_buffer()
{
    auto buffer = std::make_unique<t_bit_pack_buffer>();
    std::memset(buffer->data, 0, sizeof(buffer->data));
    init_bit_pack_buffer(buffer.get());
    return buffer;
}

}  // namespace

TEST_F(game_options_test, defaults_follow_the_record)
{
    EXPECT_EQ(get_game_type(), GAME_TYPE_SINGLE_RACE);
    EXPECT_EQ(get_human_player_count(), 1);
    EXPECT_EQ(get_number_of_laps(), 10);
    EXPECT_EQ(get_auto_save(), -1);
    EXPECT_EQ(get_max_ai_cars(), 40);
    EXPECT_FLOAT_EQ(get_menu_music_volume(), 0.7f);
    EXPECT_EQ(std::u16string(get_player_name(0)), u"Player 1");
    EXPECT_EQ(get_player_driver(1), 1);
    EXPECT_EQ(get_player_team_id(0), -1);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_BRAKE), 1);
    EXPECT_EQ(get_player_assist(0, DRIVER_ASSIST_CORNER_WARNING), 0);
    EXPECT_EQ(get_player_action_key(0, CONTROLLER_ACTION_ACCELERATE), 276);
    EXPECT_EQ(get_player_speed_in_mph(1), 1);
    EXPECT_EQ(get_skill_level(), SKILL_LEVEL_NORMAL);
}

TEST_F(game_options_test, only_a_real_change_marks_the_game_data)
{
    set_sound_volume(0.7f);
    set_team_manager_selection(0, 0);
    EXPECT_EQ(game_data_needs_saving(), 0);
    set_team_manager_selection(0, 1);
    EXPECT_EQ(game_data_needs_saving(), 1);
    set_saving_enabled(0);
    EXPECT_EQ(game_data_needs_saving(), 0);
    set_saving_enabled(1);
    EXPECT_EQ(enter_cheat_code(u"Mist"), 1);  // a cheat clears the mark
    EXPECT_EQ(game_data_needs_saving(), 0);
    EXPECT_EQ(get_cheat_flag(CHEAT_FLAG_STRONG_ENGINES), 1);
    EXPECT_EQ(enter_cheat_code(u"mist"), 0);  // case matters
    // The camera view is marked only outside a race.
    game_run_state.running = 1;
    set_player_camera_view(0, 2);
    EXPECT_EQ(game_data_needs_saving(), 0);
}

TEST_F(game_options_test, race_laps_and_pit_stops_follow_session_and_skill)
{
    const struct {
        int32_t laps;
        int32_t skill;
        int32_t expected;
    } cases[] = {{40, SKILL_LEVEL_NORMAL, 25},
                 {40, SKILL_LEVEL_EXTREME, 40},
                 {10, SKILL_LEVEL_EXTREME, 25},
                 {10, SKILL_LEVEL_EASY, 10}};
    set_session_type(SESSION_TYPE_RACE);
    for (const auto& test_case : cases) {
        set_number_of_laps(test_case.laps);
        set_skill_level(test_case.skill);
        EXPECT_EQ(get_race_laps(), test_case.expected) << test_case.laps << " " << test_case.skill;
    }
    set_session_type(SESSION_TYPE_QUALIFYING);
    EXPECT_EQ(get_race_laps(), 1);
    set_session_type(SESSION_TYPE_RACE);
    set_human_player_count(0);
    EXPECT_EQ(get_race_laps(), 3);

    set_mandatory_pit_stops(2);
    EXPECT_EQ(get_mandatory_pit_stops(), 2);
    set_game_type(GAME_TYPE_TIME_TRIAL);
    EXPECT_EQ(get_mandatory_pit_stops(), 0);
}

TEST_F(game_options_test, skill_and_simulation_options_by_game_type)
{
    set_skill_level(SKILL_LEVEL_EXTREME);
    EXPECT_EQ(get_simulation_option_state(SIMULATION_OPTION_FULL), 1);
    EXPECT_EQ(get_simulation_option_state(0), 0);
    EXPECT_DEATH(get_simulation_option_state(9), "G_SKILL: unknown simulation option 9");
    set_game_type(GAME_TYPE_CHALLENGE);
    EXPECT_EQ(get_skill_level(), SKILL_LEVEL_NORMAL);
    set_game_type(GAME_TYPE_TIME_TRIAL);
    EXPECT_EQ(get_simulation_option_state(SIMULATION_OPTION_FULL), 0);
    EXPECT_DEATH(get_skill_level_text(4), "g_skill.c: unknown skill level to get text for");
    EXPECT_EQ(get_skill_level_text(SKILL_LEVEL_HARD), TXT_SKILL_LEVEL_HARD);

    // The driving line: easy practice (or an easy time trial) with a human player in the race view.
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_skill_level(SKILL_LEVEL_EASY);
    game_run_state.in_game_events_popped = 0;
    set_session_type(SESSION_TYPE_PRACTICE);
    EXPECT_EQ(racing_line_visible(), 1);
    set_session_type(SESSION_TYPE_RACE);
    EXPECT_EQ(racing_line_visible(), 0);
    set_session_type(SESSION_TYPE_PRACTICE);
    set_replay_mode(REPLAY_MODE_PLAYING);
    EXPECT_EQ(racing_line_visible(), 0);
}

TEST_F(game_options_test, blocks_round_trip_at_their_sizes)
{
    EXPECT_EQ(pack_game_data_options(nullptr), 56);
    EXPECT_EQ(pack_settings_options(nullptr), 184);
    EXPECT_EQ(pack_cheat_options(nullptr), 36);
    EXPECT_EQ(pack_player_options(nullptr), 708);
    EXPECT_EQ(pack_view_options(nullptr), 4168);
    EXPECT_EQ(pack_skill_level(nullptr), 4);

    set_number_of_laps(17);
    set_player_name(1, u"Rika");
    set_player_controller_type(1, 2);
    set_player_action_key(0, CONTROLLER_ACTION_BRAKE, 57);
    auto buffer = fresh_buffer();
    pack_game_data_options(buffer.get());
    pack_player_options(buffer.get());
    const int32_t written = static_cast<int32_t>(buffer->cursor - buffer->data);

    init_game_options(0);
    set_player_controller_type(1, 3);  // the current controller survives a load
    init_bit_pack_buffer(buffer.get());
    unpack_game_data_options(buffer.get());
    unpack_player_options(buffer.get());
    EXPECT_EQ(static_cast<int32_t>(buffer->cursor - buffer->data), written);
    EXPECT_EQ(get_number_of_laps(), 17);
    EXPECT_EQ(std::u16string(get_player_name(1)), u"Rika");
    EXPECT_EQ(get_player_controller_type(1), 3);
    EXPECT_EQ(get_player_action_key(0, CONTROLLER_ACTION_BRAKE), 57);
}

TEST_F(game_options_test, keys_duplicates_ignore_unbound_actions)
{
    EXPECT_EQ(has_duplicate_action_keys(0), 0);
    set_player_action_key(0, CONTROLLER_ACTION_GEAR_UP, UNBOUND_KEY);
    set_player_action_key(0, CONTROLLER_ACTION_GEAR_DOWN, UNBOUND_KEY);
    EXPECT_EQ(has_duplicate_action_keys(0), 0);
    set_player_action_key(0, CONTROLLER_ACTION_GEAR_DOWN, 203);
    EXPECT_EQ(has_duplicate_action_keys(0), 1);
    EXPECT_DEATH(set_split_view(1), "game.c: not allowed to call split view function");
}
