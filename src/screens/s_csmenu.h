// The car set-up pages: one button per page of the set-up editor, which opens on the chosen page
// for the player the set-up hub was opened for.
#pragma once

#include <cstdint>

inline constexpr int32_t CSMENU_SCREEN_NUMBER = 6;

void create_csmenu_screen();
// What choosing a page button does: the editor opens on that page (0 to 4); any other is fatal.
void choose_car_setup_page(int32_t page);
