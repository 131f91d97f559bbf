#include "entity/entity_sound_3d.h"

#include <algorithm>
#include <cmath>

#include "platform/console.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"

float sound_3d_min_distance = SOUND_3D_MIN_DISTANCE_DEFAULT;

namespace {

t_vector3 minus(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A world vector in the listener's frame: its components along the side, up and forward rows.
t_vector3 to_listener_frame(const t_matrix& listener, const t_vector3& v)
{
    return {dot_product(v, get_matrix_row(listener, MATRIX_ROW_SIDE)),
            dot_product(v, get_matrix_row(listener, MATRIX_ROW_UP)),
            dot_product(v, get_matrix_row(listener, MATRIX_ROW_FORWARD))};
}

// Full at the listener, falling to nothing at the range; a range of 0 or less is never heard.
float distance_volume(float volume, float distance, float range)
{
    if (!(distance < range)) {
        return 0.0f;
    }
    return volume * std::clamp(1.0f - distance / range, 0.0f, 1.0f);
}

}  // namespace

t_sound_3d_stereo compute_sound_3d_attenuation(const t_matrix& listener, const t_vector3& source,
                                               const t_vector3* listener_velocity,
                                               const t_vector3* source_velocity, int32_t base_frequency,
                                               float volume, float range)
{
    const t_vector3 listener_position = get_matrix_row(listener, MATRIX_ROW_POSITION);
    t_vector3 direction = minus(source, listener_position);
    const float distance = normalise_vector_safe(direction);
    t_sound_3d_stereo out = {0.0f, 0.0f, 0};
    if (!(distance < range)) {
        return out;
    }
    out.volume = distance_volume(volume, distance, range);
    // Near the listener a sound is centred; far off it is panned wholly by its direction.
    const float nearness = (range - distance) / range;
    out.pan = dot_product(direction, get_matrix_row(listener, MATRIX_ROW_SIDE)) *
              (1.0f - nearness * nearness * nearness);
    if (source_velocity != nullptr) {
        const t_vector3 earlier_source = minus(source, *source_velocity);
        const t_vector3 earlier_listener =
            listener_velocity != nullptr ? minus(listener_position, *listener_velocity) : listener_position;
        const float closing = distance - vector_distance(earlier_source, earlier_listener);
        const double shifted = static_cast<double>(base_frequency) * (SOUND_SPEED - closing) / SOUND_SPEED;
        const double bounded = std::clamp(std::trunc(std::isfinite(shifted) ? shifted : 0.0),
                                          static_cast<double>(SOUND_3D_MIN_FREQUENCY),
                                          static_cast<double>(SOUND_3D_MAX_FREQUENCY));
        out.frequency = static_cast<int32_t>(bounded);
    }
    return out;
}

t_sound_3d_placement compute_sound_3d_placement(const t_matrix& listener, const t_vector3& source,
                                                const t_vector3* listener_velocity,
                                                const t_vector3* source_velocity, float volume, float range)
{
    t_sound_3d_placement out;
    out.position = to_listener_frame(listener, minus(source, get_matrix_row(listener, MATRIX_ROW_POSITION)));
    out.volume = distance_volume(volume, vector_length(out.position), range);
    const t_vector3 zero = {0.0f, 0.0f, 0.0f};
    const t_vector3 relative = minus(source_velocity != nullptr ? *source_velocity : zero,
                                     listener_velocity != nullptr ? *listener_velocity : zero);
    out.velocity = to_listener_frame(listener, relative);
    return out;
}

float set_sound_3d_attenuation(t_sound_channel* channel, const t_matrix& listener, const t_vector3& source,
                               const t_vector3* listener_velocity, const t_vector3* source_velocity,
                               int32_t base_frequency, float volume, float range)
{
    const t_sound_3d_stereo out = compute_sound_3d_attenuation(
        listener, source, listener_velocity, source_velocity, base_frequency, volume, range);
    if (channel != nullptr) {
        set_sound_channel_volume_and_pan(channel, out.volume, out.pan);
        if (out.frequency != 0) {
            set_sound_channel_frequency(channel, out.frequency);
        }
    }
    return out.volume;
}

float set_sound_3d_buffer_parameters(t_sound_channel* channel, const t_matrix& listener,
                                     const t_vector3& source, const t_vector3* listener_velocity,
                                     const t_vector3* source_velocity, int32_t base_frequency, float volume,
                                     float range)
{
    const t_sound_3d_placement out =
        compute_sound_3d_placement(listener, source, listener_velocity, source_velocity, volume, range);
    if (channel == nullptr) {
        return out.volume;
    }
    set_sound_channel_frequency(channel, base_frequency);
    set_sound_channel_volume_and_pan(channel, volume, 0.0f);
    if (channel->buffer_3d != nullptr) {
        // The listener of the mixer stays at the origin facing +z, so the frame's axes are its own.
        set_sound_buffer_3d_position(channel->buffer_3d, out.position.x, out.position.y, out.position.z);
        set_sound_buffer_3d_velocity(channel->buffer_3d, out.velocity.x, out.velocity.y, out.velocity.z);
        set_sound_buffer_3d_distances(channel->buffer_3d, sound_3d_min_distance,
                                      std::max(range, 0.0f) * SOUND_3D_MAX_DISTANCE_SCALE);
    }
    return out.volume;
}

void register_sound_3d_console_variables()
{
    register_console_float("sound_3d_min_distance", &sound_3d_min_distance, 0.0f, SOUND_3D_MIN_DISTANCE_LIMIT,
                           nullptr);
}
