// The named system colours (opaque ARGB), set when the device is started.
#pragma once

#include <cstdint>

enum t_system_colour : int32_t {
    COL_BLACK = 0,
    COL_BLUE,
    COL_GREEN,
    COL_CYAN,
    COL_RED,
    COL_MAGENTA,
    COL_YELLOW,
    COL_WHITE,
    COL_SKY_BLUE,
    COL_SLATE_GREY,
    COL_FOREST_GREEN,
    COL_ULTRAMARINE,
    COL_SEABLUE,
    COL_AQUAMARINE,
    COL_GOLD,
    COL_LIGHT_GREY,
    COL_LIGHT_RED,
    COL_DARK_RED,
    COL_DARK_GREEN,
    COL_DARK_BLUE,
    COL_MEDIUM_BLUE,
    COL_MEDIUM_RED,
    COL_SANDY_BROWN,
    COL_AMBER,
    COL_WAYPOINT_ROUTE,
    COL_RED_FORCE,
    COL_BLUE_FORCE,
    NUM_SYS_COLOURS
};

extern uint32_t system_colours[NUM_SYS_COLOURS];

void init_system_colours();
// The colour's name ("COL_GOLD"); null outside the table.
const char* get_system_colour_name(int32_t colour);
