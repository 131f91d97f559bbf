// Save files: the automatic save of options and progress, championship saves, replays and car
// set-ups, each in a slot folder under savedata. Every kind but the replay is a bit-pack stream
// of game-state blocks behind a size word and the format word; a replay is the replay record.
// A save is written whole or not at all, and a load either takes the whole file or changes
// nothing.
#pragma once

#include <cstdint>
#include <span>

enum t_save_type : int32_t {
    SAVE_TYPE_NONE = 0,
    SAVE_TYPE_AUTOSAVE = 1,
    SAVE_TYPE_CHAMPIONSHIP = 2,
    SAVE_TYPE_REPLAY = 3,
    SAVE_TYPE_SETUP = 4,
    SAVE_TYPE_COUNT = 5,
};

inline constexpr int32_t SAVE_SLOT_COUNT = 5;        // files of each numbered type
inline constexpr int32_t SAVE_FILE_HEAD_BYTES = 24;  // the size word and the stream head
inline constexpr int32_t SAVE_PATH_CAPACITY = 64;
inline constexpr int32_t SAVE_NAME_LENGTH = 64;  // characters of a player's name in a description

// What the save screens show of a slot: the content of its "header" file.
struct t_save_description {
    int32_t game_type;
    int32_t human_player_count;
    int32_t track_index;
    int32_t championship_race;   // the race of the season in a career, else 0
    int32_t category_counts[2];  // per player: the driver's summed category counters
    int32_t team_ids[2];
    char16_t player_names[2][SAVE_NAME_LENGTH];
};
static_assert(sizeof(t_save_description) == 288);

// The slot folder ("savedata\\champ1") and the data file's name ("champ1").
void make_save_path(int32_t save_type, int32_t slot, std::span<char> destination);
void make_save_file_name(int32_t save_type, int32_t slot, std::span<char> destination);
// Builds both names into the module's path buffers; 1 when the data file exists.
int32_t make_save_file_names(int32_t card, int32_t unit, int32_t save_type, int32_t slot);
const char* get_save_folder_path();
const char* get_save_data_file_name();

// Data file, description file and icon of a save of the type, in whole kilobytes.
int32_t get_save_size_kilobytes(int32_t save_type);
// The bytes of the type's data file.
int32_t get_save_file_bytes(int32_t save_type);
// The save's title in 8-bit characters; title_length receives the length of its first part.
void get_save_title(std::span<char> destination, int32_t save_type, int32_t slot, int32_t* title_length);

// 1 when the slot's description was read into the description record.
int32_t load_save_description(int32_t card, int32_t unit, int32_t save_type, int32_t slot);
const t_save_description& get_save_description();
// 1 on success. A failed write leaves the slot's old files as they were.
int32_t write_save(int32_t card, int32_t unit, int32_t save_type, int32_t slot);
// 1 when the file was taken; otherwise the game state is as it was.
int32_t load_save(int32_t card, int32_t unit, int32_t save_type, int32_t slot);
// 1 when the automatic save was found and loaded.
int32_t load_autosave_at_start(int32_t card, int32_t unit);
// The data file's time stamp; the file must exist.
void get_save_file_time(int32_t card, int32_t unit, int32_t save_type, int32_t slot, int32_t* hour,
                        int32_t* minute, int32_t* second, int32_t* day, int32_t* month, int32_t* year);
// The label of a card slot, "(NUMBER)" the card + 1.
const char16_t* get_memory_card_slot_text(int32_t card, int32_t index);
// The icon file sizes, once at start-up.
void measure_save_icons();
