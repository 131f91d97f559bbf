// The track's driving hints: for each corner of the racing line, a suggested-gear trigger a
// braking distance before it, and a start-line message; written as tagged text, all tracks into
// the one triggers file the game reads.
#pragma once

#include <string>
#include <vector>

#include "tracks/track_racing_line.h"

struct t_corner_trigger {
    float interpolant;  // 0 to 1 along the racing line
    int gear;           // 2 to 5
    float radius;       // metres, the corner's tightest
};

// Corners are runs of the line tighter than 200 m radius; each gives one trigger, placed ahead
// of the corner by the distance to brake from the straight's speed, with the gear for the speed
// the corner's tightest radius allows. Flat-out bends give none.
std::vector<t_corner_trigger> find_corner_triggers(const t_racing_line& line);

// The triggers of one track as tagged text records (no closing END).
std::string make_track_triggers(const t_racing_line& line, const std::string& track_id);
