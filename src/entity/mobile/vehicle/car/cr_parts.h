// A car's moving 3D parts: found by name in its body and cockpit instances when the car is
// created, posed from the car's attributes on every rendered frame.
#pragma once

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_3d_object;

inline constexpr float EXHAUST_FRAME_RATE = 30.0f;        // flash frames per second
inline constexpr float WHEEL_BLUR_RPM = 120.0f;           // above this the blurred wheel shows
inline constexpr float NEEDLE_SWEEP_DEGREES = 225.0f;     // rev counter and speedometer
inline constexpr float HELMET_TILT_DEGREES = -3.0f;       // per unit of each motion value
inline constexpr float STEERING_WHEEL_LOCK = 1.6580628f;  // radians at full lock (95 degrees)

// At creation: the light lists and the part tables of the body and cockpit instances.
void build_car_light_lists(t_entity* car);
void find_car_body_parts(t_entity* car);
void find_car_cockpit_parts(t_entity* car);
// With the car: every part table and light node.
void release_car_parts(t_entity* car);

// Poses the parts of the given instances (either may be null) from the car's attributes.
void place_car_parts(t_entity* car, t_3d_object* body, t_3d_object* cockpit);
// The class's place operation: the body parts, then the body takes the car's attitude.
void place_car(t_entity* car);
// The class's register-for-drawing operation: the car's row in the race view's draw table.
void register_car_for_drawing(t_entity* car);
// The cockpit of the car that a player's camera views, posed and added to the render list.
void draw_car_cockpit(t_entity* player);

// The hub offsets (metres in the car's frame) of wheel 0 to 3: the first "HUB_*" part's offset,
// or, where the body has none, from the car's dimensions and tyre radius.
t_vector3 get_car_hub_offset(t_entity* car, int32_t wheel);
