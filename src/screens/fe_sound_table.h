// The game's sound-effect table: every sound and music piece by id with its file, rate and kind,
// and the loading of the whole table into the sound manager's samples at start-up. A sound's id
// is also its sample's index in the sound manager.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t SOUND_EFFECT_COUNT = 317;
// The sample table has room for ids 0 to 318: 0 is never a sound.
inline constexpr int32_t SOUND_SAMPLE_TABLE_SIZE = 319;
inline constexpr const char* SOUND_FOLDER = "sounds";

enum t_sound_file_kind : int32_t {
    SOUND_FILE_WAV = 1,
    SOUND_FILE_SPEECH_CLIP = 2,    // ".adp"
    SOUND_FILE_SPEECH_FOLDER = 3,  // ".adp", the group's own row
    SOUND_FILE_MUSIC = 4,          // ".sgt"
};

// Ids of the table that the game names.
enum t_sound_effect_id : int32_t {
    SOUND_UI_ACCEPT = 1,
    SOUND_UI_BACK = 2,
    SOUND_UI_DISABLED = 3,
    SOUND_UI_NAVIGATE = 4,
    SOUND_UI_SWOOSH = 5,
    SOUND_FIRST_SPEECH = 92,
    SOUND_LAST_SPEECH = 305,
    SOUND_MUSIC_INGAME_FIRST = 306,
    SOUND_MUSIC_INGAME_LAST = 312,
    SOUND_MUSIC_FRONT_FIRST = 313,
    SOUND_MUSIC_FRONT_LAST = 314,
    SOUND_MUSIC_FINISH_FIRST = 315,
    SOUND_MUSIC_FINISH_LAST = 317,
};

struct t_sound_effect_row {
    int32_t id;
    int32_t localised;    // 1: the name holds one %s for the language folder
    const char* name;     // file stem under "sounds", backslashes between folders
    int32_t sample_rate;  // samples per second
    int32_t kind;         // t_sound_file_kind
};

int32_t get_sound_effect_count();
// Null for an id outside the table.
const t_sound_effect_row* find_sound_effect(int32_t id);
// 0 for an id outside the table.
int32_t get_sound_effect_rate(int32_t id);

// The language folder of the localised names for a language index; "english" for any index
// without a folder of its own.
const char* get_sound_language_folder(int32_t language_index);
// The file a row names: "sounds\<stem>.<extension>", localised through the folder given.
std::string get_sound_effect_path(const t_sound_effect_row& row, const char* language_folder);

// Makes the sample table and loads every row whose file is there for the current language. A
// missing file is passed over; a wav that is there but cannot be read whole is fatal
// ("Unable to load sound effect: %s").
void load_sound_effects();

// Reads one wav of the table into the sample of that id at the row's rate. The chunks are walked
// within the file's length; false when the file cannot be opened, has no data chunk inside it, or
// cannot be read.
bool load_wav_sound_effect(int32_t id, const char* path, int32_t sample_rate);
