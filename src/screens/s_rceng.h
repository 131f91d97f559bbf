// The race engineer screen: which groups of set-up items (brakes, gears, suspension, wings) the
// player's race engineer may change, each switched with left and right.
#pragma once

#include <cstdint>

inline constexpr int32_t RCENG_SCREEN_NUMBER = 29;
inline constexpr int32_t RCENG_GROUP_BUTTONS = 4;  // groups 1 to 4; group 0 has none

void create_rceng_screen();
// Shows the screen for the race engineer of player 0 or 1.
void open_race_engineer_screen(int32_t player);

// Flips the group (1 to 4) of the edited player's race engineer.
void toggle_race_engineer_group(int32_t group);
