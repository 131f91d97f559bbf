// The car's messages: a collision (message 1), which becomes a graded report to the drivers
// involved (message 9), and the notice of a changed race state (message 3), which drives the pit
// announcements and the player's pit panel.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

inline constexpr int32_t PIT_LINE_CAPACITY = 128;  // characters of a pit announcement, with the end
inline constexpr float PIT_LINE_SECONDS = 5.0f;

// The collision report's kinds: between two cars by the two impact values, or with a wall.
enum t_collision_kind : int32_t {
    COLLISION_KIND_LIGHT_TOUCH = 1,
    COLLISION_KIND_GLANCING = 2,
    COLLISION_KIND_HARD_ON_SOFT = 3,
    COLLISION_KIND_HEAD_ON = 4,
    COLLISION_KIND_HARD_ON_MEDIUM = 5,
    COLLISION_KIND_MEDIUM = 6,
    COLLISION_KIND_WALL_SCRAPE = 7,
    COLLISION_KIND_WALL_HIT = 8,
};

// Installs the handlers of messages 1 and 3 on the car class.
void register_car_messages();

// The console variables of the collision bands (strengths 0.1 to 100), for the game's start-up.
void register_car_collision_console_variables();

// The band 1 to 6 of a collision strength; a wall hit's severity 0 to 6.
int32_t get_collision_band(float strength);
int32_t get_wall_collision_severity(float strength);
// The kind of a collision between two cars from the car's impact value a and the other's b.
int32_t get_car_collision_kind(float a, float b);

// Writes "<text> <driver> (<team>)" into out, cut to PIT_LINE_CAPACITY - 1 characters.
void format_pit_line(char16_t (&out)[PIT_LINE_CAPACITY], const char16_t* text, const char16_t* driver,
                     const char16_t* team);
