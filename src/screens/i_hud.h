// The head-up display's per-player messages.
//
// Only the least of it is here yet: the messages are stored for the HUD drawing to come.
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

// The HUD's panel pictures of a session, its screen and its per-race graphics. Still to come:
// the race steps call these, and they hold nothing yet.
void load_hud_graphics();
void free_hud_graphics();
void show_hud_screen();
void free_hud();
