// The car-tuning overlay, a development tool: a list of menus and a list of values that edit the
// player car's model values live during a race. Leaving it re-initialises the car model and
// exports every team's car set-up to data\carsetup.new in the set-up database's own format.
// Nothing in the game opens it.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline constexpr int32_t MODIFY_MENU_SCREEN_NUMBER = 202;
inline constexpr int32_t MODIFY_VALUE_SCREEN_NUMBER = 203;
inline constexpr const char* CAR_SETUP_EXPORT_FILE = "data\\carsetup.new";

// Both screens, one button per menu and "Exit", and the value lines. Once, with all screens.
void create_car_tuning_screens();
t_ui_object* get_modify_menu_screen();
t_ui_object* get_modify_value_screen();

// The menu made current, for the player's car: what pressing a menu button does.
void open_modify_menu(int32_t menu);
// The text of value line `line` of the current menu, "name :  value".
const char16_t* get_modify_line_text(int32_t line);

// Writes the set-up each team's cars run, category by category, to data\carsetup.new: the tuned
// car's own for its team, the base set-up for every other.
void write_car_setup_file();
