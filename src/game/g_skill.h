// The skill level and the parts of the full simulation that it switches on.
#pragma once

#include <cstdint>

#include "game/g_bitpack.h"

enum t_skill_level : int32_t {
    SKILL_LEVEL_EASY = 0,
    SKILL_LEVEL_NORMAL = 1,
    SKILL_LEVEL_HARD = 2,
    SKILL_LEVEL_EXTREME = 3,
};

// Simulation options 0 to 8; only the full-simulation option is ever on (extreme, not time trial).
inline constexpr int32_t SIMULATION_OPTION_COUNT = 9;
inline constexpr int32_t SIMULATION_OPTION_FULL = 6;

void set_skill_level(int32_t level);
// Normal in time trials and challenges whatever is stored, else the stored level.
int32_t get_skill_level();
// The text type of the level's name; any other level is fatal.
int32_t get_skill_level_text(int32_t level);
// Whether the driving line is drawn for the human player.
int32_t racing_line_visible();
int32_t get_simulation_option_state(int32_t option);
// The extreme level is offered once a player has won the top category at normal or hard.
void unlock_extreme_skill();
int32_t is_extreme_skill_enabled();
// Restores the unlock from a loaded automatic save; changes nothing else.
void set_extreme_skill_enabled(int32_t enabled);

// The level as one 32-bit value; without a buffer only the size (4). A loaded level outside 0..3
// is not taken: the unpacker returns -1.
int32_t pack_skill_level(t_bit_pack_buffer* buffer);
int32_t unpack_skill_level(t_bit_pack_buffer* buffer);
