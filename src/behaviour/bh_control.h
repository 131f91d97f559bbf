// The top of the computer drivers' control, stepped with the race: the catch-up value of every
// computer-driven car, by how far it is from the human players of its category and the skill
// level; the players' own catch-up each frame; and the AI drag log of the game.
#pragma once

#include <cstdint>

// Catch-up reaches its full value this far (metres) behind or ahead of the reference.
inline constexpr float CATCHUP_FULL_DISTANCE = 350.0f;

// Each sub-step: FLOAT_TYPE_CATCHUP_VALUE of every computer-driven car, -scale (far ahead of the
// human players of its category, or of its category's leader when none races in it) to +scale
// (far behind). Nothing without human players. A skill level above 3 is fatal.
void control_behaviour();
// The catch-up scale of the session: the skill level's console value, or in a challenge a blend
// of the easy and the hard value by the event's drivers.
float get_catchup_scale();
// Each frame: the human players' cars.
void update_player_catchup();
// Creates the log "logfile\\ai_drag.txt"; after the AI console variables are registered.
void open_ai_drag_log();
