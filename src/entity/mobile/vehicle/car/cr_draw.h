// What the race view reads and writes of a car when it draws it: the car's lamps, its brake-light
// intensity, and which views drew it at which detail level. The car class fills the lamps from its
// "HEADLIGHTS" and "BRAKELIGHTS" parts; the race view fills the view mask and the levels.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

inline constexpr int32_t CAR_LAMP_CAPACITY = 4;    // of each kind
inline constexpr int32_t CAR_VIEW_SLOT_COUNT = 4;  // two players x screen and mirror

// One lamp in the car's own frame; the colour components are 0..1.
struct t_car_lamp {
    t_vector3 offset;     // metres from the car's origin
    t_vector3 direction;  // unit, the way the lamp shines
    float red;
    float green;
    float blue;
};

struct t_car_draw_state {
    int32_t headlight_count;  // lit headlights; 0 while they are off
    std::array<t_car_lamp, CAR_LAMP_CAPACITY> headlights;
    int32_t brake_light_count;
    std::array<t_car_lamp, CAR_LAMP_CAPACITY> brake_lights;
    float brake_light_intensity;  // 0..1
    uint32_t view_mask;           // bit player x 2 + slot: the view drew the car this frame
    std::array<int32_t, CAR_VIEW_SLOT_COUNT> view_detail_level;
};

// The state of a car entity; null for any other entity. Zero until the car fills it.
t_car_draw_state* get_car_draw_state(t_entity* car);
// Zeroes the state of every car (at the start of each session).
void clear_car_draw_states();
