// The top of the computer drivers' control, stepped with the race: the catch-up value of every
// computer-driven car, by how far it is from the human players of its category and the skill
// level; the players' own catch-up each frame; and the AI drag log of the game.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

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

// The driver emotion indicator, a marker over the drivers near the car: those just ahead and
// behind while a human takes part, else the nearer of them and the car's own.
void update_driver_emotion_indicator(t_entity* car);
// The marker over the other car's driver as seen from the car, when the two are within 100 m.
void draw_driver_emotion_indicator(t_entity* car, t_entity* other);
// Installs the indicator into the car's frame steps; at start-up.
void install_driver_emotion_indicator();
