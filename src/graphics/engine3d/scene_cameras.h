// The scene cameras of a 3D object database: their fields, and an animated camera evaluated at
// a time (the track's TV and fly-by cameras).
#pragma once

#include <cstdint>

#include "graphics/objects/object_records.h"
#include "platform/maths/maths_matrix.h"

enum t_camera_channel : int32_t {
    CAMERA_CHANNEL_X = 0,
    CAMERA_CHANNEL_Y,
    CAMERA_CHANNEL_Z,
    CAMERA_CHANNEL_HEADING,
    CAMERA_CHANNEL_PITCH,
    CAMERA_CHANNEL_ROLL,
    CAMERA_CHANNEL_FIELD_OF_VIEW,
};

// A channel's in- and out-tangent are kept as one third of each control's offset; this slope
// stands for a tangent of no time.
inline constexpr float CAMERA_VERTICAL_SLOPE = 5729578.0f;

// The camera's matrix at the time (rows side, up, forward, position) and its field of view.
float get_3d_camera_view(const t_3d_scene_camera& camera, float time, t_matrix& out);
// Channel i's value at the time into the first float of channel i of `out`. Past the last key
// (or at it) the last key is copied whole; a camera without keys gives its static values.
void evaluate_3d_camera_channels(const t_3d_scene_camera& camera, float time, t_3d_camera_key& out);
// The time of the last key; 0 without keys.
float get_3d_camera_animation_length(const t_3d_scene_camera& camera);

float get_3d_camera_position_x(const t_3d_scene_camera& camera);
float get_3d_camera_position_y(const t_3d_scene_camera& camera);
float get_3d_camera_position_z(const t_3d_scene_camera& camera);
float get_3d_camera_parameter_a(const t_3d_scene_camera& camera);
float get_3d_camera_parameter_b(const t_3d_scene_camera& camera);
float get_3d_camera_parameter_c(const t_3d_scene_camera& camera);
float get_3d_camera_parameter_d(const t_3d_scene_camera& camera);
float get_3d_camera_parameter_e(const t_3d_scene_camera& camera);
float get_3d_camera_angle_a(const t_3d_scene_camera& camera);  // radians
float get_3d_camera_angle_b(const t_3d_scene_camera& camera);  // degrees
int32_t get_3d_camera_kind(const t_3d_scene_camera& camera);
uint32_t get_3d_camera_flag_a(const t_3d_scene_camera& camera);
uint32_t get_3d_camera_flag_b(const t_3d_scene_camera& camera);
// The camera's data block; null when it has none.
const uint8_t* get_3d_camera_data(const t_3d_scene_camera& camera);
