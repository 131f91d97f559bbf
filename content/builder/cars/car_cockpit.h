// The view from the driver's seat: dashboard, dials with their needles, rev lights, steering
// wheel, the driver's arms and gloves, and the inside of the glasshouse.
#pragma once

#include <array>

#include "cars/car_design.h"
#include "cars/car_mesh.h"

inline constexpr int REV_LIGHTS = 12;

struct t_cockpit_textures {
    uint16_t body;
    uint16_t dash;
    uint16_t tacho;
    uint16_t speedo;
};

struct t_cockpit_parts {
    t_mesh interior;        // in the car's frame
    t_mesh steering_wheel;  // about steering_at, in its own plane
    t_vec3 steering_at;
    t_mesh tacho_needle, speedo_needle;  // about their dial centres
    t_vec3 tacho_at, speedo_at;
    std::array<t_mesh, REV_LIGHTS> rev_light;  // about rev_light_at
    std::array<t_vec3, REV_LIGHTS> rev_light_at;
    std::array<t_mesh, 2> arm, wrist;  // left, right; about arm_at / wrist_at
    std::array<t_vec3, 2> arm_at, wrist_at;
};

t_cockpit_parts build_cockpit_parts(const t_car_design& design, const t_cockpit_textures& textures);
