// The team manager: between seasons, while the transfer window is open, each human player's
// contract offers one at a time (the team, its manager, the offer's message and the team's
// record), to accept one or run its test session; during a season the player's own manager, whose
// face follows the season so far, with what the manager has to say.
#pragma once

#include <cstdint>

inline constexpr int32_t TEAM_MANAGER_SCREEN_NUMBER = 21;
// Draws of an offer's message before the screen settles for one that repeats a neighbour's.
inline constexpr int32_t OFFER_MESSAGE_TRIES = 8;

void create_team_manager_screen();

// The picture name of a manager's mood (0 happy, 1 normal, 2 mad); any other mood is fatal.
const char* get_manager_mood_picture(int32_t mood);
// One offer on or back in a ring of `count` offers.
int32_t step_offer_index(int32_t index, int32_t step, int32_t count);

// Draws a message with `draw` until it differs from both neighbours' (null for none), at most
// OFFER_MESSAGE_TRIES times; the last draw stands when none differs.
using t_offer_message_draw = const char16_t* (*)(int32_t player, int32_t offer);
const char16_t* pick_offer_message(int32_t player, int32_t offer, const char16_t* previous,
                                   const char16_t* next, t_offer_message_draw draw);

// The screen's state, for the tests.
int32_t get_team_manager_player();
int32_t get_team_manager_offer();
const char16_t* get_team_manager_message_text();
