// The team manager's messages: the variants of a message file, the name mark, previews and the
// choice of the expectation and offer messages.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/c_teammsg.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/translat.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// A message file as the game reads it: UTF-16LE with its byte-order mark.
void write_message_file(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    write_test_file("language/tman_en.dat", bytes);
    close_team_manager_file();
}

constexpr const char16_t* TEST_MESSAGES = u"// a comment\r\n"
                                          u":TEAMMSG_EXPECTATION_HIGH\r\n"
                                          u":HAPPY Well done (NAME).\r\n"
                                          u":SATISFIED One (NAME) and (NAME).\r\n"
                                          u":SATISFIED Two (NAME).\r\n"
                                          u":SATISFIED Three.\r\n"
                                          u":TEAMMSG_RACE_RESULT_WIN\r\n"
                                          u":HAPPY You won.\r\n"
                                          u":END\r\n";

class team_messages_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("team_messages");
        copy_built_folders({"data", "language"});
        set_championship_loader(load_championship_database);
        load_built_databases();
        set_language(0);
        get_game_random_state() = 7;
    }
    void TearDown() override
    {
        close_team_manager_file();
        forget_championship_record();
        free_language_texts();
        free_built_databases();
        set_championship_loader(nullptr);
        remove_test_folder(folder);
    }

    t_test_folder folder;
};

}  // namespace

TEST_F(team_messages_test, a_stored_pick_repeats_its_variant_and_the_name_fills_every_mark)
{
    write_message_file(TEST_MESSAGES);
    int32_t pick = -1;
    const std::u16string first =
        get_team_manager_message(0, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED, &pick, u"Ana");
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 3);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(
            get_team_manager_message(0, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED, &pick, u"Ana"),
            first);
    }
    pick = 0;
    EXPECT_EQ(std::u16string(get_team_manager_message(1, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED,
                                                      &pick, nullptr)),
              std::u16string(u"One ") + get_language_text(TXT_PLAYER) + u" and " +
                  get_language_text(TXT_PLAYER) + u".");
    // A name holding the mark is put in once; an overlong one is cut at the slot's end.
    EXPECT_EQ(std::u16string(get_team_manager_message(1, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED,
                                                      &pick, u"(NAME)")),
              u"One (NAME) and (NAME).");
    const std::u16string long_name(3000, u'x');
    const std::u16string cut = get_team_manager_message(1, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED,
                                                        &pick, long_name.c_str());
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(TEAM_MESSAGE_TEXT_CAPACITY - 1));
    // A pick beyond the variants, or a mood without any, gives an empty text.
    pick = 7;
    EXPECT_EQ(std::u16string(get_team_manager_message(1, TEAMMSG_EXPECTATION_HIGH, MANAGER_MOOD_SATISFIED,
                                                      &pick, nullptr)),
              u"");
    EXPECT_EQ(std::u16string(get_team_manager_message(1, TEAMMSG_RACE_RESULT_WIN, MANAGER_MOOD_FRUSTRATED,
                                                      nullptr, nullptr)),
              u"");
    EXPECT_EQ(std::u16string(
                  get_team_manager_message(1, TEAMMSG_RACE_RESULT_WIN, MANAGER_MOOD_HAPPY, nullptr, nullptr)),
              u"You won.");
}

TEST_F(team_messages_test, a_missing_file_leaves_the_slot_and_a_bad_tag_is_fatal)
{
    write_message_file(TEST_MESSAGES);
    const std::u16string before = get_team_manager_text(2, TEAMMSG_EXPECTATION_HIGH);
    fs::remove("language/tman_en.dat");
    close_team_manager_file();
    EXPECT_EQ(std::u16string(get_team_manager_text(2, TEAMMSG_RACE_RESULT_WIN)), before);
    write_message_file(
        u":TEAMMSG_RACE_RESULT_WIN\r\n:HAPPY x\r\n:TEAMMSG_NO_SUCH_MESSAGE\r\n:HAPPY y\r\n:END\r\n");
    EXPECT_DEATH(get_team_manager_text(0, TEAMMSG_EXPECTATION_LOW), "can't find team manager message");
}

TEST_F(team_messages_test, track_previews_and_expectations_follow_their_tables)
{
    const struct {
        int32_t track;
        int32_t message;
    } previews[] = {{0, 28}, {6, 29}, {2, 30},  {1, 31}, {5, 32},  {3, 33},  {7, 34},
                    {4, 35}, {8, 36}, {11, 37}, {9, 38}, {10, 39}, {12, -1}, {-1, -1}};
    for (const auto& p : previews) {
        EXPECT_EQ(track_preview_message(p.track), p.message) << p.track;
    }
    // The team's last best position against its category's drivers picks the expectation.
    write_message_file(u":TEAMMSG_EXPECTATION_HIGH\r\n:SATISFIED high\r\n"
                       u":TEAMMSG_EXPECTATION_MEDIUM\r\n:SATISFIED medium\r\n"
                       u":TEAMMSG_EXPECTATION_LOW\r\n:SATISFIED low\r\n"
                       u":TEAMMSG_CONTRACTS_WELCOMES_PLAYER_TO_TEAM\r\n:SATISFIED welcome\r\n:END\r\n");
    t_team_record* team = get_team(2, 0);
    t_driver_record* driver = get_team_driver(team, 0);
    set_player_driver(0, get_driver_index(driver));
    const int32_t drivers = get_category_driver_count(2);
    ASSERT_GT(drivers, 6);
    const struct {
        int32_t best_position;
        const char16_t* text;
    } cases[] = {
        {0, u"high"}, {(drivers + 2) / 3, u"medium"}, {drivers * 2 / 3 - 1, u"medium"}, {drivers, u"low"}};
    for (const auto& c : cases) {
        team->best_final_position = static_cast<uint8_t>(c.best_position);
        EXPECT_EQ(std::u16string(get_season_start_message(0, 1)), c.text) << c.best_position;
    }
    EXPECT_EQ(std::u16string(get_season_start_message(0, 0)), u"welcome");
    EXPECT_EQ(get_season_start_message(0, 2), nullptr);
}

TEST_F(team_messages_test, a_preview_is_given_once_and_offers_pick_their_message)
{
    set_player_driver(0, 0);
    start_career();
    const int32_t track = get_current_track_index();
    ASSERT_GE(track, 0);
    EXPECT_NE(get_pending_team_manager_message(0, 0), nullptr);
    EXPECT_EQ(get_player_track_flag(0, track), 1);
    EXPECT_EQ(get_pending_team_manager_message(0, 0), nullptr);
    EXPECT_EQ(get_pending_team_manager_message(0, 1), nullptr);
    // The preview flags outlive the season: a track raced before can come back wet.
    new_season();
    EXPECT_EQ(get_player_track_flag(0, track), 1);

    make_transfer_offers();
    ASSERT_EQ(build_player_offers(0), 2);
    EXPECT_EQ(choose_offer_message(0, 0), TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM);
    EXPECT_NE(get_offer_message(0, 0), nullptr);
    EXPECT_EQ(choose_offer_message(0, 5), NO_TEAM_MESSAGE);
    end_career();
}

TEST_F(team_messages_test, every_shipped_language_has_every_message_in_every_mood)
{
    for (const int32_t language : {0, 1, 2, 3, 4, 5, 9}) {
        set_language(language);
        close_team_manager_file();
        for (int32_t message = 0; message < TEAM_MESSAGE_COUNT; ++message) {
            for (int32_t mood = MANAGER_MOOD_HAPPY; mood <= MANAGER_MOOD_FRUSTRATED; ++mood) {
                const std::u16string text = get_team_manager_message(0, message, mood, nullptr, u"Ana");
                EXPECT_GT(text.size(), 8u) << language << " " << message << " " << mood;
                EXPECT_EQ(text.find(u"(NAME)"), std::u16string::npos) << language << " " << message;
            }
        }
        // The offer of a seat has several wordings.
        std::u16string seen[3];
        for (int32_t variant = 0; variant < 3; ++variant) {
            int32_t pick = variant;
            seen[variant] = get_team_manager_message(0, TEAMMSG_CONTRACTS_OFFER_DRIVER_A_PLACE_ON_TEAM,
                                                     MANAGER_MOOD_SATISFIED, &pick, u"Ana");
        }
        EXPECT_NE(seen[0], seen[1]) << language;
        EXPECT_NE(seen[1], seen[2]) << language;
        EXPECT_NE(seen[0], seen[2]) << language;
    }
    close_team_manager_file();
}
