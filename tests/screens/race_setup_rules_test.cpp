// The rules of the track, race options and results screens that need no drawing: which field
// sizes the players can race, the weather words per track, the locked-track texts, the country
// pictures and the page of results that holds the player.

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "screens/s_num_pl.h"
#include "screens/s_result.h"
#include "screens/s_ropt.h"
#include "screens/s_skill.h"
#include "screens/s_track.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"
#include "ui/a_pictures.h"

namespace {

class race_setup_rules_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("race_setup_rules");
        copy_built_folders({"data"});
        load_built_databases();
    }
    void TearDown() override
    {
        free_built_databases();
        remove_test_folder(folder);
    }
    // Players on the teams given by (category, index) of the team database.
    static void set_players(std::initializer_list<std::pair<int32_t, int32_t>> teams)
    {
        set_human_player_count(static_cast<int32_t>(teams.size()));
        int32_t player = 0;
        for (const auto& [category, index] : teams) {
            const t_team_record* team = get_team(category, index);
            set_player_team(player, find_team_id(team));
            // Team-mates take the team's drivers in turn.
            set_player_driver(player, get_driver_index(nth_driver_of_team(team, player)));
            ++player;
        }
    }
    static t_driver_record* nth_driver_of_team(const t_team_record* team, int32_t n)
    {
        t_driver_record* last = nullptr;
        for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
            t_driver_record* driver = get_driver(index);
            if (get_driver_team(driver) == team) {
                last = driver;
                if (n-- == 0) {
                    break;
                }
            }
        }
        return last;
    }

    t_test_folder folder;
};

TEST_F(race_setup_rules_test, field_sizes_skip_what_the_players_cannot_race)
{
    struct t_case {
        int32_t type;
        int32_t upward;
        int32_t expected;
    };
    // One player: versus is never offered; the category and team fields always are.
    set_players({{0, 0}});
    constexpr t_case ONE_PLAYER[] = {
        {-1, 0, 2},  // Left from all cars comes round past versus
        {4, 1, 0},   // Right from team only, past versus, is all cars again
        {3, 1, 0},  {1, 1, 1}, {2, 0, 2},
    };
    for (const t_case& c : ONE_PLAYER) {
        EXPECT_EQ(next_valid_field_size(c.type, c.upward), c.expected) << "one player, type " << c.type;
    }

    // Two players of one category in different teams: team only is skipped both ways.
    set_players({{1, 0}, {1, 1}});
    ASSERT_EQ(get_player_category(0), get_player_category(1));
    constexpr t_case SAME_CATEGORY[] = {{2, 1, 3}, {2, 0, 1}, {3, 1, 3}, {-1, 0, 3}};
    for (const t_case& c : SAME_CATEGORY) {
        EXPECT_EQ(next_valid_field_size(c.type, c.upward), c.expected) << "one category, type " << c.type;
    }

    // Two categories: only all cars and versus remain.
    set_players({{0, 0}, {2, 0}});
    constexpr t_case TWO_CATEGORIES[] = {{1, 1, 3}, {2, 0, 0}, {-1, 0, 3}, {4, 1, 0}};
    for (const t_case& c : TWO_CATEGORIES) {
        EXPECT_EQ(next_valid_field_size(c.type, c.upward), c.expected) << "two categories, type " << c.type;
    }

    // Team-mates may race their team alone.
    set_players({{2, 1}, {2, 1}});
    EXPECT_EQ(next_valid_field_size(2, 1), 2);
}

TEST_F(race_setup_rules_test, each_track_has_its_weather_words)
{
    struct t_case {
        int32_t track;
        int32_t usual;
        int32_t other;  // 0: the track has no other conditions
    };
    constexpr t_case CASES[] = {
        {0, TXT_WEATHER_DRY, TXT_WEATHER_WET},
        {1, TXT_WEATHER_DRY, TXT_WEATHER_WET},
        {2, TXT_WEATHER_DRY, TXT_WEATHER_WET},
        {3, TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
        {4, TXT_WEATHER_CLEAR, TXT_WEATHER_FOGGY},
        {5, TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
        {6, TXT_WEATHER_DAY, 0},
        {7, TXT_WEATHER_EVENING, TXT_WEATHER_DAY},
        {8, TXT_WEATHER_DAY, 0},
        {9, TXT_WEATHER_DAY, 0},
        {10, TXT_WEATHER_DAY, 0},
        {11, TXT_WEATHER_EVENING, 0},
    };
    for (const t_case& c : CASES) {
        SCOPED_TRACE("track " + std::to_string(c.track));
        EXPECT_EQ(get_race_weather_text(c.track, 0), c.usual);
        if (c.other != 0) {
            EXPECT_EQ(get_race_weather_text(c.track, WEATHER_WET), c.other);
        }
        // The options offer the other conditions exactly where the data has wet scenery; a track
        // that offered them without words for them would stop the game.
        EXPECT_EQ(get_track_directory_for_weather(c.track, WEATHER_WET) != nullptr, c.other != 0);
    }
    EXPECT_DEATH(get_race_weather_text(6, WEATHER_WET), "S_ROPT: unknown alternate track to get weather for");
    EXPECT_DEATH(get_race_weather_text(12, 0), "s_ropt.c: unknown track to get weather for");
    EXPECT_DEATH(get_race_weather_text(12, WEATHER_WET),
                 "S_ROPT: unknown alternate track to get weather for");
}

TEST_F(race_setup_rules_test, locked_texts_country_and_title_pictures_by_table)
{
    constexpr int32_t LOCKED[TRACK_COUNT] = {
        0,
        0,
        0,
        0,
        0,
        TXT_LOCKED_TRACK_SEBRING,
        TXT_LOCKED_TRACK_ROCKINGHAM,
        TXT_LOCKED_TRACK_FUKUOKA,
        TXT_LOCKED_TRACK_SILVERSTONE_SHORT,
        TXT_LOCKED_TRACK_HOCKENHEIM_SHORT,
        TXT_LOCKED_TRACK_SPRINGFIELD_SHORT,
        TXT_LOCKED_TRACK_ROCKINGHAM_OVAL,
    };
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        EXPECT_EQ(get_locked_track_text(track), LOCKED[track]) << "track " << track;
        // Every track of the data has a country with a picture.
        EXPECT_GE(get_track_country_picture(get_track(track)->country), 0) << "track " << track;
    }
    EXPECT_DEATH(get_locked_track_text(TRACK_COUNT), "s_track.c unknown track for locked text");

    struct t_country_case {
        int32_t country;
        int32_t picture;
    };
    constexpr t_country_case COUNTRIES[] = {
        {COUNTRY_AUSTRIA, UI_GRAPHIC_FLAG_AUSTRIA},
        {COUNTRY_GERMANY, UI_GRAPHIC_FLAG_GERMANY},
        {COUNTRY_ITALY, UI_GRAPHIC_FLAG_ITALY},
        {COUNTRY_JAPAN, UI_GRAPHIC_FLAG_JAPAN},
        {COUNTRY_UK, UI_GRAPHIC_FLAG_UK},
        {COUNTRY_USA, UI_GRAPHIC_FLAG_USA},
        {COUNTRY_FRANCE, -1},
        {COUNTRY_NONE, -1},
    };
    for (const t_country_case& c : COUNTRIES) {
        EXPECT_EQ(get_track_country_picture(c.country), c.picture) << "country " << c.country;
    }
    EXPECT_EQ(get_skill_title_picture(3), UI_GRAPHIC_GAME_EXTREME);
    EXPECT_DEATH(get_skill_title_picture(4), "s_skill.c: unknown button to get 3d model");
    EXPECT_EQ(get_num_players_title_picture(1), UI_GRAPHIC_GAME_TWOPL);
    EXPECT_DEATH(get_num_players_title_picture(2), "s_num_pl.c unknown button to find 3d object");
}

TEST_F(race_setup_rules_test, the_results_open_on_the_page_that_holds_the_player)
{
    struct t_case {
        int32_t position;  // from 0
        int32_t count;
        int32_t first_row;
    };
    constexpr t_case CASES[] = {
        {8, 10, 4},  // the last page is kept full
        {14, 15, 9}, {3, 10, 0}, {6, 20, 6}, {12, 20, 12}, {0, 3, 0}, {2, 3, 0},
    };
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_result_first_row(c.position, c.count), c.first_row)
            << "position " << c.position << " of " << c.count;
    }
    EXPECT_EQ(can_scroll_results_up(0), 0);
    EXPECT_EQ(can_scroll_results_up(1), 1);
    EXPECT_EQ(can_scroll_results_down(0, 6), 0);
    EXPECT_EQ(can_scroll_results_down(0, 7), 1);
    EXPECT_EQ(can_scroll_results_down(1, 7), 0);
}

}  // namespace
