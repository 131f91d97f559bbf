#include "graphics/engine3d/camera_animation.h"

#include <array>
#include <cstddef>

namespace {

enum t_camera_channel : int32_t {
    CAMERA_CHANNEL_X = 0,
    CAMERA_CHANNEL_Y = 1,
    CAMERA_CHANNEL_Z = 2,
    CAMERA_CHANNEL_HEADING = 3,
    CAMERA_CHANNEL_PITCH = 4,
    CAMERA_CHANNEL_ROLL = 5,
    CAMERA_CHANNEL_FOV = 6,
};

using t_channel_values = std::array<float, CAMERA_CHANNEL_COUNT>;

// The key whose segment holds the time: the first whose successor starts later, else the last.
t_channel_values channels_at(const t_3d_scene_camera& camera, float time)
{
    if (camera.keys == nullptr || camera.key_count <= 0) {
        return camera.channels;
    }
    int32_t segment = camera.key_count - 1;
    for (int32_t key = 0; key + 1 < camera.key_count; ++key) {
        if (camera.keys[key + 1].time > time) {
            segment = key;
            break;
        }
    }
    t_channel_values values;
    for (std::size_t channel = 0; channel < values.size(); ++channel) {
        values[channel] = camera.keys[segment].channels[channel].value;
    }
    return values;
}

float channel(const t_channel_values& values, t_camera_channel which)
{
    return values[static_cast<std::size_t>(which)];
}

}  // namespace

float get_3d_camera_view(const t_3d_scene_camera& camera, float time, t_matrix& out)
{
    t_channel_values values = channels_at(camera, time);
    t_matrix pitch;
    t_matrix heading;
    t_matrix roll;
    matrix_from_angles(pitch, 0.0f, channel(values, CAMERA_CHANNEL_PITCH), 0.0f);
    matrix_from_angles(heading, channel(values, CAMERA_CHANNEL_HEADING), 0.0f, 0.0f);
    matrix_from_angles(roll, 0.0f, 0.0f, -channel(values, CAMERA_CHANNEL_ROLL));
    t_matrix pitch_heading;
    set_identity_matrix(pitch_heading);
    multiply_rotation_matrices(pitch_heading, pitch, heading);
    set_identity_matrix(out);
    multiply_rotation_matrices(out, pitch_heading, roll);
    set_matrix_row(out, 3,
                   {channel(values, CAMERA_CHANNEL_X), channel(values, CAMERA_CHANNEL_Y),
                    channel(values, CAMERA_CHANNEL_Z)});
    matrix_element(out, 3, 3) = 1.0f;
    return channel(values, CAMERA_CHANNEL_FOV);
}

float get_3d_camera_animation_length(const t_3d_scene_camera& camera)
{
    if (camera.keys == nullptr || camera.key_count <= 0) {
        return 0.0f;
    }
    return camera.keys[camera.key_count - 1].time;
}
