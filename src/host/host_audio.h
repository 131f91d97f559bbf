// The sound output: one device, playable sounds and the listener.
//
// Coordinates are the game's: left-handed, y up, +z forward, +x right, metres. Positional sounds
// are placed relative to the listener before they reach the mixer, so the mixer's own handedness
// never shows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum t_host_sample_format : int32_t {
    HOST_SAMPLE_MONO_8 = 0,  // unsigned 8-bit
    HOST_SAMPLE_STEREO_8,
    HOST_SAMPLE_MONO_16,  // signed 16-bit little-endian
    HOST_SAMPLE_STEREO_16,
    HOST_SAMPLE_FORMAT_COUNT
};

// The devices as a user sees them named; the configuration program lists the same names.
std::vector<std::string> host_list_audio_devices();

// Opens the output: the device whose name equals `device_name` exactly, else the default one.
// `source_count` playable sounds are asked for. Returns false when no device can be opened,
// which leaves sound off. Keeps an output that is already open (a loopback one among them).
bool host_open_audio_device(const char* device_name, int32_t source_count);

// Opens the output as a loopback device: nothing reaches a speaker, and the mix is rendered on
// request by host_render_audio. For tests.
bool host_open_audio_loopback(int32_t sample_rate, int32_t source_count);

// Renders `frames` stereo frames (left, right floats) of the loopback mix into `samples`, which
// holds at least 2 * frames floats. False without a loopback output.
bool host_render_audio(std::span<float> samples, int32_t frames);

// Releases every sound, then the output.
void host_close_audio_device();
bool host_audio_open();
// The name of the open device, empty without one.
std::string host_audio_device_name();
// Sources the output grants (mono and stereo together).
int32_t host_audio_source_limit();

// A playable sound: sample data, which its duplicates share, and its own play state.
struct t_host_sound;

// A sound with `size` bytes of zeroed data. A positional sound (mono only) is placed in space by
// the 3D calls; the others play at the listener and may be panned. Null when the output refuses.
t_host_sound* host_create_sound(t_host_sample_format format, int32_t sample_rate, std::size_t size,
                                bool positional);
// Shares the data, copies the settings; null when the output refuses.
t_host_sound* host_duplicate_sound(t_host_sound* sound);
void host_release_sound(t_host_sound* sound);

// The sound's data for writing; host_unlock_sound hands what was written to the mixer.
std::span<uint8_t> host_lock_sound(t_host_sound* sound);
void host_unlock_sound(t_host_sound* sound);

// Plays from the current position; a sound that played to its end starts again at 0.
bool host_play_sound(t_host_sound* sound, bool loop);
// Stops where it is: the next play resumes from there.
void host_stop_sound(t_host_sound* sound);
// Plays again a sound stopped part-way, with the loop setting it had; others stay as they are.
void host_resume_sound(t_host_sound* sound);
bool host_sound_playing(const t_host_sound* sound);
void host_set_sound_position_bytes(t_host_sound* sound, std::size_t offset);
std::size_t host_get_sound_position_bytes(const t_host_sound* sound);

// Linear amplitude factor, 0 silent, 1 as recorded.
void host_set_sound_gain(t_host_sound* sound, float gain);
// -1 full left, 0 centre, 1 full right; ignored by positional sounds.
void host_set_sound_pan(t_host_sound* sound, float pan);
// Playback rate in samples per second.
void host_set_sound_frequency(t_host_sound* sound, int32_t samples_per_second);

// 3D: ignored by sounds that are not positional. A new positional sound stands at the listener.
void host_set_sound_position(t_host_sound* sound, float x, float y, float z);      // metres
void host_set_sound_velocity(t_host_sound* sound, float x, float y, float z);      // m/s
void host_set_sound_distances(t_host_sound* sound, float minimum, float maximum);  // metres
void host_set_listener_position(float x, float y, float z);                        // metres
void host_set_listener_velocity(float x, float y, float z);                        // m/s
void host_set_listener_orientation(float forward_x, float forward_y, float forward_z, float up_x, float up_y,
                                   float up_z);
// How fast sounds fade beyond their minimum distance (1 is the natural fall-off) and how
// strongly motion shifts their pitch (1 is natural).
void host_set_listener_rolloff(float rolloff_factor);
void host_set_doppler_factor(float doppler_factor);
// Applies the 3D settings made since the last commit to every positional sound at once.
// Returns 0, or the mixer's error code when it refused a setting.
int32_t host_commit_3d_settings();

// A stream: blocks of samples queued one after another and played in order, for sound that is
// decoded while it plays. It plays at the listener, unpanned.
struct t_host_audio_stream;

// Null when the output refuses.
t_host_audio_stream* host_create_audio_stream(t_host_sample_format format, int32_t sample_rate);
void host_release_audio_stream(t_host_audio_stream* stream);

// Appends a block (whole sample frames; a partial frame at its end is dropped). Blocks that
// have played are recycled first. False when the output refuses or HOST_AUDIO_STREAM_BLOCKS
// blocks are waiting. A stream that was playing and ran dry starts again with the new block.
inline constexpr int32_t HOST_AUDIO_STREAM_BLOCKS = 64;
bool host_queue_audio_stream(t_host_audio_stream* stream, std::span<const uint8_t> bytes);

// Sample frames queued and not yet played.
int64_t host_audio_stream_queued_frames(const t_host_audio_stream* stream);

void host_play_audio_stream(t_host_audio_stream* stream);
// Holds the stream where it is; host_play_audio_stream goes on from there.
void host_pause_audio_stream(t_host_audio_stream* stream);
void host_set_audio_stream_gain(t_host_audio_stream* stream, float gain);
