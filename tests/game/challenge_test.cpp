// Challenge mode: the event database, the races of an event, booking a win and the saved blocks.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_bitpack.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DATABASE = "data/challdrv/challdb.dat";

class challenge_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("challenge");
        copy_built_folders({"data", "language"});
        load_built_databases();
        set_language(0);
    }
    void TearDown() override
    {
        free_language_texts();
        free_built_databases();
        remove_test_folder(folder);
    }

    t_test_folder folder;
};

// One event with the given lines after its class.
std::string one_event(const std::string& body)
{
    return "CHALLENGE AUDI_TT\nCHALLENGE_CAT GT\n" + body + "END\n";
}

}  // namespace

TEST_F(challenge_test, without_a_database_only_the_first_event_is_open_and_none_has_a_race)
{
    fs::remove(DATABASE);
    load_challenge_database();
    EXPECT_EQ(start_challenge_event(0), nullptr);
    EXPECT_EQ(count_challenge_races(0), 0);
    for (int32_t event = 0; event < CHALLENGE_EVENT_COUNT; ++event) {
        EXPECT_EQ(is_challenge_unlocked(event), event == 0 ? 1 : 0) << event;
    }
    EXPECT_FLOAT_EQ(get_challenge_car_modifier(0), 0.5f);
    EXPECT_FLOAT_EQ(get_challenge_driver_ability(0), 1.0f);
    EXPECT_EQ(get_challenge_player_car_insert_type(0), CHALLENGE_PLAYER_CAR_REPLACE);
    EXPECT_EQ(get_challenge_back_of_grid_category(0), -1);
    EXPECT_EQ(count_challenge_drivable_teams(0), 0);
}

TEST_F(challenge_test, every_shipped_event_loads_its_races_teams_and_driver_file)
{
    load_challenge_database();
    int32_t classes = 0;
    for (int32_t c = 0; c < CHALLENGE_CLASS_COUNT; ++c) {
        classes += get_challenge_class_count(c);
    }
    EXPECT_EQ(classes, CHALLENGE_EVENT_COUNT);
    EXPECT_GE(get_secret_challenge_count(), 1);
    for (int32_t event = 0; event < CHALLENGE_EVENT_COUNT; ++event) {
        const challenge_record& record = get_challenge_record(event);
        EXPECT_EQ(record.keyword, event) << "the file lists the events in ladder order";
        const int32_t races = count_challenge_races(event);
        ASSERT_GE(races, 1) << event;
        // The event runs its races in order and then has none left.
        EXPECT_EQ(start_challenge_event(event), get_challenge_race_track(event, 0)) << event;
        EXPECT_EQ(get_challenge_race_index(), 0);
        for (int32_t race = 1; race < races; ++race) {
            EXPECT_EQ(next_challenge_race(), get_challenge_race_track(event, race)) << event;
            EXPECT_GT(get_challenge_race_laps(event, race), 0) << event;
        }
        EXPECT_EQ(next_challenge_race(), nullptr) << event;
        for (int32_t entry = 0; entry < count_challenge_drivable_teams(event); ++entry) {
            EXPECT_NE(get_team_by_id(get_challenge_drivable_team(event, entry)), nullptr) << event;
        }
        EXPECT_GE(get_challenge_driver_ability(event), 0.0f);
        EXPECT_LE(get_challenge_driver_ability(event), 1.0f);
        EXPECT_NE(get_challenge_event_name(event), nullptr);
        EXPECT_NE(get_challenge_group_text(event), nullptr);
        // The event's own drivers come in and race for the teams.
        load_challenge_drivers();
        int32_t seated = 0;
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            seated += get_category_driver_count(category);
        }
        EXPECT_GT(seated, 20) << event;
    }
    free_game_databases(0);
    load_game_databases(0, nullptr);

    // The driver files are numbered across the classes in class order.
    char path[128];
    ASSERT_TRUE(get_challenge_driver_file(10, path, sizeof(path)));  // the third GTS event
    EXPECT_STREQ(path, "data\\challdrv\\gts\\ch_drv11.dat");
    ASSERT_TRUE(get_challenge_driver_file(18, path, sizeof(path)));  // the first prototype event
    EXPECT_STREQ(path, "data\\challdrv\\pro\\ch_drv19.dat");
}

TEST_F(challenge_test, a_substituted_team_races_under_the_other_teams_name_and_car)
{
    load_challenge_database();
    const int32_t event = 34;
    ASSERT_EQ(count_challenge_entries(event), 2);
    const int32_t from = get_challenge_entry_from(event, 0);
    const int32_t to = get_challenge_entry_to(event, 0);
    EXPECT_EQ(find_challenge_entry(event, from), to);
    EXPECT_EQ(find_challenge_entry(event, to), to) << "a team not on the from side is its own";
    set_challenge_index(event);
    load_challenge_drivers();
    EXPECT_TRUE(wide_text_equals(get_team_by_id(from)->name, get_team_by_id(to)->name));
    EXPECT_EQ(get_team_by_id(from)->car_type, get_team_by_id(to)->car_type);
    free_game_databases(0);
    load_game_databases(0, nullptr);
}

TEST_F(challenge_test, a_win_completes_the_event_and_unlocks_the_next_and_its_team)
{
    load_challenge_database();
    const struct {
        int32_t event;
        int32_t place;
        int32_t booked;
        int32_t team_key;  // unlocked by the win, -1 for none
    } cases[] = {{5, 0, 1, -1}, {6, 0, 1, 12}, {13, 0, 1, 16}, {36, 0, 1, 0}, {7, 1, 0, -1}, {8, 2, 0, -1}};
    for (const auto& c : cases) {
        set_challenge_index(c.event);
        if (c.team_key >= 0) {
            find_team_by_key(c.team_key)->unlocked = 0;
        }
        EXPECT_EQ(finished_challenge_event(c.place), c.booked) << c.event;
        EXPECT_EQ(is_challenge_completed(c.event), c.booked) << c.event;
        if (c.event + 1 < CHALLENGE_EVENT_COUNT) {
            EXPECT_EQ(is_challenge_unlocked(c.event + 1), c.booked) << c.event;
        }
        EXPECT_EQ(get_challenge_unlock_team_key(c.event), c.team_key) << c.event;
        if (c.team_key >= 0) {
            EXPECT_EQ(is_team_unlocked(find_team_by_key(c.team_key)), 1) << c.event;
        }
    }
    // The last event's win, with its team already open, still marks the progress for saving.
    set_saving_enabled(1);
    set_game_data_changed(0);
    get_challenge_record(36).completed = 0;
    set_challenge_index(36);
    EXPECT_EQ(finished_challenge_event(0), 1);
    EXPECT_EQ(game_data_needs_saving(), 1);
}

TEST_F(challenge_test, progress_and_state_blocks_keep_their_sizes_and_round_trip)
{
    load_challenge_database();
    unlock_challenge(4);
    get_challenge_record(3).completed = 1;
    set_challenge_index(3);
    start_challenge_event(3);
    next_challenge_race();

    auto buffer = std::make_unique<t_bit_pack_buffer>();
    std::memset(buffer->data, 0, sizeof(buffer->data));
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(pack_challenge_progress(buffer.get(), 0), 296);
    EXPECT_EQ(pack_challenge_data(buffer.get(), 0), 8);
    EXPECT_EQ(buffer->cursor, buffer->data) << "packing with write 0 packs nothing";
    EXPECT_EQ(pack_challenge_progress(buffer.get(), 1), 296);
    EXPECT_EQ(pack_challenge_data(buffer.get(), 1), 8);
    // Each event is its unlocked flag and then its completed flag; the state is race, then event.
    int32_t words[2 * CHALLENGE_EVENT_COUNT + 2];
    init_bit_pack_buffer(buffer.get());
    unpack_bytes(buffer.get(), words, sizeof(words));
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[2 * 3 + 1], 1);
    EXPECT_EQ(words[2 * 4], 1);
    EXPECT_EQ(words[2 * CHALLENGE_EVENT_COUNT], 1);
    EXPECT_EQ(words[2 * CHALLENGE_EVENT_COUNT + 1], 3);

    reset_challenge_data();
    init_bit_pack_buffer(buffer.get());
    EXPECT_EQ(unpack_challenge_progress(buffer.get()), 296);
    EXPECT_EQ(unpack_challenge_data(buffer.get()), 8);
    EXPECT_EQ(is_challenge_unlocked(4), 1);
    EXPECT_EQ(is_challenge_completed(3), 1);
    EXPECT_EQ(is_challenge_unlocked(5), 0);
    EXPECT_EQ(get_challenge_index(), 3);
    EXPECT_EQ(get_challenge_race_index(), 1);
}

TEST_F(challenge_test, a_database_beyond_its_tables_or_out_of_order_is_refused)
{
    std::string many_events;
    for (int32_t i = 0; i <= CHALLENGE_EVENT_COUNT; ++i) {
        many_events += "CHALLENGE AUDI_TT\n";
    }
    std::string many_races;
    for (int32_t i = 0; i <= CHALLENGE_RACE_LIMIT; ++i) {
        many_races += "CHALLENGE_RACE\nCHALLENGE_TRACK TRACK_MONZA\n";
    }
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"events", many_events + "END\n", "more than 37 events"},
        {"races", one_event(many_races), "more than 9 races"},
        {"field before an event", "CHALLENGE_LAPS 3\nEND\n", "before the first CHALLENGE"},
        {"race field before a race", one_event("CHALLENGE_LAPS 3\n"),
         "CHALLENGE_LAPS before any CHALLENGE_RACE"},
        {"to without from", one_event("CHALLENGE_TEAM_DATA_SUBST_TO \"Varenna Sport\"\n"),
         "before any CHALLENGE_TEAM_DATA_SUBST_FROM"},
        {"unknown to team",
         one_event(
             "CHALLENGE_TEAM_DATA_SUBST_FROM \"Varenna Sport\"\nCHALLENGE_TEAM_DATA_SUBST_TO \"Nobody\"\n"),
         "unknown team for CHALLENGE_TEAM_DATA_SUBST_TO"},
        {"duplicate team",
         one_event("CHALLENGE_DRIVABLE_CAR \"Varenna Sport\"\nCHALLENGE_DRIVABLE_CAR \"Varenna Sport\"\n"),
         "Duplicate Team Data Found In CHALLDB.DAT"},
        {"unknown keyword", one_event("CHALLENGE_RACE\nCHALLENGE_WEATHER_TYPE WEATHER_SNOW\n"),
         "unrecognised"},
    };
    for (const auto& c : cases) {
        write_test_file(DATABASE, c.text);
        EXPECT_DEATH(load_challenge_database(), c.message) << c.name;
    }
    // Twenty-eight drivable cars are one more than an event holds.
    std::string teams;
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            char name[128] = {};
            const char16_t* wide = get_team(category, index)->name;
            for (int32_t i = 0; wide[i] != 0 && i < 127; ++i) {
                name[i] = static_cast<char>(wide[i]);
            }
            teams += std::string("CHALLENGE_DRIVABLE_CAR \"") + name + "\"\n";
        }
    }
    teams += "CHALLENGE_DRIVABLE_CAR \"Nobody\"\n";
    write_test_file(DATABASE, one_event(teams));
    EXPECT_DEATH(load_challenge_database(), "more than 27 drivable cars");
}

TEST_F(challenge_test, a_team_that_no_team_has_ends_the_lists)
{
    write_test_file(DATABASE,
                    one_event("CHALLENGE_DRIVABLE_CAR \"Varenna Sport\"\n"
                              "CHALLENGE_DRIVABLE_CAR \"Nobody\"\n"
                              "CHALLENGE_DRIVABLE_CAR \"Equipo Sierra\"\n"
                              "CHALLENGE_PLAYER_CAR_INSERT_TYPE PLAYER_CAR_ADD\n"
                              "CHALLENGE_RACE\nCHALLENGE_TRACK TRACK_FUKUOKA\nCHALLENGE_LAPS 4\n"
                              "CHALLENGE_WEATHER_TYPE WEATHER_NIGHT\nCHALLENGE_FIELD FIELD_HUMAN\n"));
    load_challenge_database();
    EXPECT_EQ(count_challenge_drivable_teams(0), 1);
    EXPECT_EQ(challenge_has_drivable_teams(0), 1);
    EXPECT_EQ(get_challenge_player_car_insert_type(0), CHALLENGE_PLAYER_CAR_ADD);
    EXPECT_EQ(get_challenge_race_track(0, 0), get_track(TRACK_FUKUOKA));
    EXPECT_EQ(get_challenge_race_laps(0, 0), 4);
    EXPECT_EQ(get_challenge_race_weather(0, 0), 6);
    EXPECT_EQ(get_challenge_race_field(0, 0), 3);
    EXPECT_EQ(count_challenge_races(0), 1);
    EXPECT_EQ(get_challenge_class_count(CHALLENGE_CLASS_GT), 1);
}

TEST_F(challenge_test, timed_texts_are_owned_copies_until_cleared)
{
    char16_t text[] = u"Lap record";
    add_timed_text(text, 0.1f, 0.2f, 0, 1, 2.0f);
    add_timed_text(u"Final lap", 0.1f, 0.3f, 0, 0, 0.0f);
    text[0] = u'X';
    EXPECT_EQ(count_timed_texts(), 2);
    clear_timed_texts();
    EXPECT_EQ(count_timed_texts(), 0);
}
