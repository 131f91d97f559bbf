// The standings screen: the points table of one category, after a race as a step of the screen
// path and from the career hub as a view.
#pragma once

#include <cstdint>

inline constexpr int32_t CHAMP_SCREEN_NUMBER = 11;

void create_champ_screen();

// What the screen shows, for the tests.
int32_t get_champ_category();
int32_t get_champ_first_row();
int32_t get_champ_row_count();
