#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_sound_names.h"
#include "game/g_options.h"
#include "platform/sound/streamed.h"
#include "screens/fe_sound_table.h"
#include "screens/game_sound_fixture.h"

namespace {

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The data files' name of a row: its first folder and its file stem, joined by "_".
std::string data_name(const t_sound_effect_row& row)
{
    const std::string name = row.name;
    return upper(name.substr(0, name.find('\\')) + "_" + name.substr(name.rfind('\\') + 1));
}

std::string lower_path(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

}  // namespace

TEST(sound_table, rows_follow_the_ids_and_match_the_data_files_names)
{
    ASSERT_EQ(get_sound_effect_count(), SOUND_EFFECT_COUNT);
    for (int32_t id = 1; id <= SOUND_EFFECT_COUNT; ++id) {
        const t_sound_effect_row* row = find_sound_effect(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(data_name(*row), sound_sample_names[static_cast<std::size_t>(id)]) << id;
    }
    EXPECT_EQ(find_sound_effect(0), nullptr);
    EXPECT_EQ(find_sound_effect(318), nullptr);
    EXPECT_EQ(get_sound_effect_rate(318), 0);
    struct t_case {
        int32_t id;
        const char* path;
        int32_t rate;
        int32_t kind;
    };
    const t_case cases[] = {
        {1, "sounds\\UI\\UIACCEPT.wav", 22050, SOUND_FILE_WAV},
        {33, "sounds\\SURFACES\\TARMAC_I.wav", 11025, SOUND_FILE_WAV},
        {46, "sounds\\MISCLOOP\\CROWD.wav", 6000, SOUND_FILE_WAV},
        {91, "sounds\\VEMAC\\GTS_B2D.wav", 22050, SOUND_FILE_WAV},
        {92, "sounds\\pcr\\german\\prtl.adp", 11025, SOUND_FILE_SPEECH_FOLDER},
        {93, "sounds\\pcr\\german\\prtl\\01prtl01.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {169, "sounds\\pcr\\german\\prtl\\21prtl01.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {173, "sounds\\pcr\\german\\prtl\\23prtl01.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {225, "sounds\\pcr\\german\\qual\\04qual04.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {278, "sounds\\pcr\\german\\race\\15race02.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {305, "sounds\\pcr\\german\\test\\08test03.adp", 11025, SOUND_FILE_SPEECH_CLIP},
        {306, "sounds\\music\\ingame1.sgt", 44100, SOUND_FILE_MUSIC},
        {317, "sounds\\music\\finish3.sgt", 44100, SOUND_FILE_MUSIC},
    };
    for (const t_case& c : cases) {
        const t_sound_effect_row& row = *find_sound_effect(c.id);
        EXPECT_EQ(get_sound_effect_path(row, get_sound_language_folder(3)), c.path) << c.id;
        EXPECT_EQ(row.sample_rate, c.rate) << c.id;
        EXPECT_EQ(row.kind, c.kind) << c.id;
    }
}

TEST(sound_table, language_folders_fall_back_to_english)
{
    const char* expected[] = {"english", "english", "french",  "german",
                              "italian", "spanish", "english", "english"};
    for (int32_t language = 0; language < 8; ++language) {
        EXPECT_STREQ(get_sound_language_folder(language), expected[language]) << language;
    }
    EXPECT_STREQ(get_sound_language_folder(-1), "english");
}

// Every wav and music row is shipped at the lower-case path the loader asks for, at its rate.
TEST(sound_table, shipped_sounds_cover_every_row_at_the_tables_rates)
{
    const std::filesystem::path game = KVR_DIST_DIR;
    for (int32_t id = 1; id <= SOUND_EFFECT_COUNT; ++id) {
        const t_sound_effect_row& row = *find_sound_effect(id);
        if (row.kind != SOUND_FILE_WAV && row.kind != SOUND_FILE_MUSIC) {
            continue;
        }
        const std::filesystem::path path = game / lower_path(get_sound_effect_path(row, "english"));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        t_wav_layout layout{};
        EXPECT_EQ(read_wav_layout(file, static_cast<int32_t>(std::filesystem::file_size(path)), layout),
                  WAV_OK)
            << path;
        std::fclose(file);
        EXPECT_EQ(static_cast<int32_t>(layout.sample_rate), row.sample_rate) << path;
        EXPECT_EQ(layout.channels, row.kind == SOUND_FILE_MUSIC ? 2 : 1) << path;
    }
}

namespace {

std::string u32(uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

class sound_loading_test : public game_sound_fixture {};

}  // namespace

TEST_F(sound_loading_test, wav_chunks_are_walked_inside_the_file)
{
    const std::string good = make_tone_wav(0.1f, 441.0f, 22050);
    // The data chunk's size claims more than the file holds.
    std::string overlong = good;
    overlong.replace(overlong.find("data") + 4, 4, u32(1000000));
    // A chunk before the data whose size runs past the end: the walk must not leave the file.
    const std::string runaway = good.substr(0, 12) + "LIST" + u32(0x7FFFFFF0) + good.substr(12);
    struct t_case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    const t_case cases[] = {
        {"a plain wav", good, true},
        {"a chunk before the format",
         make_wav_bytes(make_tone(0.1f, 441.0f, 0.5f, 22050), 1, 22050, "LIST" + u32(4) + "abcd"), true},
        {"only the header", good.substr(0, 12), false},
        {"cut inside a chunk header", good.substr(0, 16), false},
        {"no data chunk", good.substr(0, good.find("data")), false},
        {"data longer than the file", overlong, false},
        {"a chunk running past the end", runaway, false},
        {"an empty file", "", false},
    };
    for (const t_case& c : cases) {
        write_test_file("case.wav", c.bytes);
        EXPECT_EQ(load_wav_sound_effect(7, "case.wav", 22050), c.loads) << c.what;
        if (c.loads) {
            const t_sound_sample* sample = get_sound_sample(7);
            EXPECT_EQ(sample->data_size, 4410) << c.what;
            EXPECT_EQ(sample->default_frequency, 22050) << c.what;
        }
        release_sample(get_sound_sample(7));
    }
    EXPECT_FALSE(load_wav_sound_effect(7, "no_such.wav", 22050));
}

TEST_F(sound_loading_test, a_garbled_sound_of_the_table_stops_the_game_with_its_name)
{
    write_test_file("sounds/misc/gear_in.wav", make_tone_wav(0.1f, 441.0f, 22050).substr(0, 40));
    EXPECT_DEATH(load_sound_effects(), "Unable to load sound effect: sounds.MISC.GEAR_IN.wav");
}

namespace {

class localised_loading_test : public game_sound_fixture {
protected:
    std::vector<std::pair<std::string, std::string>> files() const override
    {
        return {{"sounds/misc/tyrethud.wav", make_tone_wav(0.2f, 100.0f, 22050)},
                {"sounds/miscloop/crowd.wav", make_tone_wav(0.5f, 300.0f, 6000)},
                {"sounds/pcr/english/race/01race01.adp", make_tone_wav(0.2f, 300.0f, 11025)},
                {"sounds/music/front2.sgt", make_tone_wav(0.2f, 300.0f, 44100)}};
    }
};

}  // namespace

TEST_F(localised_loading_test, each_kind_of_row_becomes_its_sample)
{
    EXPECT_EQ(is_sample_loaded(get_sound_sample(27)), 1) << "a wav is loaded whole";
    EXPECT_EQ(get_sound_sample(27)->data_size, 8820);
    EXPECT_EQ(get_sound_sample(46)->default_frequency, 6000) << "at the table's rate";
    EXPECT_EQ(is_sample_loaded(get_sound_sample(28)), 0) << "a missing file is passed over";
    EXPECT_STREQ(get_sound_sample(227)->file_name, "sounds\\pcr\\english\\race\\01race01.adp");
    EXPECT_STREQ(get_sound_sample(314)->file_name, "front2.sgt") << "named under the music folder";
    EXPECT_EQ(play_music_file(get_sound_sample(314), 1.0f), 1);
}
