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
