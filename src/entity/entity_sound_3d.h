// Entity sounds placed relative to the listener (the camera of the view being heard): a plain
// stereo channel gets volume, pan and a Doppler-shifted frequency worked out here; a positional
// channel gets its position and velocity in the listener's frame and the mixer attenuates it.
#pragma once

#include <cstdint>

#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_sound_channel;

inline constexpr float SOUND_SPEED = 340.0f;  // distance units per second
inline constexpr float SOUND_3D_MIN_DISTANCE_DEFAULT = 1.0f;
inline constexpr float SOUND_3D_MIN_DISTANCE_LIMIT = 10000.0f;
inline constexpr float SOUND_3D_MAX_DISTANCE_SCALE = 50.0f;  // of the range
inline constexpr int32_t SOUND_3D_MIN_FREQUENCY = 100;
inline constexpr int32_t SOUND_3D_MAX_FREQUENCY = 100000;

// The minimum distance of every positional channel (console "sound_3d_min_distance").
extern float sound_3d_min_distance;

// The results without a channel: what the two routines below give to theirs.
struct t_sound_3d_stereo {
    float volume;       // effective, 0 to 1
    float pan;          // -1 left to 1 right
    int32_t frequency;  // 0 when no source velocity was given (the frequency is left alone)
};
t_sound_3d_stereo compute_sound_3d_attenuation(const t_matrix& listener, const t_vector3& source,
                                               const t_vector3* listener_velocity,
                                               const t_vector3* source_velocity, int32_t base_frequency,
                                               float volume, float range);

struct t_sound_3d_placement {
    t_vector3 position;  // in the listener's frame: side, up, forward
    t_vector3 velocity;
    float volume;  // effective, 0 to 1
};
t_sound_3d_placement compute_sound_3d_placement(const t_matrix& listener, const t_vector3& source,
                                                const t_vector3* listener_velocity,
                                                const t_vector3* source_velocity, float volume, float range);

// For stereo channels. Returns the effective volume; a source at or beyond the range is silent.
// Null velocities are taken as absent; a null channel only computes.
float set_sound_3d_attenuation(t_sound_channel* channel, const t_matrix& listener, const t_vector3& source,
                               const t_vector3* listener_velocity, const t_vector3* source_velocity,
                               int32_t base_frequency, float volume, float range);

// For positional channels: the channel plays at the base frequency and the given volume, centred,
// and the mixer places it (the listener itself stays at the origin facing forward). Returns the
// effective volume, as set_sound_3d_attenuation would hear it.
float set_sound_3d_buffer_parameters(t_sound_channel* channel, const t_matrix& listener,
                                     const t_vector3& source, const t_vector3* listener_velocity,
                                     const t_vector3* source_velocity, int32_t base_frequency, float volume,
                                     float range);

void register_sound_3d_console_variables();
