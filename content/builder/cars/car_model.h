// The meshes of a car at one detail level: the lofted body with its glasshouse, wings, mirrors
// and lamps, and the moving parts that the game poses by name (wheels, hubs, suspension, helmet,
// brake lights, headlights, exhaust flames).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cars/car_design.h"
#include "cars/car_mesh.h"

// Texture indexes of the database the meshes go into.
struct t_car_texture_ids {
    uint16_t body;
    uint16_t helmet;
    uint16_t tyre;
    uint16_t tyre_moving;
    uint16_t rim;
    uint16_t rim_moving;
};

// The body texture's layout: the right side unrolled in v from 0 (top centre line) to
// LIVERY_SIDE_V (bottom centre line), u from the back (0) to the front (1); the left side below
// it with u from the front to the back, so that both read the right way round; then a band of
// colour swatches and the rear wing's panel.
inline constexpr float LIVERY_SIDE_V = 0.44f;
inline constexpr float LIVERY_BAND_V = 0.88f;
inline constexpr float LIVERY_SWATCH_V = 0.94f;
inline constexpr float LIVERY_WING_U = 0.4f;  // the wing panel starts here
enum t_livery_swatch { SWATCH_PAINT, SWATCH_SECOND, SWATCH_THIRD, SWATCH_INTERIOR, SWATCH_COUNT };
t_vec2 livery_swatch_uv(t_livery_swatch swatch);

inline constexpr int CAR_DETAIL_LEVELS = 3;
inline constexpr int CAR_WHEELS = 4;  // front left, front right, back left, back right
inline constexpr int EXHAUST_FRAMES = 4;

struct t_car_parts {
    t_mesh body;
    std::array<t_mesh, CAR_WHEELS> wheel_static, wheel_moving, hub;  // about the wheel centre
    std::array<t_mesh, CAR_WHEELS> suspension;                       // about the inner pivot
    std::array<t_vec3, CAR_WHEELS> suspension_pivot;
    std::array<t_mesh, 2> suspension_support;  // front left, front right
    t_mesh helmet;                             // about helmet_at
    t_vec3 helmet_at;
    t_mesh brake_lights_on, brake_lights_off;          // in the car's frame
    std::array<t_mesh, 2> headlight;                   // about the lamp centres
    std::array<t_vec3, 2> headlight_at, taillight_at;  // left, right
    std::array<t_mesh, EXHAUST_FRAMES> exhaust_flame;  // right side, about exhaust_at
    std::array<t_vec3, 2> exhaust_at;                  // left, right
    bool has_suspension;
};

t_vec3 car_wheel_centre(const t_car_design& design, int wheel);
float car_wheel_radius(const t_car_design& design, int wheel);
// The length the game rolls a suspension arm over: inboard from the wheel centre (negative for
// the left wheels).
float car_suspension_arm_length(int wheel);

// level 0 is the most detailed.
t_car_parts build_car_parts(const t_car_design& design, int level, const t_car_texture_ids& textures);

// The parts of the body where the livery painter must leave room: the cockpit opening of an
// open car or the cabin of a closed one, as (back u, front u), and the side band (t from, t to)
// where the shoulder lies.
struct t_livery_layout {
    float body_back_z, body_front_z;
    float cockpit_back_u, cockpit_front_u;  // 0 0 when none
    float shoulder_t;                       // ring fraction of the shoulder line
    float sill_t;                           // ring fraction where the side turns under
    std::array<float, 2> wheel_u;           // front and back axle
};
t_livery_layout car_livery_layout(const t_car_design& design);
