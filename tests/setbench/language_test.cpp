#include "sb_files.h"
#include "sb_language.h"
#include "sb_string_ids.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(language_value, stored_numbers_select_their_language)
{
    const std::pair<long, std::optional<t_language>> cases[] = {
        {9, LANGUAGE_ENGLISH},     {2057, LANGUAGE_ENGLISH},    {11273, LANGUAGE_ENGLISH},
        {1031, LANGUAGE_GERMAN},   {5127, LANGUAGE_GERMAN},     {2058, LANGUAGE_SPANISH},
        {20490, LANGUAGE_SPANISH}, {3084, LANGUAGE_FRENCH},     {16, LANGUAGE_ITALIAN},
        {2064, LANGUAGE_ITALIAN},  {1046, LANGUAGE_PORTUGUESE}, {2070, LANGUAGE_PORTUGUESE},
        {12297, std::nullopt},     {6151, std::nullopt},        {3088, std::nullopt},
        {19, std::nullopt},        {0, std::nullopt},           {-9, std::nullopt},
    };
    for (auto [value, language] : cases)
        EXPECT_EQ(language_from_value(value), language) << value;
    for (int index = 0; index < LANGUAGE_COUNT; ++index)
        EXPECT_EQ(language_from_value(language_value(static_cast<t_language>(index))), index);
}

TEST(language_value, an_unknown_value_keeps_the_language_and_a_missing_one_asks_the_user_locale)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("Halvoran/Korvanta/registry.ini");
    EXPECT_EQ(read_language_setting(file, LANGUAGE_ITALIAN), user_default_language());

    QString error;
    ASSERT_TRUE(write_stored_value(file, LANGUAGE_VALUE_NAME, 1031, error)) << error.toStdString();
    EXPECT_EQ(read_language_setting(file, LANGUAGE_ITALIAN), LANGUAGE_GERMAN);
    ASSERT_TRUE(write_stored_value(file, LANGUAGE_VALUE_NAME, 19, error));
    EXPECT_EQ(read_language_setting(file, LANGUAGE_ITALIAN), LANGUAGE_ITALIAN);
}

TEST(language_value, rewriting_keeps_the_other_lines)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("registry.ini");
    QString error;
    ASSERT_TRUE(save_file_atomically(file, "Volume=80\nLanguage=9\n# note\nPlayer=Ann\n", error));
    ASSERT_TRUE(write_stored_value(file, LANGUAGE_VALUE_NAME, 12, error));
    EXPECT_EQ(read_small_file(file).value(), "Volume=80\nLanguage=12\n# note\nPlayer=Ann\n");
    EXPECT_EQ(read_stored_value(file, "Volume"), 80);
    EXPECT_EQ(read_stored_value(file, "Missing"), std::nullopt);
}

TEST(label_tables, parse_ids_comments_and_line_breaks)
{
    t_string_table table = parse_string_table("# comment\n103\tDisplay\n166\tOne\\nTwo\r\nnot a line\n\n");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(lookup_string(table, 103), "Display");
    EXPECT_EQ(lookup_string(table, 166), "One\nTwo");
    EXPECT_EQ(lookup_string(table, 104), "") << "a missing id looks up as empty text";
}

// Every shipped table must say everything the program shows, in its own words.
TEST(label_tables, every_language_has_every_label)
{
    const QString folder = QStringLiteral(KVR_SOURCE_DIR "/content/setbench");
    const t_string_table english = load_string_table(folder, LANGUAGE_ENGLISH);
    const int required[] = {STR_DISPLAY_TAB,
                            STR_ADAPTER_LABEL,
                            STR_RESOLUTION_LABEL,
                            STR_PLAY_BUTTON,
                            STR_AUDIO_TAB,
                            STR_SOUND_DEVICE_LABEL,
                            STR_DETAIL_TAB,
                            STR_TEXTURES_ITEM,
                            STR_EFFECTS_ITEM,
                            STR_MODEL_DETAIL_GROUP,
                            STR_VISUAL_RANGE_GROUP,
                            STR_LANGUAGE_TAB,
                            STR_SHEET_CAPTION,
                            STR_LOW,
                            STR_MEDIUM,
                            STR_HIGH,
                            STR_SAVE_FAILED,
                            STR_CONTROLS_CAPTION,
                            STR_FIRST_ACTION + 13};
    for (int id : required)
        EXPECT_FALSE(lookup_string(english, id).isEmpty()) << id;
    for (int index = 1; index < LANGUAGE_COUNT; ++index) {
        const t_string_table table = load_string_table(folder, static_cast<t_language>(index));
        std::vector<int> ids, english_ids;
        for (const auto& [id, text] : table) {
            ids.push_back(id);
            EXPECT_FALSE(text.trimmed().isEmpty()) << index << " " << id;
            EXPECT_EQ(text.count(QLatin1Char('%')), lookup_string(english, id).count(QLatin1Char('%')))
                << "placeholders of " << id << " in language " << index;
        }
        for (const auto& entry : english)
            english_ids.push_back(entry.first);
        EXPECT_EQ(ids, english_ids) << "language " << index;
        EXPECT_NE(lookup_string(table, STR_DISPLAY_TAB), lookup_string(english, STR_DISPLAY_TAB));
        EXPECT_NE(lookup_string(table, STR_LOW), lookup_string(english, STR_LOW));
    }
}
