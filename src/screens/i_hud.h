// The head-up display's per-player messages, driving-aid icons and suggested gear.
//
// Only the least of it is here yet: what the race hands over is stored for the HUD drawing to
// come.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

inline constexpr int32_t HUD_TEXT_CAPACITY = 128;  // bytes, with the terminator

struct t_hud_message {
    char text[HUD_TEXT_CAPACITY];
    float seconds;  // left to show
};

// The start lights: three lights come on one by one before the start, then go.
enum t_hud_race_state : int32_t {
    HUD_RACE_STATE_LIGHTS_OFF = 0,
    HUD_RACE_STATE_FIRST_LIGHT = 1,
    HUD_RACE_STATE_SECOND_LIGHT = 2,
    HUD_RACE_STATE_THIRD_LIGHT = 3,
    HUD_RACE_STATE_GO = 4,
};

void set_hud_race_state(int32_t state);
int32_t get_hud_race_state();
bool is_hud_start_go();

// Stores message 1 for the player whose camera views the entity (player 0 when the entity is
// null or no player views it). Longer texts are cut.
void set_player_hud_text(t_entity* entity, const char* text, float seconds);
const t_hud_message& get_player_hud_message(int32_t player);

// The driving-aid icons (race messages) and the gear to use for the coming corner, per player.
inline constexpr int32_t RACE_MESSAGE_TYPE_COUNT = 30;
inline constexpr int32_t SUGGESTED_GEAR_SHOWN = 2;  // display state of a freshly suggested gear

struct t_hud_driving_aids {
    int32_t race_message;          // 0 to 29, -1 before the first
    int32_t race_message_visible;  // 0 or 1
    float race_message_time;       // seconds left to show the icon
    int32_t suggested_gear;
    int32_t suggested_gear_state;  // 0 hidden; SUGGESTED_GEAR_SHOWN once a gear is suggested
    float suggested_gear_timer;    // seconds since the gear was suggested
};

inline constexpr float RACE_MESSAGE_DISPLAY_TIME = 10.0f;  // seconds

// Shows race message `type` to the player; ignored for a player id without a player and while a
// replay plays. A type outside 0 to 29 is fatal.
void show_race_message(int32_t type, int32_t player);
void set_race_message_visible(int32_t player, int32_t visible);
void show_suggested_gear(int32_t gear, int32_t player);
// Player ids outside 0 and 1 read player 0's.
const t_hud_driving_aids& get_hud_driving_aids(int32_t player);
// Both players' icons and gears back to nothing shown.
void reset_hud_driving_aids();

// The low-fuel warning for a player's running car: with fuel simulation on, the fuel left lasts
// fewer than three laps at the car's consumption and, unless `any_laps_left`, at least three laps
// of the race remain.
bool is_low_fuel_warning_due(t_entity* car, bool any_laps_left);

// The HUD's panel pictures of a session, its screen and its per-race graphics. Still to come:
// the race steps call these, and they hold nothing yet.
void load_hud_graphics();
void free_hud_graphics();
void show_hud_screen();
void free_hud();
