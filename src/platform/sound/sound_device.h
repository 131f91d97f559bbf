// The sound device: opening the output chosen in the settings, sound buffers of the four PCM
// sample types, and the 3D listener.
#pragma once

#include <cstdint>
#include <span>

// Sources asked of the output: the sound manager's 540 channels and the two music players.
inline constexpr int32_t SOUND_DEVICE_SOURCE_COUNT = 542;
inline constexpr float LISTENER_ROLLOFF_FACTOR = 0.2f;
inline constexpr float LISTENER_DOPPLER_FACTOR = 1.0f;
inline constexpr int32_t SOUND_VOLUME_SILENT = -10000;  // hundredths of a decibel
inline constexpr int32_t SOUND_VOLUME_FULL = 0;
inline constexpr int32_t SOUND_PAN_LEFT = -10000;  // hundredths of a decibel taken off the right
inline constexpr int32_t SOUND_PAN_RIGHT = 10000;

enum t_sound_sample_type : int32_t {
    SAMPLE_TYPE_MONO_8 = 1,  // block 1 byte
    SAMPLE_TYPE_STEREO_8 = 2,
    SAMPLE_TYPE_MONO_16 = 3,
    SAMPLE_TYPE_STEREO_16 = 4,
};

// A playable buffer; duplicates share their sample data.
struct t_sound_buffer;

// The device name from the settings file, compared exactly with each device's name; empty or
// unmatched means the default device. Call before init_direct_sound.
void set_sound_device_name(const char* name);

// Sound runs in 3D mode: mono buffers are positional and pan is not applied. With 3D mode off
// every buffer is panned instead (and the sound manager scales volumes down). Read by
// init_direct_sound; the game keeps the default, on.
void set_sound_3d_mode(int32_t enabled);

// 1 when the device is open (at once when it already is), 0 when no device could be opened.
int32_t init_direct_sound();
// The release registered in the shutdown list: listener, then the device.
void release_direct_sound();
int32_t is_direct_sound_started();
int32_t is_direct_sound_3d();

// Null when there is no device or it refuses. An unknown type is fatal.
t_sound_buffer* create_sound_buffer(int32_t sample_type, int32_t sample_rate, int32_t size);
t_sound_buffer* duplicate_sound_buffer(t_sound_buffer* buffer);
void release_sound_buffer(t_sound_buffer* buffer);
void stop_sound_buffer(t_sound_buffer* buffer);
void play_sound_buffer(t_sound_buffer* buffer, int32_t loop);
// Plays again a buffer that was stopped part-way; one that ended or never played stays quiet.
void continue_sound_buffer(t_sound_buffer* buffer);
void set_sound_buffer_volume(t_sound_buffer* buffer, int32_t volume);  // hundredths of a decibel
int32_t get_sound_buffer_volume(const t_sound_buffer* buffer);
// -10000 left to 10000 right; skipped in 3D mode.
void set_sound_buffer_pan(t_sound_buffer* buffer, int32_t pan);
int32_t get_sound_buffer_pan(const t_sound_buffer* buffer);
void set_sound_buffer_frequency(t_sound_buffer* buffer, int32_t samples_per_second);
void set_sound_buffer_play_position(t_sound_buffer* buffer, int32_t byte_offset);
// The whole buffer for writing; unlock hands it to the mixer.
std::span<uint8_t> lock_sound_buffer(t_sound_buffer* buffer);
void unlock_sound_buffer(t_sound_buffer* buffer);
// 1 while the buffer plays.
int32_t get_sound_buffer_status(const t_sound_buffer* buffer);
// 1 for a positional buffer (mono in 3D mode).
int32_t is_sound_buffer_3d(const t_sound_buffer* buffer);

// 3D settings take effect at commit_deferred_sound_settings. Metres and metres per second, in
// the game's axes (y up, +z forward, +x right).
void set_sound_buffer_3d_position(t_sound_buffer* buffer, float x, float y, float z);
void set_sound_buffer_3d_velocity(t_sound_buffer* buffer, float x, float y, float z);
void set_sound_buffer_3d_distances(t_sound_buffer* buffer, float minimum, float maximum);
void set_sound_listener_position(float x, float y, float z);
void set_sound_listener_velocity(float x, float y, float z);
void set_sound_listener_orientation(float forward_x, float forward_y, float forward_z, float up_x, float up_y,
                                    float up_z);
void commit_deferred_sound_settings();
