// The button configuration: per player the pad buttons of the actions 2 to 8 (accelerate to
// emotions) for the player's controller type, each stepped with left and right through the
// buttons. The screen cannot be left while one button serves two actions of a player.
#pragma once

#include <cstdint>

inline constexpr int32_t BUTCFG_SCREEN_NUMBER = 2;
inline constexpr int32_t BUTCFG_FIRST_ACTION = 2;
inline constexpr int32_t BUTCFG_LAST_ACTION = 8;
inline constexpr int32_t BUTCFG_ROWS = BUTCFG_LAST_ACTION - BUTCFG_FIRST_ACTION + 1;

// Also makes the language screen, which shares its pictures.
void create_butcfg_screen();

// The text a bound pad code shows as; a code that is no pad button is fatal.
const char16_t* get_butcfg_key_text(int32_t code);
// Steps the player's action on to the next (step 1) or previous (-1) button.
void step_butcfg_binding(int32_t player, int32_t action, int32_t step);
// Whether another of the player's actions shown here has the same button.
bool is_butcfg_binding_conflicting(int32_t player, int32_t action);
// The first player (0 or 1) with conflicting bindings, or -1.
int32_t find_butcfg_conflict();
