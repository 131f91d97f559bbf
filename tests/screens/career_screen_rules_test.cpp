// The rules of the career records, player name, challenge select, team manager and autosave
// screens that are not drawing: which driver or event a step lands on, how a typed name grows,
// how many events stay hidden, how offer messages are drawn, and when the autosave check passes.
#include <string>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_save.h"
#include "screens/s_autosv.h"
#include "screens/s_ca_rec.h"
#include "screens/s_chall.h"
#include "screens/s_manage.h"
#include "screens/s_pl_nam.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace {

// ---- player name

bool always_fits(const char16_t* /*name*/, const char16_t* /*addition*/)
{
    return true;
}

// A field as wide as five characters.
bool five_fit(const char16_t* name, const char16_t* /*addition*/)
{
    return std::u16string_view(name).size() < 5;
}

t_name_entry entry_of(const char16_t* text, int32_t first_key)
{
    t_name_entry entry{};
    for (std::size_t i = 0; text[i] != u'\0'; ++i) {
        entry.text[i] = text[i];
    }
    entry.first_key = first_key;
    return entry;
}

std::u16string type(t_name_entry& entry, std::u16string_view keys, t_name_fits fits = always_fits)
{
    for (const char16_t key : keys) {
        int32_t code = key;
        if (key == u' ') {
            code = NAME_KEY_SPACE;
        } else if (key == u'<') {
            code = NAME_KEY_DELETE;
        } else if (key == u'.') {
            code = NAME_KEY_DOT;
        }
        type_name_key(entry, code, fits);
    }
    return entry.text.data();
}

TEST(player_name_rules, words_start_with_a_capital_and_the_first_key_replaces_the_name)
{
    t_name_entry entry = entry_of(u"Player", 1);
    EXPECT_EQ(type(entry, u"HELLO"), u"Hello");
    EXPECT_EQ(type(entry, u" W"), u"Hello W");
    EXPECT_EQ(type(entry, u"4X"), u"Hello W4x");

    // Del as the first key keeps the name and clears the flag: the keys after it append.
    entry = entry_of(u"Player", 1);
    EXPECT_EQ(type(entry, u"<"), u"Playe");
    EXPECT_EQ(type(entry, u"R"), u"Player");
    // The dot and the space do not replace the name either.
    entry = entry_of(u"Ann", 1);
    EXPECT_EQ(type(entry, u"."), u"Ann.");
}

TEST(player_name_rules, a_full_or_too_wide_name_refuses_keys_and_ok_finishes)
{
    t_name_entry entry = entry_of(u"Abcdefghij", 0);
    EXPECT_EQ(type_name_key(entry, u'K', always_fits), NAME_KEY_REFUSED);
    EXPECT_EQ(type_name_key(entry, NAME_KEY_SPACE, always_fits), NAME_KEY_REFUSED);
    EXPECT_EQ(std::u16string(entry.text.data()), u"Abcdefghij");
    EXPECT_EQ(type_name_key(entry, NAME_KEY_DELETE, always_fits), NAME_KEY_REMOVED);
    EXPECT_EQ(type_name_key(entry, NAME_KEY_OK, always_fits), NAME_KEY_FINISHED);

    entry = entry_of(u"Abcde", 0);
    EXPECT_EQ(type_name_key(entry, u'F', five_fit), NAME_KEY_REFUSED);
    EXPECT_EQ(std::u16string(entry.text.data()), u"Abcde");

    entry = entry_of(u"", 0);
    EXPECT_EQ(type_name_key(entry, NAME_KEY_DELETE, always_fits), NAME_KEY_REMOVED);
    EXPECT_EQ(std::u16string(entry.text.data()), u"");
}

TEST(player_name_rules, the_keyboard_holds_letters_digits_then_the_four_special_keys)
{
    EXPECT_EQ(get_name_key_code(0), u'A');
    EXPECT_EQ(get_name_key_code(25), u'Z');
    EXPECT_EQ(get_name_key_code(26), u'0');
    EXPECT_EQ(get_name_key_code(35), u'9');
    EXPECT_EQ(get_name_key_code(36), NAME_KEY_DOT);
    EXPECT_EQ(get_name_key_code(39), NAME_KEY_OK);
}

// ---- challenge select

TEST(challenge_select_rules, hidden_events_shrink_as_the_unlocked_ones_near_the_end)
{
    struct t_case {
        int32_t unlocked;
        int32_t setting;
        int32_t hidden;
    };
    constexpr t_case CASES[] = {
        {1, 3, 3}, {33, 3, 3}, {34, 3, 2}, {35, 3, 1}, {36, 3, 0}, {37, 3, 0}, {10, 0, 0}, {37, 0, 0},
    };
    for (const t_case& c : CASES) {
        EXPECT_EQ(count_hidden_challenge_events(c.unlocked, c.setting), c.hidden)
            << c.unlocked << " unlocked, setting " << c.setting;
    }
}

TEST(challenge_select_rules, steps_wrap_over_the_shown_events)
{
    EXPECT_EQ(step_challenge_event(33, 1, 34), 0);
    EXPECT_EQ(step_challenge_event(0, -1, 34), 33);
    EXPECT_EQ(step_challenge_event(5, 1, 37), 6);
    EXPECT_EQ(step_challenge_event(0, 4, 3), 1);
}

class challenge_opening : public ::testing::Test {
protected:
    void SetUp() override { reset_challenge_data(); }
    void TearDown() override { reset_challenge_data(); }
    static void complete_first(int32_t count)
    {
        for (int32_t event = 0; event < count; ++event) {
            get_challenge_record(event).completed = 1;
        }
    }
};

TEST_F(challenge_opening, opens_on_the_first_event_not_completed)
{
    EXPECT_EQ(find_opening_challenge_event(37), 0);
    complete_first(5);
    EXPECT_EQ(find_opening_challenge_event(37), 5);
    complete_first(CHALLENGE_EVENT_COUNT);
    EXPECT_EQ(find_opening_challenge_event(37), 36);
}

// The first open event may lie among the hidden ones: the screen opens on the last shown event
// instead of one it does not show.
TEST_F(challenge_opening, never_opens_on_a_hidden_event)
{
    complete_first(34);
    EXPECT_EQ(find_opening_challenge_event(34), 33);
    EXPECT_EQ(find_opening_challenge_event(37), 34);
}

// ---- team manager

TEST(team_manager_rules, offers_step_in_a_ring_and_moods_name_their_pictures)
{
    EXPECT_EQ(step_offer_index(0, -1, 1), 0);
    EXPECT_EQ(step_offer_index(0, 1, 1), 0);
    EXPECT_EQ(step_offer_index(2, 1, 3), 0);
    EXPECT_EQ(step_offer_index(0, -1, 3), 2);
    EXPECT_STREQ(get_manager_mood_picture(0), "happy");
    EXPECT_STREQ(get_manager_mood_picture(1), "normal");
    EXPECT_STREQ(get_manager_mood_picture(2), "mad");
    EXPECT_DEATH(get_manager_mood_picture(3), "s_manage.c: unknown mood to get graphic");
}

int32_t draws = 0;
const char16_t* same_words(int32_t /*player*/, int32_t /*offer*/)
{
    ++draws;
    return u"Join us.";
}
const char16_t* second_differs(int32_t /*player*/, int32_t /*offer*/)
{
    return ++draws == 1 ? u"Join us." : u"We want you.";
}

// With only one text to draw from, the pick ends after its tries instead of looping for ever.
TEST(team_manager_rules, an_offer_message_is_drawn_again_only_a_bounded_number_of_times)
{
    draws = 0;
    EXPECT_EQ(std::u16string(pick_offer_message(0, 1, u"Join us.", nullptr, same_words)), u"Join us.");
    EXPECT_EQ(draws, OFFER_MESSAGE_TRIES);

    draws = 0;
    EXPECT_EQ(std::u16string(pick_offer_message(0, 1, nullptr, u"Join us.", second_differs)),
              u"We want you.");
    EXPECT_EQ(draws, 2);

    draws = 0;
    EXPECT_EQ(std::u16string(pick_offer_message(0, 0, nullptr, nullptr, same_words)), u"Join us.");
    EXPECT_EQ(draws, 1);
}

// ---- autosave check

TEST(autosave_check_rules, passes_without_a_card_with_both_saves_or_with_room)
{
    measure_save_icons();
    const int32_t needed =
        get_save_size_kilobytes(SAVE_TYPE_CHAMPIONSHIP) + get_save_size_kilobytes(SAVE_TYPE_AUTOSAVE);
    EXPECT_TRUE(autosave_check_passes(0, 0, 0, 0));
    EXPECT_TRUE(autosave_check_passes(1, 1, 1, 0));
    EXPECT_FALSE(autosave_check_passes(1, 1, 0, needed - 1));
    EXPECT_FALSE(autosave_check_passes(1, 0, 1, needed - 1));
    EXPECT_TRUE(autosave_check_passes(1, 0, 0, needed));
}

// ---- career records, on the game's own teams and drivers

class career_records_rules : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("career_records");
        copy_built_folders({"data"});
        load_built_databases();
    }
    void TearDown() override
    {
        free_built_databases();
        remove_test_folder(folder);
    }
    static void seat_team(int32_t category, int32_t index, int16_t first, int16_t second)
    {
        t_team_record* team = get_team(category, index);
        team->driver_seats[0] = first;
        team->driver_seats[1] = second;
    }
    static void empty_team(int32_t category, int32_t index)
    {
        t_team_record* team = get_team(category, index);
        team->driver_seats[0] = EMPTY_SEAT;
        team->driver_seats[1] = EMPTY_SEAT;
    }
    t_test_folder folder;
};

TEST_F(career_records_rules, steps_run_through_every_seat_and_round_the_categories)
{
    const int32_t last_team = get_team_count(2) - 1;
    ASSERT_GE(last_team, 1);
    seat_team(2, last_team, 20, 21);
    seat_team(0, 0, 2, 3);
    const int32_t last_slot = 1;

    t_career_record_cursor cursor{2, last_team, last_slot};
    ASSERT_TRUE(step_career_record_cursor(cursor, 1));
    EXPECT_EQ(cursor.category, 0);
    EXPECT_EQ(cursor.team, 0);
    EXPECT_EQ(cursor.slot, 0);

    ASSERT_TRUE(step_career_record_cursor(cursor, -1));
    EXPECT_EQ(cursor.category, 2);
    EXPECT_EQ(cursor.team, last_team);
    EXPECT_EQ(cursor.slot, last_slot);

    cursor = {0, 0, 0};
    ASSERT_TRUE(step_career_record_cursor(cursor, 1));
    EXPECT_EQ(cursor.team, 0);
    EXPECT_EQ(cursor.slot, 1);
}

TEST_F(career_records_rules, teams_without_drivers_are_passed_both_ways)
{
    seat_team(0, 0, 2, 3);
    empty_team(0, 1);
    empty_team(0, 2);
    seat_team(0, 3, 4, EMPTY_SEAT);
    t_career_record_cursor cursor{0, 0, 1};
    ASSERT_TRUE(step_career_record_cursor(cursor, 1));
    EXPECT_EQ(cursor.category, 0);
    EXPECT_EQ(cursor.team, 3);
    EXPECT_EQ(cursor.slot, 0);
    ASSERT_TRUE(step_career_record_cursor(cursor, -1));
    EXPECT_EQ(cursor.team, 0);
    EXPECT_EQ(cursor.slot, 1);
}

// With no driver seated anywhere the step comes back after one circuit and changes nothing.
TEST_F(career_records_rules, a_field_without_drivers_ends_the_search)
{
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            empty_team(category, index);
        }
    }
    t_career_record_cursor cursor{1, 2, 0};
    EXPECT_FALSE(step_career_record_cursor(cursor, 1));
    EXPECT_FALSE(step_career_record_cursor(cursor, -1));
    EXPECT_EQ(cursor.category, 1);
    EXPECT_EQ(cursor.team, 2);
}

TEST_F(career_records_rules, values_come_from_the_category_counters_in_screen_order)
{
    t_driver_record& driver = *get_driver(5);
    for (int32_t category = 0; category < DRIVER_CATEGORY_COUNT; ++category) {
        for (int32_t word = 0; word < CATEGORY_STATISTIC_COUNT; ++word) {
            driver.category_statistics[static_cast<std::size_t>(category)][static_cast<std::size_t>(word)] =
                static_cast<int16_t>(10 * (category + 1) + word);
        }
    }
    // Seasons, races, points, wins, podiums, championships: words 4, 2, 6, 0, 3, 8.
    constexpr int32_t WORDS[CAREER_RECORD_ROWS] = {4, 2, 6, 0, 3, 8};
    for (int32_t row = 0; row < CAREER_RECORD_ROWS; ++row) {
        EXPECT_EQ(get_career_record_value(driver, 1, row), 20 + WORDS[row]) << row;
        EXPECT_EQ(get_career_record_value(driver, CAREER_RECORD_TOTAL_COLUMN, row), 60 + 3 * WORDS[row])
            << row;
    }
}

}  // namespace
