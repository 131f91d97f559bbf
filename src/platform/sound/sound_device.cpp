#include "platform/sound/sound_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "host/host_audio.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"

struct t_sound_buffer {
    t_host_sound* sound;
    int32_t volume;  // hundredths of a decibel
    int32_t pan;     // hundredths of a decibel, as set
    bool positional;
};

namespace {

constexpr std::size_t DEVICE_NAME_SIZE = 256;
constexpr float HUNDREDTHS_PER_DECIBEL_20 = 2000.0f;  // gain = 10^(hundredths / 2000)

struct t_sample_type_format {
    t_host_sample_format format;
    bool mono;
};

constexpr t_sample_type_format SAMPLE_TYPE_FORMATS[] = {
    {HOST_SAMPLE_MONO_8, true},     // SAMPLE_TYPE_MONO_8
    {HOST_SAMPLE_STEREO_8, false},  // SAMPLE_TYPE_STEREO_8
    {HOST_SAMPLE_MONO_16, true},    // SAMPLE_TYPE_MONO_16
    {HOST_SAMPLE_STEREO_16, false}  // SAMPLE_TYPE_STEREO_16
};

struct t_sound_device {
    char device_name[DEVICE_NAME_SIZE];
    int32_t started;
    int32_t three_d;
    int32_t three_d_wanted;
};

t_sound_device sound_device = {{}, 0, 0, 1};

float gain_of(int32_t hundredths)
{
    if (hundredths <= SOUND_VOLUME_SILENT) {
        return 0.0f;
    }
    return std::pow(10.0f,
                    static_cast<float>(std::min(hundredths, SOUND_VOLUME_FULL)) / HUNDREDTHS_PER_DECIBEL_20);
}

t_sound_buffer* wrap(t_host_sound* sound)
{
    if (sound == nullptr) {
        return nullptr;
    }
    void* block = allocate_memory(sizeof(t_sound_buffer));
    return new (block) t_sound_buffer{sound, SOUND_VOLUME_FULL, 0, false};
}

}  // namespace

void set_sound_device_name(const char* name)
{
    std::snprintf(sound_device.device_name, sizeof sound_device.device_name, "%s",
                  name != nullptr ? name : "");
}

void set_sound_3d_mode(int32_t enabled)
{
    sound_device.three_d_wanted = enabled != 0 ? 1 : 0;
}

int32_t init_direct_sound()
{
    if (sound_device.started != 0) {
        return 1;
    }
    if (!host_open_audio_device(sound_device.device_name, SOUND_DEVICE_SOURCE_COUNT)) {
        debug_log_printf("dirsound: no sound device, sound is off");
        return 0;
    }
    if (sound_device.device_name[0] != '\0' && host_audio_device_name() != sound_device.device_name) {
        debug_log_printf("dirsound: no device named \"%s\", using \"%s\"", sound_device.device_name,
                         host_audio_device_name().c_str());
    }
    register_shutdown_function(release_direct_sound);
    sound_device.started = 1;
    sound_device.three_d = sound_device.three_d_wanted;
    if (sound_device.three_d != 0) {
        host_set_listener_rolloff(LISTENER_ROLLOFF_FACTOR);
        host_set_doppler_factor(LISTENER_DOPPLER_FACTOR);
    }
    return 1;
}

void release_direct_sound()
{
    host_close_audio_device();
    sound_device.started = 0;
    sound_device.three_d = 0;
}

int32_t is_direct_sound_started()
{
    return sound_device.started;
}

int32_t is_direct_sound_3d()
{
    return sound_device.three_d;
}

t_sound_buffer* create_sound_buffer(int32_t sample_type, int32_t sample_rate, int32_t size)
{
    if (sample_type < SAMPLE_TYPE_MONO_8 || sample_type > SAMPLE_TYPE_STEREO_16) {
        fatal_error("Unknown sample type in create_sound_buffer");
    }
    if (sound_device.started == 0 || size < 0) {
        return nullptr;
    }
    const t_sample_type_format& type = SAMPLE_TYPE_FORMATS[sample_type - SAMPLE_TYPE_MONO_8];
    const bool positional = sound_device.three_d != 0 && type.mono;
    t_sound_buffer* buffer =
        wrap(host_create_sound(type.format, sample_rate, static_cast<std::size_t>(size), positional));
    if (buffer != nullptr) {
        buffer->positional = positional;
    }
    return buffer;
}

t_sound_buffer* duplicate_sound_buffer(t_sound_buffer* buffer)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    t_sound_buffer* copy = wrap(host_duplicate_sound(buffer->sound));
    if (copy != nullptr) {
        copy->volume = buffer->volume;
        copy->pan = buffer->pan;
        copy->positional = buffer->positional;
    }
    return copy;
}

void release_sound_buffer(t_sound_buffer* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    host_release_sound(buffer->sound);
    buffer->~t_sound_buffer();
    free_memory(buffer);
}

void stop_sound_buffer(t_sound_buffer* buffer)
{
    if (buffer != nullptr) {
        host_stop_sound(buffer->sound);
    }
}

void play_sound_buffer(t_sound_buffer* buffer, int32_t loop)
{
    if (buffer != nullptr) {
        host_play_sound(buffer->sound, loop != 0);
    }
}

void continue_sound_buffer(t_sound_buffer* buffer)
{
    if (buffer != nullptr) {
        host_resume_sound(buffer->sound);
    }
}

void set_sound_buffer_volume(t_sound_buffer* buffer, int32_t volume)
{
    if (buffer != nullptr) {
        buffer->volume = volume;
        host_set_sound_gain(buffer->sound, gain_of(volume));
    }
}

int32_t get_sound_buffer_volume(const t_sound_buffer* buffer)
{
    return buffer != nullptr ? buffer->volume : SOUND_VOLUME_SILENT;
}

void set_sound_buffer_pan(t_sound_buffer* buffer, int32_t pan)
{
    if (buffer == nullptr || sound_device.three_d != 0) {
        return;
    }
    buffer->pan = pan;
    host_set_sound_pan(buffer->sound, static_cast<float>(pan) / static_cast<float>(SOUND_PAN_RIGHT));
}

int32_t get_sound_buffer_pan(const t_sound_buffer* buffer)
{
    return buffer != nullptr ? buffer->pan : 0;
}

void set_sound_buffer_frequency(t_sound_buffer* buffer, int32_t samples_per_second)
{
    if (buffer != nullptr) {
        host_set_sound_frequency(buffer->sound, samples_per_second);
    }
}

void set_sound_buffer_play_position(t_sound_buffer* buffer, int32_t byte_offset)
{
    if (buffer != nullptr && byte_offset >= 0) {
        host_set_sound_position_bytes(buffer->sound, static_cast<std::size_t>(byte_offset));
    }
}

std::span<uint8_t> lock_sound_buffer(t_sound_buffer* buffer)
{
    return buffer != nullptr ? host_lock_sound(buffer->sound) : std::span<uint8_t>();
}

void unlock_sound_buffer(t_sound_buffer* buffer)
{
    if (buffer != nullptr) {
        host_unlock_sound(buffer->sound);
    }
}

int32_t get_sound_buffer_status(const t_sound_buffer* buffer)
{
    return buffer != nullptr && host_sound_playing(buffer->sound) ? 1 : 0;
}

int32_t is_sound_buffer_3d(const t_sound_buffer* buffer)
{
    return buffer != nullptr && buffer->positional ? 1 : 0;
}

void set_sound_buffer_3d_position(t_sound_buffer* buffer, float x, float y, float z)
{
    if (buffer != nullptr) {
        host_set_sound_position(buffer->sound, x, y, z);
    }
}

void set_sound_buffer_3d_velocity(t_sound_buffer* buffer, float x, float y, float z)
{
    if (buffer != nullptr) {
        host_set_sound_velocity(buffer->sound, x, y, z);
    }
}

void set_sound_buffer_3d_distances(t_sound_buffer* buffer, float minimum, float maximum)
{
    if (buffer != nullptr) {
        host_set_sound_distances(buffer->sound, minimum, maximum);
    }
}

void set_sound_listener_position(float x, float y, float z)
{
    host_set_listener_position(x, y, z);
}

void set_sound_listener_velocity(float x, float y, float z)
{
    host_set_listener_velocity(x, y, z);
}

void set_sound_listener_orientation(float forward_x, float forward_y, float forward_z, float up_x, float up_y,
                                    float up_z)
{
    host_set_listener_orientation(forward_x, forward_y, forward_z, up_x, up_y, up_z);
}

void commit_deferred_sound_settings()
{
    if (sound_device.started == 0 || sound_device.three_d == 0) {
        return;
    }
    const int32_t result = host_commit_3d_settings();
    if (result != 0) {
        fatal_error("dirsound: Failed to CommitDeferredSettings (0x%lx)", static_cast<unsigned long>(result));
    }
}
