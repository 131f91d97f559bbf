// The team and car screen: each human player picks a team, and so a car, from the three
// categories; a team still locked shows how it is won. The same screen announces a newly
// unlocked team over the career hub.
#pragma once

#include <cstdint>

#include "screens/s_team_pick.h"

inline constexpr int32_t TEAM_SCREEN_NUMBER = 38;
inline constexpr int32_t TEAM_RATING_BARS = 4;

void create_team_screen();

// What the screen shows, for the tests.
t_team_pick get_team_screen_pick(int32_t player);
int32_t is_team_screen_player_selected(int32_t player);
int32_t is_team_screen_announcing();
