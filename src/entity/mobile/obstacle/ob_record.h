// The obstacle record, shared by the obstacle class's modules and seen by no other module.
#pragma once

#include <cstdint>

#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/obstacle/ob_funcs.h"

struct t_3d_object;
struct t_track_object_instance;

struct t_obstacle {
    t_mobile_record mobile;      // the body it borrowed, if any, is the mobile physics object
    uint8_t collided;            // INT_TYPE_COLLIDED: a car touched it since it was last put back
    uint8_t visible;             // INT_TYPE_VISIBLE
    float update_timer;          // seconds to the next put-back test
    float initial_interpolant;   // laps, where it was placed
    float interpolant;           // laps, where it is now
    t_vector3 initial_position;  // metres, height 0
    int32_t initial_line;
    int32_t shape;                          // INT_TYPE_OBJECT_3D_SHAPE
    t_entity_links obstacle;                // LIST_TYPE_OBSTACLE, under the race entity
    t_3d_object* instance;                  // PTR_TYPE_OBJECT_3D_INSTANCE: the track's instance that draws it
    t_track_object_instance* track_object;  // PTR_TYPE_TRACK_MOVEABLE_OBJECT
};

t_obstacle& obstacle_record(t_entity* obstacle);

void register_obstacle_float_accessors();
void register_obstacle_int_accessors();
void register_obstacle_ptr_accessors();
void register_obstacle_list_accessors();
void update_obstacle(t_entity* obstacle);
