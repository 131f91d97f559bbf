// The keyboard set-up: the nine digital actions of one player, each with the name of the key
// bound to it. Choosing a row waits for a key and binds it to that action.
#pragma once

#include <cstdint>

inline constexpr int32_t KBCTRL_SCREEN_NUMBER = 13;
inline constexpr int32_t KEY_CODE_UNBOUND = 1;  // shows as "???"

void create_kbctrl_screen();
// Shows the screen for player 0 or 1.
void open_keyboard_setup(int32_t player);

// The text a keyboard code shows as; the named keys in the current language.
const char16_t* get_key_name(int32_t key_code);

// Binds the key to the player's action (0 to 8), taking it from every other action of either
// player that holds it, and marks the game data changed. The Windows keys are refused: false,
// and nothing changes.
bool assign_keyboard_key(int32_t player, int32_t action, int32_t key_code);

// Waits for the key of an action (the press of its row); another action plays the error sound.
void begin_keyboard_capture(int32_t action);
// The key pressed while waiting: bound and the wait ended (true), or, for the Windows keys or
// with no wait, nothing (false).
bool take_keyboard_capture_key(int32_t key_code);
// Whether the screen is waiting for a key.
bool is_keyboard_capture_active();
