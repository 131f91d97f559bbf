#include "platform/sound/streamed.h"

#include <cstring>

#include "host/host_async_read.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace {

constexpr int32_t RIFF_HEADER_SIZE = 12;
constexpr int32_t CHUNK_HEADER_SIZE = 8;
constexpr int32_t WAV_FORMAT_RECORD_SIZE = 16;
constexpr uint16_t STREAMED_CHANNELS = 1;
constexpr uint16_t STREAMED_BITS = 16;

struct t_streamed_list_ends {
    t_sound_channel* head;
    t_sound_channel* tail;
};

struct t_streamed_state {
    t_streamed_list_ends reading;
    t_streamed_list_ends playing;
    int32_t last_read_id;
};

t_streamed_state streamed;

uint32_t read_u32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t read_u16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

t_streamed_list_ends& list_of(t_streamed_list list)
{
    return list == STREAMED_LIST_READING ? streamed.reading : streamed.playing;
}

void append(t_streamed_list list, t_sound_channel* channel)
{
    t_streamed_list_ends& ends = list_of(list);
    channel->next_streamed = nullptr;
    channel->previous_streamed = ends.tail;
    if (ends.tail != nullptr) {
        ends.tail->next_streamed = channel;
    } else {
        ends.head = channel;
    }
    ends.tail = channel;
    channel->streamed_list = list;
}

void unlink(t_sound_channel* channel)
{
    if (channel->streamed_list == STREAMED_LIST_NONE) {
        return;
    }
    t_streamed_list_ends& ends = list_of(channel->streamed_list);
    t_sound_channel* found = ends.head;
    while (found != nullptr && found != channel) {
        found = found->next_streamed;
    }
    if (found == nullptr) {
        fatal_error("streamed: shouldn't have got here");
    }
    (channel->previous_streamed != nullptr ? channel->previous_streamed->next_streamed : ends.head) =
        channel->next_streamed;
    (channel->next_streamed != nullptr ? channel->next_streamed->previous_streamed : ends.tail) =
        channel->previous_streamed;
    channel->next_streamed = nullptr;
    channel->previous_streamed = nullptr;
    channel->streamed_list = STREAMED_LIST_NONE;
}

t_sound_sample* sample_of(const t_sound_channel* channel)
{
    return get_sound_sample(channel->sequence[0].sample_index);
}

// Marks the read that the completion names; a read whose channel has gone is ignored.
void streamed_read_done(const t_host_read_completion& completion)
{
    for (t_sound_channel* channel = streamed.reading.head; channel != nullptr;
         channel = channel->next_streamed) {
        if (channel->read_id != completion.tag) {
            continue;
        }
        const t_sound_sample* sample = sample_of(channel);
        const bool whole = completion.status == HOST_READ_COMPLETE && sample != nullptr &&
                           completion.bytes_read == static_cast<std::size_t>(sample->data_size);
        channel->read_state = whole ? STREAMED_READ_DONE : STREAMED_READ_FAILED;
        if (whole) {
            channel->reading = 0;
        }
        return;
    }
}

// A read finished: the channel plays from the next frame on.
void begin_playing(t_sound_channel* channel)
{
    unlock_sound_buffer(channel->buffer);
    channel->locked_data = nullptr;
    set_sound_buffer_volume(channel->buffer, convert_sound_volume(channel->volume));
    play_sound_buffer(channel->buffer, 0);
    host_close_read_file(channel->read_file);
    channel->read_file = nullptr;
    channel->read_state = STREAMED_READ_NONE;
    channel->started = 1;
    channel->paused = 0;
    unlink(channel);
    append(STREAMED_LIST_PLAYING, channel);
}

void service_reading()
{
    t_sound_channel* channel = streamed.reading.head;
    while (channel != nullptr) {
        t_sound_channel* next = channel->next_streamed;
        if (channel->read_state == STREAMED_READ_FAILED) {
            debug_log_printf("streamed: reading %s failed", channel->file_name);
            release_sound_channel_buffer(channel);
        } else if (channel->reading == 0) {
            begin_playing(channel);
            // One finished read is moved on per frame.
            return;
        }
        channel = next;
    }
}

void service_playing(bool paused)
{
    t_sound_channel* channel = streamed.playing.head;
    while (channel != nullptr) {
        t_sound_channel* next = channel->next_streamed;
        if (!paused && channel->paused == 0 && get_sound_buffer_status(channel->buffer) == 0) {
            release_sound_channel_buffer(channel);
        }
        channel = next;
    }
}

}  // namespace

const char* wav_error_text(t_wav_error error)
{
    switch (error) {
    case WAV_OK:
        return "ok";
    case WAV_NOT_RIFF:
        return "not a RIFF WAVE file";
    case WAV_NO_FORMAT:
        return "no format chunk";
    case WAV_NO_DATA:
        return "no data chunk";
    case WAV_TRUNCATED:
        return "data chunk runs past the end of the file";
    case WAV_UNSUPPORTED:
        return "not 8 or 16-bit PCM with 1 or 2 channels";
    }
    return "unknown";
}

uint32_t find_wav_chunk(const char* id, std::FILE* file)
{
    uint8_t header[CHUNK_HEADER_SIZE];
    while (std::fread(header, 1, sizeof header, file) == sizeof header) {
        const uint32_t size = read_u32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            return size;
        }
        // Chunks are padded to an even size.
        const uint64_t skip = static_cast<uint64_t>(size) + (size & 1u);
        if (std::fseek(file, static_cast<long>(skip), SEEK_CUR) != 0) {
            return 0;
        }
    }
    return 0;
}

t_wav_error read_wav_layout(std::FILE* file, int32_t file_size, t_wav_layout& layout)
{
    layout = t_wav_layout{};
    uint8_t riff[RIFF_HEADER_SIZE];
    if (std::fread(riff, 1, sizeof riff, file) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return WAV_NOT_RIFF;
    }
    const uint32_t format_size = find_wav_chunk("fmt ", file);
    uint8_t format[WAV_FORMAT_RECORD_SIZE];
    if (format_size < WAV_FORMAT_RECORD_SIZE || std::fread(format, 1, sizeof format, file) != sizeof format) {
        return WAV_NO_FORMAT;
    }
    const uint64_t format_rest =
        static_cast<uint64_t>(format_size - WAV_FORMAT_RECORD_SIZE) + (format_size & 1u);
    if (std::fseek(file, static_cast<long>(format_rest), SEEK_CUR) != 0) {
        return WAV_NO_DATA;
    }
    layout.format_tag = read_u16(format);
    layout.channels = read_u16(format + 2);
    layout.sample_rate = read_u32(format + 4);
    layout.bits_per_sample = read_u16(format + 14);
    const uint32_t data_size = find_wav_chunk("data", file);
    if (data_size == 0) {
        return WAV_NO_DATA;
    }
    const long position = std::ftell(file);
    if (position < 0 || static_cast<uint64_t>(position) + data_size > static_cast<uint64_t>(file_size)) {
        return WAV_TRUNCATED;
    }
    layout.data_offset = static_cast<uint32_t>(position);
    layout.data_size = data_size;
    const bool pcm = layout.format_tag == WAV_FORMAT_PCM && (layout.channels == 1 || layout.channels == 2) &&
                     (layout.bits_per_sample == 8 || layout.bits_per_sample == 16) && layout.sample_rate > 0;
    return pcm ? WAV_OK : WAV_UNSUPPORTED;
}

void register_streamed_sample(t_sound_sample* sample, int32_t frequency, const char* file_name)
{
    if (sample == nullptr || file_name == nullptr || file_exists(file_name) == 0) {
        return;
    }
    const int32_t file_size = get_file_size(file_name);
    std::FILE* file = safe_fopen(file_name, "rb");
    if (file == nullptr) {
        return;
    }
    t_wav_layout layout;
    t_wav_error error = read_wav_layout(file, file_size, layout);
    safe_fclose(file);
    if (error == WAV_OK &&
        (layout.channels != STREAMED_CHANNELS || layout.bits_per_sample != STREAMED_BITS)) {
        error = WAV_UNSUPPORTED;
    }
    if (error != WAV_OK) {
        debug_log_printf("streamed: %s skipped: %s", file_name, wav_error_text(error));
        return;
    }
    sample->buffer = nullptr;
    sample->streamed = 1;
    sample->data_size = static_cast<int32_t>(layout.data_size);
    sample->default_frequency = frequency;
    std::snprintf(sample->file_name, sizeof sample->file_name, "%s", file_name);
    sample->data_offset = static_cast<int32_t>(layout.data_offset);
}

int32_t start_streamed_wav(t_sound_channel* channel)
{
    t_sound_sample* sample = sample_of(channel);
    if (sample == nullptr || sample->buffer != nullptr) {
        return 0;
    }
    sample->buffer = create_sound_buffer(SAMPLE_TYPE_MONO_16, sample->default_frequency, sample->data_size);
    if (sample->buffer == nullptr) {
        return 0;
    }
    channel->buffer = sample->buffer;
    channel->buffer_3d = is_sound_buffer_3d(channel->buffer) != 0 ? channel->buffer : nullptr;
    channel->read_file = host_open_read_file(sample->file_name);
    if (channel->read_file == nullptr) {
        release_sound_buffer(sample->buffer);
        sample->buffer = nullptr;
        channel->buffer = nullptr;
        channel->buffer_3d = nullptr;
        return 0;
    }
    channel->reading = 1;
    channel->locked_data = lock_sound_buffer(channel->buffer).data();
    channel->read_id = ++streamed.last_read_id;
    channel->read_state = STREAMED_READ_PENDING;
    append(STREAMED_LIST_READING, channel);
    if (!host_queue_read(channel->read_file, sample->data_offset, channel->locked_data,
                         static_cast<std::size_t>(sample->data_size), streamed_read_done, channel->read_id)) {
        fatal_error("STREAMED: failed to start reading wav file asynchronously");
    }
    return 1;
}

void service_streamed_wavs()
{
    // The completions of finished reads run here, on the game thread.
    host_run_read_completions();
    const bool paused = sounds_paused() != 0;
    // A read that finishes while everything is paused starts once the pause is over.
    if (!paused) {
        service_reading();
    }
    service_playing(paused);
}

void stop_all_streamed_wavs()
{
    // Reads still under way are streamed sounds too: they would start after the stop.
    while (streamed.reading.head != nullptr) {
        release_sound_channel_buffer(streamed.reading.head);
    }
    while (streamed.playing.head != nullptr) {
        t_sound_channel* channel = streamed.playing.head;
        stop_sound_buffer(channel->buffer);
        channel->started = 0;
        release_sound_channel_buffer(channel);
    }
}

void detach_streamed_channel(t_sound_channel* channel)
{
    if (channel->read_file != nullptr) {
        // No write reaches the buffer after this.
        host_close_read_file(channel->read_file);
        channel->read_file = nullptr;
    }
    unlink(channel);
    t_sound_sample* sample = sample_of(channel);
    if (sample != nullptr && sample->buffer == channel->buffer) {
        sample->buffer = nullptr;
    }
    channel->reading = 0;
    channel->read_state = STREAMED_READ_NONE;
}
