// The player name entry: an on-screen keyboard of 40 keys, worked with the highlight cursor, on
// which each human player types a name on the way into a career, or the holder of a new lap
// record types the record's name. A player name that is a cheat code is taken as the cheat.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t PLAYER_NAME_SCREEN_NUMBER = 26;
inline constexpr int32_t PLAYER_NAME_LENGTH = 10;  // characters
inline constexpr int32_t NAME_KEY_COUNT = 40;
inline constexpr int32_t NAME_KEY_COLUMNS = 8;
inline constexpr float NAME_FIELD_WIDTH = 222.0f;  // layout units of the 640-wide layout

// The four keys after the letters and digits; a letter or digit key's code is its character.
enum t_name_key_code : int32_t {
    NAME_KEY_DOT = 0,
    NAME_KEY_SPACE = 1,
    NAME_KEY_DELETE = 2,
    NAME_KEY_OK = 3,
};

enum t_name_key_result : int32_t {
    NAME_KEY_ADDED,    // the accept sound
    NAME_KEY_REMOVED,  // the back sound, whether or not a character was there to remove
    NAME_KEY_REFUSED,  // the disabled sound: the name is full or would be too wide
    NAME_KEY_FINISHED,
};

struct t_name_entry {
    std::array<char16_t, PLAYER_NAME_LENGTH + 1> text;
    int32_t first_key;  // the next character key replaces the whole name
};

// Whether the name with the addition after it still fits the name field.
using t_name_fits = bool (*)(const char16_t* name, const char16_t* addition);

// One key of the keyboard. A letter goes in lower case after a letter or digit, so that each
// word starts with a capital. Clears the first-key flag.
t_name_key_result type_name_key(t_name_entry& entry, int32_t code, t_name_fits fits);
// The code of the key at a place of the keyboard: A to Z, 0 to 9, then the four special keys.
int32_t get_name_key_code(int32_t index);

void create_player_name_screen();

// The name being typed and who types it, for the tests.
const char16_t* get_player_name_entry();
int32_t get_player_name_editor();
