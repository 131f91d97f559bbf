// What a computer driver sees of the cars around it: the nearest car ahead or behind on the
// track, the car running alongside, distances and closing times along the line, the lateral
// overlap of two cars, the free lanes between the cars ahead and the one to pass through, and the
// car it must react to now. Cars are walked along the race's car list, leader first: ahead through
// the predecessors, behind through the successors, each wrapping round the list once.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"

struct t_track_data;

enum t_nearest_car_search : int32_t {
    NEAREST_CAR_AHEAD = 0,
    NEAREST_CAR_BEHIND = 1,
};

// What find_car_obstacle found, in its order of preference.
enum t_car_obstacle_type : int32_t {
    CAR_OBSTACLE_NONE = 0,
    CAR_OBSTACLE_AHEAD = 1,            // the nearest car ahead
    CAR_OBSTACLE_BLOCKING = 2,         // the car the lane choice has to pass
    CAR_OBSTACLE_ALONGSIDE_AHEAD = 3,  // alongside, found by the search ahead
    CAR_OBSTACLE_ALONGSIDE_BEHIND = 4,
    CAR_OBSTACLE_BEHIND = 5,  // the nearest car behind
    CAR_OBSTACLE_TYPE_COUNT = 6,
};

// A car's size along and across the track, from its length and width by the angle between its
// axis and the track direction (metres).
struct t_car_extent {
    float along;
    float across;
};
t_car_extent get_car_track_extent(t_entity* car);

// The first other car on the track (its total offset within half the road at its own vertex);
// none after a whole round of the list. Another search type is fatal.
t_entity* find_nearest_car(t_entity* car, int32_t search_type);

struct t_alongside_search {
    t_entity* alongside;       // the nearest car beside this one on the ground, or none
    float alongside_distance;  // metres squared on the ground
    t_entity* next;            // the first car beyond this one's length along the track
    float next_gap;            // metres along the line to it
};
// Walks as find_nearest_car does, past the cars in the pit states 1, 3, 6 and 7. Another search
// type is fatal.
t_alongside_search find_nearest_car_alongside(t_entity* car, int32_t search_type);

// Metres from a forward to b along the line, wrapping at the start line.
float get_track_distance_to_car(t_entity* a, t_entity* b);
// 1 and the seconds a needs to reach b's tail; 0 and the largest float when it does not close in.
int32_t compute_closing_time(t_entity* a, t_entity* b, float& time_out);

inline constexpr int32_t FREE_LANE_CAPACITY = 8;

// A lateral interval of the road, as total offsets (metres from the centre line, positive to the
// left); low < high.
struct t_lane {
    float low;
    float high;
};

struct t_free_lanes {
    t_entity* blocking;  // the car to pass, or none
    float closing_time;  // seconds to reach it
    int32_t cars_near;   // cars looked at within 100 m ahead
    int32_t lane_count;
    std::array<t_lane, FREE_LANE_CAPACITY> lanes;  // from low to high
};
t_free_lanes find_free_lanes(const t_track_data& line, t_entity* car);

struct t_lane_choice {
    t_free_lanes lanes;
    t_lane lane;  // (0, 0) when none fits
    bool found;
};
// The free lane wide enough for the car beside the blocking car that lies nearest to the car's
// own offset; sets INT_TYPE_CURRENT_GAP to the lane's number from 1, or 0 when none fits.
t_lane_choice choose_overtaking_lane(const t_track_data& line, t_entity* car);

struct t_car_obstacle {
    t_entity* other;
    int32_t type;  // t_car_obstacle_type
    t_lane_choice lane;
    float ahead_gap;   // metres along the line to the nearest car ahead, or the largest float
    float behind_gap;  // metres from the nearest car behind, or the largest float
    // The reacting car's own extent as the searches measured it, when they did.
    bool own_extent_known;
    t_car_extent own_extent;
};
// The car to react to and why; type CAR_OBSTACLE_NONE and no car when there is none.
t_car_obstacle find_car_obstacle(const t_track_data& line, t_entity* car);

// For a car b less than 5 m ahead of a that stands more than 45 degrees off the track, 1 and the
// overlap (metres) of the two cars' lateral places; 0 when b is aligned, further, or clear.
int32_t get_lateral_overlap(t_entity* a, t_entity* b, float& out);
// The lateral move (metres) that takes the car into the lane with room for margin; a lane no
// wider than the margin gives the lateral overlap with the other car instead. 1 when found.
int32_t get_lane_clearance(t_entity* car, t_entity* other, const t_lane& lane, float margin, float& out);
