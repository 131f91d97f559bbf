// The track's driving hints: for each corner of the racing line, the corner's icon and a
// suggested gear a braking distance before it and the icon cleared where the corner ends, and a
// start-line message; written as tagged text, all tracks into the one triggers file the game
// reads.
#pragma once

#include <string>
#include <vector>

#include "tracks/track_racing_line.h"

// The corner icons of the head-up display: type = (bend x 2 + turning right) x 3 + class.
enum t_corner_bend : int { BEND_HAIRPIN = 0, BEND_TIGHT, BEND_MEDIUM, BEND_FAST, BEND_CHICANE };
enum t_corner_class : int { CORNER_BRAKE_HARD = 0, CORNER_LIFT = 1, CORNER_BRAKE = 2 };
constexpr int corner_icon(int bend, bool right, int corner_class)
{
    return (bend * 2 + (right ? 1 : 0)) * 3 + corner_class;
}

struct t_corner_trigger {
    float interpolant;  // 0 to 1 along the racing line
    int gear;           // 2 to 5
    float radius;       // metres, the corner's tightest
    float exit;         // 0 to 1 along the racing line, where the corner ends
    int icon;           // the corner icon; -1 for the second bend of a chicane, shown with the first
};

// Corners are runs of the line tighter than 200 m radius; each gives one trigger, placed ahead
// of the corner by the distance to brake from the straight's speed, with the gear for the speed
// the corner's tightest radius allows. Flat-out bends give none. The icon shows which way the
// corner turns, how far (a bend that turns back within a short run is a chicane) and whether
// it wants hard braking (second gear), braking (third) or a lift.
std::vector<t_corner_trigger> find_corner_triggers(const t_racing_line& line);

// The triggers of one track as tagged text records (no closing END).
std::string make_track_triggers(const t_racing_line& line, const std::string& track_id);
