#include "graphics/device/system_colours.h"

uint32_t system_colours[NUM_SYS_COLOURS];

namespace {

struct t_named_colour {
    const char* name;
    uint32_t argb;
};

constexpr t_named_colour NAMED_COLOURS[NUM_SYS_COLOURS] = {
    {"COL_BLACK", 0xFF000000},          {"COL_BLUE", 0xFF0000FF},         {"COL_GREEN", 0xFF00FF00},
    {"COL_CYAN", 0xFF00FFFF},           {"COL_RED", 0xFFFF0000},          {"COL_MAGENTA", 0xFFFF00FF},
    {"COL_YELLOW", 0xFFFFFF00},         {"COL_WHITE", 0xFFFFFFFF},        {"COL_SKY_BLUE", 0xFF87CEEB},
    {"COL_SLATE_GREY", 0xFF708090},     {"COL_FOREST_GREEN", 0xFF228B22}, {"COL_ULTRAMARINE", 0xFF12008F},
    {"COL_SEABLUE", 0xFF5A82BE},        {"COL_AQUAMARINE", 0xFF7FFFD4},   {"COL_GOLD", 0xFFFFD700},
    {"COL_LIGHT_GREY", 0xFFC8C8C8},     {"COL_LIGHT_RED", 0xFFFF9696},    {"COL_DARK_RED", 0xFF960000},
    {"COL_DARK_GREEN", 0xFF009600},     {"COL_DARK_BLUE", 0xFF000064},    {"COL_MEDIUM_BLUE", 0xFF323296},
    {"COL_MEDIUM_RED", 0xFFFF3232},     {"COL_SANDY_BROWN", 0xFFF4A460},  {"COL_AMBER", 0xFFFF8000},
    {"COL_WAYPOINT_ROUTE", 0xFF1F0088}, {"COL_RED_FORCE", 0xFFE01B00},    {"COL_BLUE_FORCE", 0xFF2956FF},
};

}  // namespace

void init_system_colours()
{
    for (int32_t i = 0; i < NUM_SYS_COLOURS; ++i) {
        system_colours[i] = NAMED_COLOURS[i].argb;
    }
}

const char* get_system_colour_name(int32_t colour)
{
    return colour >= 0 && colour < NUM_SYS_COLOURS ? NAMED_COLOURS[colour].name : nullptr;
}
