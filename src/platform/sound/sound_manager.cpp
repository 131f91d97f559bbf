#include "platform/sound/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/host_async_read.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/sound/music.h"
#include "platform/sound/streamed.h"

namespace {

constexpr int32_t VOLUME_TABLE_TOP = SOUND_VOLUME_TABLE_SIZE - 1;
constexpr float VOLUME_TABLE_STEP = 1000.0f;  // hundredths of a decibel per halving

struct t_sound_state {
    int32_t sound_on;
    int32_t all_paused;
    int32_t streaming_available;
    int32_t streaming_disabled;  // the "nostream" switch
    t_sound_channel* current_sequence;
    int32_t volume_table[SOUND_VOLUME_TABLE_SIZE];
    bool volume_table_built;
    t_sound_sample* samples;
    int32_t sample_count;
    t_sound_channel channels[SOUND_CHANNEL_COUNT];
};

t_sound_state sound;

void build_volume_table()
{
    sound.volume_table[0] = SOUND_VOLUME_SILENT;
    for (int32_t i = 1; i < SOUND_VOLUME_TABLE_SIZE; ++i) {
        const float level =
            -VOLUME_TABLE_STEP * std::log2(static_cast<float>(VOLUME_TABLE_TOP) / static_cast<float>(i));
        sound.volume_table[i] =
            std::clamp(static_cast<int32_t>(level), SOUND_VOLUME_SILENT, SOUND_VOLUME_FULL);
    }
    sound.volume_table_built = true;
}

void clear_channel(t_sound_channel& channel)
{
    channel = t_sound_channel{};
}

// Stops and releases a channel's buffers and frees it.
void free_channel(t_sound_channel& channel)
{
    if (channel.streamed != 0) {
        detach_streamed_channel(&channel);
    }
    if (channel.buffer != nullptr) {
        stop_sound_buffer(channel.buffer);
        release_sound_buffer(channel.buffer);
    }
    if (sound.current_sequence == &channel) {
        sound.current_sequence = nullptr;
    }
    clear_channel(channel);
}

t_sound_channel* first_free_channel()
{
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use == 0) {
            return &channel;
        }
    }
    return nullptr;
}

bool is_channel(const t_sound_channel* channel)
{
    return channel != nullptr && channel >= std::begin(sound.channels) &&
           channel < std::end(sound.channels) && channel->in_use != 0;
}

int32_t default_frequency(const t_sound_sample& sample, int32_t frequency)
{
    return frequency != 0 ? frequency : sample.default_frequency;
}

// A duplicate of the entry's sample with the channel's settings, not yet playing.
bool load_sequence_entry(t_sound_channel& channel, int32_t entry)
{
    const t_sound_sample* sample = get_sound_sample(channel.sequence[entry].sample_index);
    if (sample == nullptr || sample->buffer == nullptr) {
        return false;
    }
    channel.buffer = duplicate_sound_buffer(sample->buffer);
    if (channel.buffer == nullptr) {
        return false;
    }
    channel.buffer_3d = is_sound_buffer_3d(channel.buffer) != 0 ? channel.buffer : nullptr;
    channel.frequency = default_frequency(*sample, channel.sequence[entry].frequency);
    channel.sequence_position = entry;
    return true;
}

void apply_channel_settings(t_sound_channel& channel, float volume_factor)
{
    set_sound_buffer_frequency(channel.buffer, channel.frequency);
    set_sound_buffer_volume(channel.buffer, convert_sound_volume(channel.volume * volume_factor));
    set_sound_buffer_pan(channel.buffer, convert_sound_pan(channel.pan));
}

// Moves a sequence channel whose buffer stopped to its next entry, or ends it.
void advance_sequence(t_sound_channel& channel)
{
    const int32_t next = channel.sequence_position + 1;
    if (next >= channel.sequence_length) {
        stop_sound_channel(&channel);
        return;
    }
    release_sound_buffer(channel.buffer);
    channel.buffer = nullptr;
    channel.buffer_3d = nullptr;
    if (!load_sequence_entry(channel, next)) {
        stop_sound_channel(&channel);
        return;
    }
    apply_channel_settings(channel, 1.0f);
    set_sound_buffer_play_position(channel.buffer, 0);
    play_sound_buffer(channel.buffer, 0);
}

void update_channels()
{
    // While everything is paused the buffers are stopped on purpose.
    if (sound.all_paused != 0) {
        return;
    }
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use == 0 || channel.started == 0 || channel.streamed != 0 || channel.paused != 0) {
            continue;
        }
        if (get_sound_buffer_status(channel.buffer) != 0) {
            continue;
        }
        if (channel.sequence_length > 1) {
            advance_sequence(channel);
        } else if (channel.loop == 0) {
            stop_sound_channel(&channel);
        }
    }
}

void probe_read_done(const t_host_read_completion& /*completion*/) {}

// Whether reads can run beside the game; the file must exist either way.
int32_t probe_streaming()
{
    t_host_read_file* file = host_open_read_file(STREAMING_PROBE_FILE);
    if (file == nullptr) {
        fatal_error("SOUNDMAN: uiaccept.wav not found");
    }
    uint8_t byte = 0;
    const bool queued = host_queue_read(file, 0, &byte, 1, probe_read_done, 0);
    host_close_read_file(file);
    host_run_read_completions();
    return queued ? 1 : 0;
}

}  // namespace

void set_sound_streaming_disabled(int32_t disabled)
{
    sound.streaming_disabled = disabled != 0 ? 1 : 0;
}

int32_t init_sound_manager()
{
    if (init_direct_sound() == 0) {
        sound.sound_on = 0;
        return 0;
    }
    sound.sound_on = 1;
    sound.all_paused = 0;
    sound.current_sequence = nullptr;
    for (t_sound_channel& channel : sound.channels) {
        clear_channel(channel);
    }
    sound.streaming_available = sound.streaming_disabled == 0 ? probe_streaming() : 0;
    build_volume_table();
    register_shutdown_function(release_sound_manager);
    return 1;
}

void release_sound_manager()
{
    release_all_sound_channels();
    for (int32_t i = 0; i < sound.sample_count; ++i) {
        release_sample(&sound.samples[i]);
    }
    if (sound.samples != nullptr) {
        free_memory(sound.samples);
    }
    sound.samples = nullptr;
    sound.sample_count = 0;
    sound.sound_on = 0;
    sound.all_paused = 0;
    sound.streaming_available = 0;
}

int32_t is_sound_on()
{
    return sound.sound_on;
}

int32_t is_streaming_available()
{
    return sound.streaming_available;
}

int32_t lookup_sound_volume(float volume)
{
    if (!sound.volume_table_built) {
        build_volume_table();
    }
    // Out of range (or not a number) volumes are held to the table's ends.
    const float clamped = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
    return sound.volume_table[static_cast<int32_t>(clamped * static_cast<float>(VOLUME_TABLE_TOP))];
}

int32_t convert_sound_volume(float volume)
{
    const float clamped = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
    return lookup_sound_volume(is_direct_sound_3d() != 0 ? clamped : clamped * SOUND_2D_VOLUME_SCALE);
}

int32_t convert_sound_pan(float pan)
{
    const float clamped = pan >= -1.0f ? std::min(pan, 1.0f) : (pan < -1.0f ? -1.0f : 0.0f);
    return static_cast<int32_t>(clamped * static_cast<float>(SOUND_PAN_RIGHT));
}

void allocate_sound_samples(int32_t count)
{
    if (sound.samples != nullptr) {
        release_all_sound_channels();
        for (int32_t i = 0; i < sound.sample_count; ++i) {
            release_sample(&sound.samples[i]);
        }
        free_memory(sound.samples);
        sound.samples = nullptr;
        sound.sample_count = 0;
    }
    if (count <= 0) {
        return;
    }
    auto* table = static_cast<t_sound_sample*>(
        allocate_memory(sizeof(t_sound_sample) * static_cast<std::size_t>(count)));
    if (table == nullptr) {
        fatal_error("Unable to allocate enough memory for sound samples");
    }
    for (int32_t i = 0; i < count; ++i) {
        table[i] = t_sound_sample{};
    }
    sound.samples = table;
    sound.sample_count = count;
}

int32_t get_sound_sample_count()
{
    return sound.sample_count;
}

t_sound_sample* get_sound_sample(int32_t index)
{
    return index >= 0 && index < sound.sample_count ? &sound.samples[index] : nullptr;
}

int32_t get_sound_sample_index(const t_sound_sample* sample)
{
    if (sample == nullptr || sound.samples == nullptr || sample < sound.samples ||
        sample >= sound.samples + sound.sample_count) {
        return -1;
    }
    return static_cast<int32_t>(sample - sound.samples);
}

void create_sample_buffer(t_sound_sample* sample, int32_t sample_type, int32_t sample_rate, int32_t size)
{
    if (sample == nullptr) {
        return;
    }
    sample->buffer = create_sound_buffer(sample_type, sample_rate, size);
    sample->data_size = size;
    sample->default_frequency = sample_rate;
}

uint8_t* lock_sample(t_sound_sample* sample)
{
    if (sample == nullptr || sample->buffer == nullptr) {
        return nullptr;
    }
    sample->locked_data = lock_sound_buffer(sample->buffer).data();
    sample->locked = 1;
    return sample->locked_data;
}

void unlock_sample(t_sound_sample* sample)
{
    if (sample == nullptr || sample->locked == 0) {
        return;
    }
    unlock_sound_buffer(sample->buffer);
    sample->locked = 0;
    sample->locked_data = nullptr;
}

void release_sample(t_sound_sample* sample)
{
    if (sample == nullptr) {
        return;
    }
    // A streamed sample's buffer belongs to the channel that plays it.
    if (sample->streamed == 0 && sample->buffer != nullptr) {
        release_sound_buffer(sample->buffer);
    }
    sample->buffer = nullptr;
    sample->locked = 0;
    sample->locked_data = nullptr;
}

int32_t is_sample_loaded(const t_sound_sample* sample)
{
    return sample != nullptr && sample->buffer != nullptr && sample->data_size != 0 ? 1 : 0;
}

void set_sample_file_name(t_sound_sample* sample, const char* name)
{
    if (sample != nullptr) {
        std::snprintf(sample->file_name, sizeof sample->file_name, "%s", name != nullptr ? name : "");
    }
}

t_sound_channel* play_sound_sample(t_sound_sample* sample, float pan, int32_t frequency, float volume,
                                   int32_t loop, int32_t keep, t_sound_end_callback end_callback,
                                   int32_t user_data)
{
    const int32_t index = get_sound_sample_index(sample);
    if (sound.sound_on == 0 || index < 0 || (sample->buffer == nullptr && sample->streamed == 0)) {
        return nullptr;
    }
    t_sound_channel* channel = first_free_channel();
    if (channel == nullptr) {
        return nullptr;
    }
    clear_channel(*channel);
    channel->in_use = 1;
    channel->sequence_length = 1;
    channel->sequence[0] = {index, frequency};
    channel->volume = volume;
    channel->pan = pan;
    channel->frequency = default_frequency(*sample, frequency);
    channel->loop = loop;
    channel->keep = keep;
    channel->user_data = user_data;
    channel->end_callback = end_callback;
    if (sample->streamed != 0) {
        channel->streamed = 1;
        std::snprintf(channel->file_name, sizeof channel->file_name, "%s", sample->file_name);
        return channel;
    }
    if (!load_sequence_entry(*channel, 0)) {
        clear_channel(*channel);
        return nullptr;
    }
    return channel;
}

t_sound_channel* play_sound_sequence(int32_t count, const t_sound_sequence_entry* entries, float pan,
                                     float volume, int32_t keep, t_sound_end_callback end_callback,
                                     int32_t user_data)
{
    if (count <= 0 || entries == nullptr) {
        return nullptr;
    }
    if (count > SOUND_SEQUENCE_CAPACITY) {
        debug_log_printf("SOUNDMAN: sequence of %d samples cut to %d", count, SOUND_SEQUENCE_CAPACITY);
        count = SOUND_SEQUENCE_CAPACITY;
    }
    // A sequence plays loaded samples; a streamed one cannot take part.
    t_sound_sample* first = get_sound_sample(entries[0].sample_index);
    if (first == nullptr || first->buffer == nullptr) {
        return nullptr;
    }
    t_sound_channel* channel =
        play_sound_sample(first, pan, entries[0].frequency, volume, 0, keep, end_callback, user_data);
    if (channel == nullptr) {
        return nullptr;
    }
    channel->sequence_length = count;
    std::copy(entries, entries + count, channel->sequence);
    return channel;
}

t_sound_channel* play_sample_sequence(int32_t count, const int32_t* sample_indices, float volume)
{
    if (count <= 0 || sample_indices == nullptr) {
        return nullptr;
    }
    t_sound_sequence_entry entries[SOUND_SEQUENCE_CAPACITY];
    const int32_t used = std::min(count, SOUND_SEQUENCE_CAPACITY);
    for (int32_t i = 0; i < used; ++i) {
        entries[i] = {sample_indices[i], 0};
    }
    t_sound_channel* channel = play_sound_sequence(used, entries, 0.0f, volume, 0, nullptr, 0);
    if (channel != nullptr) {
        start_sound_channel(channel, 0);
        sound.current_sequence = channel;
    }
    return channel;
}

int32_t is_sequence_playing()
{
    return sound.current_sequence != nullptr ? sound.current_sequence->started : 0;
}

int32_t start_sound_channel(t_sound_channel* channel, int32_t play_position)
{
    if (!is_channel(channel)) {
        return 0;
    }
    if (channel->streamed != 0) {
        if (channel->reading != 0 || channel->started != 0) {
            return 0;
        }
        if (sound.streaming_available == 0 || start_streamed_wav(channel) == 0) {
            // A channel that can never start is not left holding its slot.
            free_channel(*channel);
            return 0;
        }
        return 1;
    }
    if (channel->buffer == nullptr || channel->started != 0) {
        return 0;
    }
    channel->started = 1;
    channel->paused = 0;
    apply_channel_settings(*channel, 1.0f);
    set_sound_buffer_play_position(channel->buffer, play_position);
    play_sound_buffer(channel->buffer, channel->loop);
    return 1;
}

int32_t start_sound_channel_at(t_sound_channel* channel, int32_t sequence_entry, int32_t play_position)
{
    if (!is_channel(channel) || sequence_entry < 0 || sequence_entry >= channel->sequence_length) {
        return 0;
    }
    if (sequence_entry == 0) {
        return start_sound_channel(channel, play_position);
    }
    if (channel->streamed != 0 || channel->started != 0) {
        return 0;
    }
    release_sound_buffer(channel->buffer);
    channel->buffer = nullptr;
    channel->buffer_3d = nullptr;
    if (!load_sequence_entry(*channel, sequence_entry)) {
        free_channel(*channel);
        return 0;
    }
    channel->started = 1;
    channel->paused = 0;
    apply_channel_settings(*channel, 1.0f);
    set_sound_buffer_play_position(channel->buffer, play_position);
    play_sound_buffer(channel->buffer, 0);
    return 1;
}

t_sound_channel* play_sound_sample_simple(t_sound_sample* sample, float volume)
{
    t_sound_channel* channel = nullptr;
    // A file sample plays on the second music player alone; a loaded one plays on a channel.
    if (sample != nullptr && sample->buffer != nullptr) {
        channel = play_sound_sample(sample, 0.0f, 0, volume, 0, 0, nullptr, 0);
        start_sound_channel(channel, 0);
    }
    play_sample_file(sample, volume);
    return channel;
}

void set_sound_channel_volume_and_pan(t_sound_channel* channel, float volume, float pan)
{
    if (!is_channel(channel)) {
        return;
    }
    channel->volume = volume;
    channel->pan = pan;
    if (channel->buffer != nullptr) {
        set_sound_buffer_volume(channel->buffer, convert_sound_volume(volume));
        set_sound_buffer_pan(channel->buffer, convert_sound_pan(pan));
    }
}

int32_t get_sound_channel_volume(const t_sound_channel* channel)
{
    return channel != nullptr ? static_cast<int32_t>(channel->volume) : 0;
}

int32_t get_sound_channel_pan(const t_sound_channel* channel)
{
    return channel != nullptr ? static_cast<int32_t>(channel->pan) : 0;
}

void set_sound_channel_frequency(t_sound_channel* channel, int32_t frequency)
{
    if (!is_channel(channel)) {
        return;
    }
    channel->frequency = frequency;
    set_sound_buffer_frequency(channel->buffer, frequency);
}

int32_t get_sound_channel_frequency(const t_sound_channel* channel)
{
    return channel != nullptr ? channel->frequency : 0;
}

void set_sound_channel_user_data(t_sound_channel* channel, int32_t user_data)
{
    if (channel != nullptr) {
        channel->user_data = user_data;
    }
}

int32_t get_sound_channel_user_data(const t_sound_channel* channel)
{
    return channel != nullptr ? channel->user_data : 0;
}

void pause_sound_channel(t_sound_channel* channel)
{
    if (!is_channel(channel)) {
        return;
    }
    channel->paused = 1;
    if (sound.all_paused == 0) {
        stop_sound_buffer(channel->buffer);
    }
}

void resume_sound_channel(t_sound_channel* channel)
{
    if (!is_channel(channel)) {
        return;
    }
    channel->paused = 0;
    if (sound.all_paused == 0) {
        continue_sound_buffer(channel->buffer);
    }
}

void rewind_sound_channel(t_sound_channel* channel)
{
    if (is_channel(channel) && channel->sequence_length == 1) {
        set_sound_buffer_play_position(channel->buffer, 0);
    }
}

void scale_all_sound_volumes(float factor)
{
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use != 0 && channel.buffer != nullptr) {
            set_sound_buffer_volume(channel.buffer, convert_sound_volume(channel.volume * factor));
        }
    }
}

void pause_all_sounds()
{
    if (sound.sound_on == 0 || sound.all_paused != 0) {
        return;
    }
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use != 0 && channel.paused == 0) {
            stop_sound_buffer(channel.buffer);
        }
    }
    pause_music();
    sound.all_paused = 1;
}

void resume_paused_sounds()
{
    if (sound.sound_on == 0 || sound.all_paused == 0) {
        return;
    }
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use != 0 && channel.paused == 0 && channel.started != 0) {
            continue_sound_buffer(channel.buffer);
        }
    }
    resume_music();
    sound.all_paused = 0;
}

int32_t sounds_paused()
{
    return sound.all_paused;
}

void stop_sound_channel(t_sound_channel* channel)
{
    if (!is_channel(channel)) {
        return;
    }
    // A kept channel must fall quiet too, so that its owner finds it ended.
    stop_sound_buffer(channel->buffer);
    channel->started = 0;
    if (channel->end_callback != nullptr) {
        channel->end_callback(channel);
    }
    if (channel->in_use != 0 && channel->keep == 0) {
        free_channel(*channel);
    }
}

void stop_all_sound_channels()
{
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use != 0) {
            stop_sound_channel(&channel);
        }
    }
}

void release_sound_channel_buffer(t_sound_channel* channel)
{
    if (is_channel(channel)) {
        free_channel(*channel);
    }
}

void release_all_sound_channels()
{
    for (t_sound_channel& channel : sound.channels) {
        if (channel.in_use != 0) {
            free_channel(channel);
        }
    }
}

t_sound_channel* first_sound_channel_in_use()
{
    return next_sound_channel_in_use(nullptr);
}

t_sound_channel* next_sound_channel_in_use(const t_sound_channel* channel)
{
    const t_sound_channel* start = channel == nullptr ? std::begin(sound.channels) : channel + 1;
    for (const t_sound_channel* c = start; c < std::end(sound.channels); ++c) {
        if (c->in_use != 0) {
            return &sound.channels[c - std::begin(sound.channels)];
        }
    }
    return nullptr;
}

int32_t is_sound_channel_playing(t_sound_channel* channel)
{
    if (!is_channel(channel)) {
        return 0;
    }
    channel->started = get_sound_buffer_status(channel->buffer);
    return channel->started;
}

float get_sound_sequence_length(const t_sound_channel* channel)
{
    if (channel == nullptr || channel->loop != 0) {
        return 0.0f;
    }
    float length = 0.0f;
    for (int32_t i = 0; i < std::min(channel->sequence_length, SOUND_SEQUENCE_CAPACITY); ++i) {
        const t_sound_sample* sample = get_sound_sample(channel->sequence[i].sample_index);
        if (sample == nullptr) {
            continue;
        }
        const int32_t frequency = default_frequency(*sample, channel->sequence[i].frequency);
        if (frequency > 0) {
            length += static_cast<float>(sample->data_size) / static_cast<float>(frequency);
        }
    }
    return length;
}

void update_sound_manager()
{
    if (sound.sound_on == 0) {
        return;
    }
    update_music();
    update_channels();
    if (sound.streaming_available != 0) {
        service_streamed_wavs();
    }
}
