// The camera record, shared by the camera's modules and seen by no other module.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/mb_funcs.h"

struct t_3d_scene_camera;
struct t_elevation_cache;

enum t_camera_flag : uint8_t {
    CAMERA_FLAG_CAR_RELATIVE = 0x01,     // activated in a sub-type from 10 to 33
    CAMERA_FLAG_DIRECTOR = 0x02,         // INT_TYPE_CAMERA_DIRECTOR_MODE
    CAMERA_FLAG_SHAKE = 0x04,            // from the scene camera's first switch
    CAMERA_FLAG_TRACKING_SPRING = 0x08,  // from its second switch
    CAMERA_FLAG_VIEWPORT = 0x10,         // a viewport has been assigned
};
inline constexpr int32_t CAMERA_FRAMING_SHIFT = 5;  // bits 5 to 7: the TV framing kind
inline constexpr uint8_t CAMERA_FRAMING_MASK = 0xE0;

inline constexpr int32_t SCENE_CAMERA_PARAMETER_COUNT = 5;

// What the TV and flyby views take from a track scene camera or the player-count table.
struct t_scene_camera_block {
    float value;
    t_vector3 offset;
    std::array<float, SCENE_CAMERA_PARAMETER_COUNT> parameters;  // a to e of the scene camera
    float fov_lower_limit;                                       // degrees
    float framing_width;                                         // metres either side of a lone target
};

struct t_camera_links {
    t_entity_links camera;         // LIST_TYPE_CAMERA, under the world
    t_entity_links viewing;        // LIST_TYPE_CAMERA_VIEWING, under the entity looked at
    t_entity_links player_camera;  // LIST_TYPE_PLAYER_CAMERA
    t_entity_links player_mirror;  // LIST_TYPE_PLAYER_MIRROR
};

struct t_camera_viewport {
    float x_start;  // fractions of the screen
    float y_start;
    float x_size;
    float y_size;
    float x_view_percentage;
    float y_view_percentage;
};

struct t_camera_record {
    t_mobile_record mobile;
    int32_t viewing_mode;
    int32_t shape;  // 3D object "CAMERA"
    uint8_t flags;  // t_camera_flag and the framing kind
    uint8_t director_min_coverage;
    uint8_t trigger_setup_line_follow;
    uint8_t scene_camera_kind;
    uint8_t aspect_ratio;  // 1 for the widescreen projection
    t_scene_camera_block block;
    std::array<t_chase_parameters, CHASE_PARAMETER_SETS> chase_sets;  // by car category
    t_chase_working chase;
    float fov;                   // degrees
    float scene_fov;             // degrees, of the TV and flyby views
    float tracking_delay_timer;  // seconds with the current TV camera
    float zoom_delay_timer;
    t_camera_viewport viewport;
    float animation_timer;  // seconds in the current mode
    float tracking_damping;
    float tracking_mass;
    float tracking_moe;
    float plan_height;  // metres
    float plan_speed;
    float zoom_damping;
    float zoom_mass;
    float zoom_moe;
    float zoom_speed;
    int32_t pit_entry_type;  // the sub-type saved for the pit lane; CAMERA_NOTHING_SAVED when none
    t_vector3 focus_offset;
    t_vector3 tracking_velocity;
    t_vector3 focus_position;
    const t_3d_scene_camera* scene_camera;
    t_camera_links links;
    t_elevation_cache* elevation_cache;  // owned
};

t_camera_record& camera_record(t_entity* camera);

int32_t get_camera_framing_kind(const t_camera_record& record);
void set_camera_framing_kind(t_camera_record& record, int32_t kind);

// Copies a scene camera's position, kind, parameters and switches into the block; nothing
// without a scene camera.
void copy_scene_camera_parameters(t_entity* camera);
