#include "screens/fe_sound_table.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>

#include "game/g_options.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/streamed.h"

namespace {

constexpr int32_t RATE_22K = 22050;
constexpr int32_t RATE_11K = 11025;
constexpr int32_t RATE_AMBIENT = 6000;
constexpr int32_t RATE_MUSIC = 44100;
constexpr int32_t RIFF_HEADER_SIZE = 12;  // "RIFF", size, "WAVE"
constexpr int32_t CHUNK_HEADER_SIZE = 8;
constexpr std::size_t NAME_SIZE = 40;

// The sounds of ids 1 to 91: the front end's, the race's effects and the engines.
struct t_fixed_row {
    const char* name;
    int32_t sample_rate;
};

constexpr t_fixed_row FIXED_ROWS[] = {
    {"UI\\UIACCEPT", RATE_22K},        {"UI\\UIBACK", RATE_22K},        {"UI\\UIDIS", RATE_22K},
    {"UI\\UINAV", RATE_22K},           {"UI\\UISWOOSH", RATE_22K},      {"COLLIDE\\SCRAPE1", RATE_22K},
    {"COLLIDE\\SCRAPE2", RATE_22K},    {"COLLIDE\\SCRAPE3", RATE_22K},  {"COLLIDE\\LIGHT1", RATE_22K},
    {"COLLIDE\\LIGHT2", RATE_22K},     {"COLLIDE\\LIGHT3", RATE_22K},   {"COLLIDE\\HEAVY1", RATE_22K},
    {"COLLIDE\\HEAVY2", RATE_22K},     {"COLLIDE\\HEAVY3", RATE_22K},   {"MISC\\GEAR_IN", RATE_22K},
    {"MISC\\GEAR_OUT", RATE_22K},      {"MISC\\GEAR_MIS", RATE_22K},    {"MISC\\WASTE1_1", RATE_22K},
    {"MISC\\WASTE1_2", RATE_22K},      {"MISC\\WASTE2_1", RATE_22K},    {"MISC\\WASTE2_2", RATE_22K},
    {"MISC\\EX_POP1", RATE_22K},       {"MISC\\EX_POP2", RATE_22K},     {"MISC\\EX_POP3", RATE_22K},
    {"MISC\\EX_POP4", RATE_22K},       {"MISC\\EX_POP5", RATE_22K},     {"MISC\\TYRETHUD", RATE_22K},
    {"MISC\\RATTLE1", RATE_22K},       {"MISC\\RATTLE2", RATE_22K},     {"MISC\\RATTLE3", RATE_22K},
    {"MISC\\RATTLE4", RATE_22K},       {"MISCLOOP\\WIND", RATE_22K},    {"SURFACES\\TARMAC_I", RATE_11K},
    {"SURFACES\\TARMAC_E", RATE_11K},  {"SURFACES\\KERB_I", RATE_22K},  {"SURFACES\\KERB_E", RATE_22K},
    {"SURFACES\\GRASS_I", RATE_22K},   {"SURFACES\\GRASS_E", RATE_11K}, {"SURFACES\\GRAVEL_I", RATE_22K},
    {"SURFACES\\GRAVEL_E", RATE_22K},  {"SURFACES\\WET_I", RATE_22K},   {"SURFACES\\WET_E", RATE_22K},
    {"SURFACES\\SQUEAK", RATE_22K},    {"SURFACES\\SQUEAL", RATE_22K},  {"SURFACES\\SQUALL", RATE_22K},
    {"MISCLOOP\\CROWD", RATE_AMBIENT}, {"MISCLOOP\\PA1", RATE_AMBIENT}, {"MISCLOOP\\PA2", RATE_AMBIENT},
    {"AUDI\\LMP_B1", RATE_22K},        {"AUDI\\LMP_B2", RATE_22K},      {"AUDI\\LMP_B2D", RATE_22K},
    {"AUDI\\GT_B1", RATE_22K},         {"AUDI\\GT_B2", RATE_22K},       {"AUDI\\GT_B2D", RATE_22K},
    {"BMW\\LMP_B1", RATE_22K},         {"BMW\\LMP_B2", RATE_22K},       {"BMW\\LMP_B2D", RATE_22K},
    {"BMW\\GT_B1", RATE_22K},          {"BMW\\GT_B2", RATE_22K},        {"BMW\\GT_B2D", RATE_22K},
    {"BMW\\GT_GW", RATE_22K},          {"DOME\\LMP_B1", RATE_22K},      {"DOME\\LMP_B2", RATE_22K},
    {"DOME\\LMP_B2D", RATE_22K},       {"LISTER\\GTS_B1", RATE_22K},    {"LISTER\\GTS_B2", RATE_22K},
    {"LISTER\\GTS_B2D", RATE_22K},     {"NOBLE\\GT_B1", RATE_22K},      {"NOBLE\\GT_B2", RATE_22K},
    {"NOBLE\\GT_B2D", RATE_22K},       {"NOBLE\\GT_T1", RATE_22K},      {"PANOZ\\LMP_B1", RATE_22K},
    {"PANOZ\\LMP_B2", RATE_22K},       {"PANOZ\\LMP_B2D", RATE_22K},    {"PANOZ\\GTS_B1", RATE_22K},
    {"PANOZ\\GTS_B2", RATE_22K},       {"PANOZ\\GTS_B2D", RATE_22K},    {"PILBEAM\\LMP_B1", RATE_22K},
    {"PILBEAM\\LMP_B2", RATE_22K},     {"PILBEAM\\LMP_B2D", RATE_22K},  {"QUAIFE\\GT_B1", RATE_22K},
    {"QUAIFE\\GT_B2", RATE_22K},       {"QUAIFE\\GT_B2D", RATE_22K},    {"QUAIFE\\GT_GW", RATE_22K},
    {"SINTURA\\GTS_B1", RATE_22K},     {"SINTURA\\GTS_B2", RATE_22K},   {"SINTURA\\GTS_B2D", RATE_22K},
    {"VEMAC\\GTS_AIR", RATE_22K},      {"VEMAC\\GTS_B1", RATE_22K},     {"VEMAC\\GTS_B2", RATE_22K},
    {"VEMAC\\GTS_B2D", RATE_22K},
};
static_assert(std::size(FIXED_ROWS) == 91);

// A group of speech clips: its folder row, then clips NN, MM = 01 upward, in this order of NN.
struct t_speech_run {
    int32_t number;  // NN
    int32_t clips;
};
struct t_speech_group {
    const char* word;
    std::span<const t_speech_run> runs;
};

constexpr t_speech_run PRACTICE_RUNS[] = {
    {1, 4},  {2, 4},  {3, 4},  {4, 4},  {5, 4},  {6, 4},  {7, 4},  {8, 4},  {9, 4},  {10, 4},
    {11, 4}, {12, 4}, {13, 4}, {14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 2}, {20, 2},
    {21, 4}, {23, 4}, {22, 4}, {24, 4}, {26, 4}, {25, 4}, {27, 4}, {29, 4}, {28, 4}, {30, 4},
};
constexpr t_speech_run QUALIFYING_RUNS[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
constexpr t_speech_run RACE_RUNS[] = {
    {1, 4}, {2, 4},  {3, 4},  {4, 4},  {5, 4},  {6, 4},  {7, 4},  {8, 4},
    {9, 4}, {10, 4}, {11, 4}, {12, 2}, {13, 2}, {14, 2}, {15, 4},
};
constexpr t_speech_run TEST_RUNS[] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}};
constexpr t_speech_group SPEECH_GROUPS[] = {
    {"prtl", PRACTICE_RUNS},
    {"qual", QUALIFYING_RUNS},
    {"race", RACE_RUNS},
    {"test", TEST_RUNS},
};

constexpr const char* MUSIC_NAMES[] = {
    "music\\ingame1", "music\\ingame2", "music\\ingame3", "music\\ingame4",
    "music\\ingame5", "music\\ingame6", "music\\ingame7", "music\\front1",
    "music\\front2",  "music\\finish1", "music\\finish2", "music\\finish3",
};

constexpr const char* LANGUAGE_FOLDERS[] = {"english", "english", "french", "german", "italian", "spanish"};

struct t_sound_table {
    std::array<t_sound_effect_row, SOUND_EFFECT_COUNT> rows;
    std::array<std::array<char, NAME_SIZE>, SOUND_EFFECT_COUNT> names;  // the generated speech names
};

t_sound_table build_table()
{
    t_sound_table table{};
    int32_t n = 0;
    auto add = [&](int32_t localised, const char* name, int32_t rate, int32_t kind) {
        table.rows[static_cast<std::size_t>(n)] = {n + 1, localised, name, rate, kind};
        ++n;
    };
    for (const t_fixed_row& row : FIXED_ROWS) {
        add(0, row.name, row.sample_rate, SOUND_FILE_WAV);
    }
    for (const t_speech_group& group : SPEECH_GROUPS) {
        char* folder = table.names[static_cast<std::size_t>(n)].data();
        std::snprintf(folder, NAME_SIZE, "pcr\\%%s\\%s", group.word);
        add(1, folder, RATE_11K, SOUND_FILE_SPEECH_FOLDER);
        for (const t_speech_run& run : group.runs) {
            for (int32_t clip = 1; clip <= run.clips; ++clip) {
                char* name = table.names[static_cast<std::size_t>(n)].data();
                std::snprintf(name, NAME_SIZE, "pcr\\%%s\\%s\\%02d%s%02d", group.word, run.number, group.word,
                              clip);
                add(1, name, RATE_11K, SOUND_FILE_SPEECH_CLIP);
            }
        }
    }
    for (const char* name : MUSIC_NAMES) {
        add(0, name, RATE_MUSIC, SOUND_FILE_MUSIC);
    }
    if (n != SOUND_EFFECT_COUNT) {
        fatal_error("FE_SOUNDS: sound table holds %d rows", n);
    }
    return table;
}

const t_sound_table& sound_table()
{
    static const t_sound_table table = build_table();
    return table;
}

bool same_chunk_id(const char* id, const char* wanted)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(id[i])) !=
            std::tolower(static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return true;
}

uint32_t read_u32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t read_u16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The layout a sound table wav may have: 8 or 16 bits, one or two channels. A wav without a
// format chunk before its data is taken as mono 16-bit.
int32_t sample_type_of(uint16_t channels, uint16_t bits)
{
    if (bits == 8) {
        return channels == 2 ? SAMPLE_TYPE_STEREO_8 : SAMPLE_TYPE_MONO_8;
    }
    return channels == 2 ? SAMPLE_TYPE_STEREO_16 : SAMPLE_TYPE_MONO_16;
}

struct t_wav_data {
    uint32_t offset;  // bytes from the file's start
    uint32_t size;
    int32_t sample_type;
};

// Every chunk, its header and its contents, must lie inside the file.
bool find_wav_data(std::FILE* file, uint32_t file_size, t_wav_data& out)
{
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t position = RIFF_HEADER_SIZE;
    if (file_size < RIFF_HEADER_SIZE || safe_fseek(file, RIFF_HEADER_SIZE, SEEK_SET) != 0) {
        return false;
    }
    while (file_size - position >= CHUNK_HEADER_SIZE) {
        uint8_t header[CHUNK_HEADER_SIZE];
        if (safe_fread(header, 1, sizeof header, file) != sizeof header) {
            return false;
        }
        position += CHUNK_HEADER_SIZE;
        const uint32_t size = read_u32(header + 4);
        if (size > file_size - position) {
            return false;
        }
        const char* id = reinterpret_cast<const char*>(header);
        if (same_chunk_id(id, "data")) {
            const uint32_t block = (bits == 8 ? 1u : 2u) * (channels == 2 ? 2u : 1u);
            out = {position, size - size % block, sample_type_of(channels, bits)};
            return out.size > 0;
        }
        if (same_chunk_id(id, "fmt ") && size >= 16) {
            uint8_t format[16];
            if (safe_fread(format, 1, sizeof format, file) != sizeof format) {
                return false;
            }
            channels = read_u16(format + 2);
            bits = read_u16(format + 14);
            if (read_u16(format) != WAV_FORMAT_PCM || (channels != 1 && channels != 2) ||
                (bits != 8 && bits != 16)) {
                return false;
            }
            if (safe_fseek(file, static_cast<long>(position + size), SEEK_SET) != 0) {
                return false;
            }
        } else if (safe_fseek(file, static_cast<long>(size), SEEK_CUR) != 0) {
            return false;
        }
        position += size;
    }
    return false;
}

// The stem under the music folder: the player looks the piece up there.
const char* music_file_name(const std::string& path)
{
    const std::size_t prefix = std::strlen(MUSIC_FOLDER) + 1;
    return path.size() > prefix ? path.c_str() + prefix : path.c_str();
}

void register_music_segment(int32_t id, const std::string& path)
{
    set_sample_file_name(get_sound_sample(id), music_file_name(path));
}

// Speech clips play whole on the second player, read when they are played.
void load_adp_sample(int32_t id, const std::string& path)
{
    set_sound_file_sample(get_sound_sample(id), path.c_str());
}

}  // namespace

int32_t get_sound_effect_count()
{
    return SOUND_EFFECT_COUNT;
}

const t_sound_effect_row* find_sound_effect(int32_t id)
{
    for (const t_sound_effect_row& row : sound_table().rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

int32_t get_sound_effect_rate(int32_t id)
{
    const t_sound_effect_row* row = find_sound_effect(id);
    return row != nullptr ? row->sample_rate : 0;
}

const char* get_sound_language_folder(int32_t language_index)
{
    if (language_index < 0 || language_index >= static_cast<int32_t>(std::size(LANGUAGE_FOLDERS))) {
        return LANGUAGE_FOLDERS[0];
    }
    return LANGUAGE_FOLDERS[language_index];
}

std::string get_sound_effect_path(const t_sound_effect_row& row, const char* language_folder)
{
    char stem[NAME_SIZE + 16];
    if (row.localised != 0) {
        std::snprintf(stem, sizeof stem, row.name, language_folder);
    } else {
        std::snprintf(stem, sizeof stem, "%s", row.name);
    }
    const char* extension = row.kind == SOUND_FILE_MUSIC ? "sgt" : row.kind == SOUND_FILE_WAV ? "wav" : "adp";
    char path[sizeof stem + 16];
    std::snprintf(path, sizeof path, "%s\\%s.%s", SOUND_FOLDER, stem, extension);
    return path;
}

bool load_wav_sound_effect(int32_t id, const char* path, int32_t sample_rate)
{
    t_sound_sample* sample = get_sound_sample(id);
    if (sample == nullptr || file_exists(path) == 0) {
        return false;
    }
    const int32_t file_size = get_file_size(path);
    std::FILE* file = safe_fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    t_wav_data data{};
    bool loaded = file_size > 0 && find_wav_data(file, static_cast<uint32_t>(file_size), data) &&
                  safe_fseek(file, static_cast<long>(data.offset), SEEK_SET) == 0;
    if (loaded) {
        create_sample_buffer(sample, data.sample_type, sample_rate, static_cast<int32_t>(data.size));
        uint8_t* bytes = lock_sample(sample);
        loaded = bytes != nullptr && safe_fread(bytes, 1, data.size, file) == data.size;
        unlock_sample(sample);
        if (!loaded) {
            release_sample(sample);
            sample->data_size = 0;
        }
    }
    safe_fclose(file);
    return loaded;
}

void load_sound_effects()
{
    const char* language = get_sound_language_folder(get_language_index());
    allocate_sound_samples(SOUND_SAMPLE_TABLE_SIZE);
    for (const t_sound_effect_row& row : sound_table().rows) {
        const std::string path = get_sound_effect_path(row, language);
        if (file_exists(path.c_str()) == 0) {
            continue;
        }
        switch (row.kind) {
        case SOUND_FILE_MUSIC:
            register_music_segment(row.id, path);
            break;
        case SOUND_FILE_WAV:
            if (is_sample_loaded(get_sound_sample(row.id)) == 0 &&
                !load_wav_sound_effect(row.id, path.c_str(), row.sample_rate)) {
                fatal_error("Unable to load sound effect: %s", path.c_str());
            }
            break;
        default:
            load_adp_sample(row.id, path);
            break;
        }
    }
}
