#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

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

namespace {

// A block as its packer writes it, as plain bytes.
template <typename Packer> std::vector<uint8_t> packed_block(Packer packer)
{
    auto buffer = fresh_buffer();
    const int32_t size = packer(buffer.get());
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    init_bit_pack_buffer(buffer.get());
    unpack_bytes(buffer.get(), bytes.data(), size);
    return bytes;
}

template <typename Value> void put_value(std::vector<uint8_t>& bytes, std::size_t offset, Value value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

template <typename Unpacker> int32_t unpack_block(const std::vector<uint8_t>& bytes, Unpacker unpacker)
{
    auto buffer = fresh_buffer();
    pack_bytes(buffer.get(), bytes.data(), static_cast<int32_t>(bytes.size()));
    init_bit_pack_buffer(buffer.get());
    return unpacker(buffer.get());
}

}  // namespace

TEST_F(game_options_test, loaded_blocks_with_values_out_of_range_are_rejected_whole)
{
    set_number_of_laps(12);
    const std::vector<uint8_t> game_data = packed_block(pack_game_data_options);
    const std::vector<uint8_t> settings = packed_block(pack_settings_options);
    const std::vector<uint8_t> players = packed_block(pack_player_options);
    const std::vector<uint8_t> skill = packed_block(pack_skill_level);
    ASSERT_EQ(unpack_block(game_data, unpack_game_data_options), 56);
    ASSERT_EQ(unpack_block(players, unpack_player_options), 708);
    ASSERT_EQ(unpack_block(skill, unpack_skill_level), 4);

    constexpr std::size_t INT = 4;
    constexpr std::size_t ROW = 4 + 352;  // the count, then the second row
    const struct {
        const char* what;
        const std::vector<uint8_t>* block;
        std::size_t offset;
        int32_t value;
    } cases[] = {
        {"game type", &game_data, 1 * INT, 6},
        {"number of laps", &game_data, 4 * INT, 0},
        {"number of laps", &game_data, 4 * INT, 257},
        {"weather", &game_data, 6 * INT, WEATHER_COUNT},
        {"field size", &game_data, 8 * INT, 4},
        {"auto save", &game_data, 13 * INT, 2},
        {"player count", &players, 0, 3},
        {"player count", &players, 0, -1},
        {"driver", &players, 4 + 128, 50},
        {"driver", &players, ROW + 128, -1},
        {"replaced driver", &players, 4 + 132, 200},
        {"team", &players, 4 + 136, 27},
        {"previous team", &players, ROW + 140, -2},
        {"skill level", &skill, 0, 4},
    };
    for (const auto& test_case : cases) {
        std::vector<uint8_t> bytes = *test_case.block;
        put_value(bytes, test_case.offset, test_case.value);
        int32_t result = 0;
        if (test_case.block == &game_data) {
            result = unpack_block(bytes, unpack_game_data_options);
        } else if (test_case.block == &players) {
            result = unpack_block(bytes, unpack_player_options);
        } else {
            result = unpack_block(bytes, unpack_skill_level);
        }
        EXPECT_EQ(result, -1) << test_case.what << " " << test_case.value;
    }
    EXPECT_EQ(get_number_of_laps(), 12);
    EXPECT_EQ(get_human_player_count(), 1);
    EXPECT_EQ(get_player_driver(0), 0);
    EXPECT_EQ(get_player_driver(1), 1);
    EXPECT_EQ(get_skill_level(), SKILL_LEVEL_NORMAL);

    // A name that fills its 64 characters has no end; a volume that is no number.
    std::vector<uint8_t> unnamed = players;
    for (std::size_t i = 0; i < 64; ++i) {
        put_value(unnamed, 4 + 2 * i, u'x');
    }
    EXPECT_EQ(unpack_block(unnamed, unpack_player_options), -1);
    EXPECT_EQ(std::u16string(get_player_name(0)), u"Player 1");
    std::vector<uint8_t> loud = settings;
    put_value(loud, 6 * INT, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(unpack_block(loud, unpack_settings_options), -1);
    put_value(loud, 6 * INT, 1.5f);
    EXPECT_EQ(unpack_block(loud, unpack_settings_options), -1);
    EXPECT_FLOAT_EQ(get_menu_music_volume(), 0.7f);
}

TEST_F(game_options_test, device_choices_load_only_with_the_same_devices_attached)
{
    std::memset(get_input_device_name(0), 0, INPUT_DEVICE_NAME_BYTES);
    std::strcpy(get_input_device_name(0), "Wheel");
    get_player_input_device_choice(1).device_index = 0;
    std::vector<uint8_t> views = packed_block(pack_view_options);
    constexpr std::size_t NAMES = 32;  // after the two view records
    constexpr std::size_t CHOICES = NAMES + 16 * 256;
    put_value(views, CHOICES + 20, int32_t{3});  // player 1 chose device 3
    // What follows a name's end is no part of it.
    std::memcpy(views.data() + NAMES + 6, "old tail", 8);
    ASSERT_EQ(unpack_block(views, unpack_view_options), 4168);
    EXPECT_EQ(get_player_input_device_choice(1).device_index, 3);

    put_value(views, CHOICES + 20, int32_t{5});
    std::memcpy(views.data() + NAMES, "Pad", 4);  // another device attached when it was saved
    ASSERT_EQ(unpack_block(views, unpack_view_options), 4168);
    EXPECT_EQ(get_player_input_device_choice(1).device_index, 3);
}
