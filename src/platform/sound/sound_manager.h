// The sound manager: the table of samples and the 540 playback channels, sequences, pausing and
// the per-frame update.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sound/sound_device.h"

inline constexpr int32_t SOUND_CHANNEL_COUNT = 540;
inline constexpr int32_t SOUND_SEQUENCE_CAPACITY = 15;
inline constexpr std::size_t SOUND_FILE_NAME_SIZE = 256;  // bytes, with the terminating zero
inline constexpr int32_t SOUND_VOLUME_TABLE_SIZE = 256;
inline constexpr float SOUND_2D_VOLUME_SCALE = 0.55f;  // without 3D mode volumes are kept lower
inline constexpr const char* STREAMING_PROBE_FILE = "sounds\\ui\\uiaccept.wav";

struct t_host_read_file;

struct t_sound_sample {
    t_sound_buffer* buffer;
    int32_t data_size;  // bytes
    int32_t locked;
    int32_t default_frequency;  // samples per second
    int32_t streamed;           // 1 for a wav read when played, or a file played as music
    uint8_t* locked_data;
    char file_name[SOUND_FILE_NAME_SIZE];
    int32_t data_offset;  // bytes from the file's start to the wav data (streamed samples)
};

struct t_sound_sequence_entry {
    int32_t sample_index;
    int32_t frequency;  // samples per second, 0 for the sample's own
};

struct t_sound_channel;
using t_sound_end_callback = void (*)(t_sound_channel* channel);

// Which list of streamed channels a channel is on.
enum t_streamed_list : int32_t {
    STREAMED_LIST_NONE = 0,
    STREAMED_LIST_READING,
    STREAMED_LIST_PLAYING,
};

// The state of a channel's streamed read; every read has its own.
enum t_streamed_read_state : int32_t {
    STREAMED_READ_NONE = 0,
    STREAMED_READ_PENDING,
    STREAMED_READ_DONE,
    STREAMED_READ_FAILED,
};

struct t_sound_channel {
    t_sound_buffer* buffer;     // a duplicate of the sample's, or the streamed buffer
    t_sound_buffer* buffer_3d;  // the same buffer when it is positional, else null
    int32_t sequence_length;    // 1 for a single sample
    int32_t sequence_position;
    t_sound_sequence_entry sequence[SOUND_SEQUENCE_CAPACITY];
    float volume;  // 0 to 1
    float pan;     // -1 left to 1 right
    int32_t frequency;
    int32_t paused;
    int32_t started;
    int32_t in_use;
    int32_t loop;
    int32_t keep;  // the channel survives its end for its owner
    int32_t reading;
    int32_t streamed;
    int32_t user_data;
    char file_name[SOUND_FILE_NAME_SIZE];
    t_sound_end_callback end_callback;
    // Streamed channels only.
    t_host_read_file* read_file;
    uint8_t* locked_data;
    t_sound_channel* next_streamed;
    t_sound_channel* previous_streamed;
    t_streamed_list streamed_list;
    t_streamed_read_state read_state;
    int32_t read_id;  // names the channel's read to its completion
};

// The game main passes the "nostream" switch before init_sound_manager.
void set_sound_streaming_disabled(int32_t disabled);

// 1 when sound is on; 0 without a device (the game then runs silent).
int32_t init_sound_manager();
// The release registered in the shutdown list: channels, sample buffers, the sample table.
void release_sound_manager();
int32_t is_sound_on();
int32_t is_streaming_available();

// The volume table: hundredths of a decibel for a volume from 0 to 1 (clamped), at 255 steps.
int32_t lookup_sound_volume(float volume);
// A channel's volume and pan as given to its buffer.
int32_t convert_sound_volume(float volume);
int32_t convert_sound_pan(float pan);

// Samples.
void allocate_sound_samples(int32_t count);
int32_t get_sound_sample_count();
t_sound_sample* get_sound_sample(int32_t index);               // null outside the table
int32_t get_sound_sample_index(const t_sound_sample* sample);  // -1 when not in the table
void create_sample_buffer(t_sound_sample* sample, int32_t sample_type, int32_t sample_rate, int32_t size);
uint8_t* lock_sample(t_sound_sample* sample);
void unlock_sample(t_sound_sample* sample);
void release_sample(t_sound_sample* sample);
int32_t is_sample_loaded(const t_sound_sample* sample);
void set_sample_file_name(t_sound_sample* sample, const char* name);

// Playing. A channel is prepared by a play call and starts with start_sound_channel.
t_sound_channel* play_sound_sample(t_sound_sample* sample, float pan, int32_t frequency, float volume,
                                   int32_t loop, int32_t keep, t_sound_end_callback end_callback,
                                   int32_t user_data);
// Entries beyond SOUND_SEQUENCE_CAPACITY are cut.
t_sound_channel* play_sound_sequence(int32_t count, const t_sound_sequence_entry* entries, float pan,
                                     float volume, int32_t keep, t_sound_end_callback end_callback,
                                     int32_t user_data);
t_sound_channel* play_sample_sequence(int32_t count, const int32_t* sample_indices, float volume);
int32_t is_sequence_playing();
// 1 when the channel started (for a streamed one: its read was queued).
int32_t start_sound_channel(t_sound_channel* channel, int32_t play_position);
int32_t start_sound_channel_at(t_sound_channel* channel, int32_t sequence_entry, int32_t play_position);
t_sound_channel* play_sound_sample_simple(t_sound_sample* sample, float volume);

void set_sound_channel_volume_and_pan(t_sound_channel* channel, float volume, float pan);
int32_t get_sound_channel_volume(const t_sound_channel* channel);
int32_t get_sound_channel_pan(const t_sound_channel* channel);
void set_sound_channel_frequency(t_sound_channel* channel, int32_t frequency);
int32_t get_sound_channel_frequency(const t_sound_channel* channel);
void set_sound_channel_user_data(t_sound_channel* channel, int32_t user_data);
int32_t get_sound_channel_user_data(const t_sound_channel* channel);

void pause_sound_channel(t_sound_channel* channel);
void resume_sound_channel(t_sound_channel* channel);
void rewind_sound_channel(t_sound_channel* channel);
void scale_all_sound_volumes(float factor);
void pause_all_sounds();
void resume_paused_sounds();
int32_t sounds_paused();

void stop_sound_channel(t_sound_channel* channel);
void stop_all_sound_channels();
void release_sound_channel_buffer(t_sound_channel* channel);
void release_all_sound_channels();

t_sound_channel* first_sound_channel_in_use();
t_sound_channel* next_sound_channel_in_use(const t_sound_channel* channel);
int32_t is_sound_channel_playing(t_sound_channel* channel);
// 0 for a looping channel; else the sum over its entries of data bytes over frequency.
float get_sound_sequence_length(const t_sound_channel* channel);

void update_sound_manager();
