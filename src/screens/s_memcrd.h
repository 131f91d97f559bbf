// The save and load screens. Every save and load of the game goes through the file screen: which
// of the five files of a save type to use, with the details of the highlighted one. The words are
// those of a memory card; here the card is the savedata folder. The automatic save of progress
// starts here too, without a screen.
#pragma once

#include <cstdint>

inline constexpr int32_t MEMCARD_FILE_SCREEN_NUMBER = 23;

enum t_memcard_direction : int32_t {
    MEMCARD_OPERATION_SAVE = 0,
    MEMCARD_OPERATION_LOAD = 1,
};

// The types of the save files (savedata's folders), as the save files number them.
enum t_memcard_file_type : int32_t {
    MEMCARD_FILE_AUTOSAVE = 1,
    MEMCARD_FILE_CHAMPIONSHIP = 2,
    MEMCARD_FILE_REPLAY = 3,
    MEMCARD_FILE_CAR_SETUP = 4,
};

void create_memory_card_screen();

// Opens the file screen to save (operation 0) or load (1) a save type; the active screen is
// where the screen returns to. During a race the screen goes on top of the stack at once.
void start_memory_card_screen(int32_t operation, int32_t file_type);
// Writes the automatic save at once, without the screen; the active screen stays. A failed
// write says so in a popup and leaves the game data marked as unsaved.
void start_memory_card_autosave();

// What a file button reads: "(n) " and the file's save time, or the used or empty text.
void make_memory_card_file_label(int32_t file, char16_t* destination, int32_t capacity);
// Chooses a file as its button does.
void choose_memory_card_file(int32_t file);
// Leaves the screens for the screen that opened them.
void return_from_memory_card_screen();

// The operation, for the tests.
int32_t get_memory_card_direction();
int32_t get_memory_card_file_type();
int32_t get_memory_card_retry();
int32_t is_memory_card_autosave();
struct t_ui_object;
t_ui_object* get_memory_card_return_screen();
