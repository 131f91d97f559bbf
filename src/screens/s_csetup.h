// The car set-up editor: one human player's set-up on five pages of value bars (general
// settings, gears and three suspension pages). Left and Right change the highlighted value, with
// key repeat; the bar shows the value, the team's stored value and the item's range, and a help
// text and an icon describe the highlighted item.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

struct t_car_setup;

inline constexpr int32_t CAR_SETUP_SCREEN_NUMBER = 4;
inline constexpr int32_t CAR_SETUP_PAGE_COUNT = 5;
inline constexpr int32_t CAR_SETUP_FIRST_PAGE_BUTTON = 200;  // page buttons are 200 to 204

enum t_car_setup_page : int32_t {
    CAR_SETUP_PAGE_GENERAL = 0,
    CAR_SETUP_PAGE_GEARS = 1,
    CAR_SETUP_PAGE_SUSPENSION_1 = 2,
    CAR_SETUP_PAGE_SUSPENSION_2 = 3,
    CAR_SETUP_PAGE_SUSPENSION_3 = 4,
};

// Key repeat: a held key steps at once, then once the timer has run from -0.5 s past 0.05 s, then
// each time it passes 0.05 s again.
inline constexpr float SETUP_REPEAT_START = -0.5f;  // seconds
inline constexpr float SETUP_REPEAT_PERIOD = 0.05f;

void create_car_setup_screen();
// Opens the editor for player 0 or 1 on a page.
void show_car_setup_screen(int32_t player, int32_t page, int32_t value);
t_ui_object* get_car_setup_screen();
// The set-up the editor has open (null while it has none).
t_car_setup* get_edited_car_setup();

// One step of the item down (direction -1) or up (+1) within its range; the forward gears keep
// their order, each ratio staying between its neighbours'. Types outside 0 to 51 do nothing.
void step_car_setup_item(t_car_setup& setup, int32_t type, int32_t direction);
// One held event of a stepping key: whether it steps now, and the timer moved on by the frame.
bool advance_setup_repeat(float& timer, float frame_seconds);
// The help text of an item (0 for the brake pads, which no page shows); any other type outside
// the table is fatal.
int32_t get_car_setup_help_text(int32_t type);
