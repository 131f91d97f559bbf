// Streamed wav samples: registered by file name, read into a buffer when a channel plays them,
// released when they end. Also the wav reader that music shares.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/sound/sound_manager.h"

inline constexpr uint16_t WAV_FORMAT_PCM = 1;

// The format record of a wav file and where its data lies.
struct t_wav_layout {
    uint16_t format_tag;
    uint16_t channels;
    uint32_t sample_rate;  // samples per second
    uint16_t bits_per_sample;
    uint32_t data_offset;  // bytes from the file's start
    uint32_t data_size;    // bytes
};

enum t_wav_error : int32_t {
    WAV_OK = 0,
    WAV_NOT_RIFF,     // no RIFF ... WAVE header
    WAV_NO_FORMAT,    // no "fmt " chunk of at least 16 bytes
    WAV_NO_DATA,      // no "data" chunk after it, or an empty one
    WAV_TRUNCATED,    // the data chunk runs past the end of the file
    WAV_UNSUPPORTED,  // not PCM of 8 or 16 bits, 1 or 2 channels
};

const char* wav_error_text(t_wav_error error);

// Reads 8-byte chunk headers from the current position; returns the size of the first chunk with
// the four-character id, leaving the file just after its header, and skips the others; 0 at the
// end of the file.
uint32_t find_wav_chunk(const char* id, std::FILE* file);

// Checks the header and finds the format and data chunks. `file_size` bounds every chunk.
t_wav_error read_wav_layout(std::FILE* file, int32_t file_size, t_wav_layout& layout);

// Nothing happens when the file cannot be opened or is not a mono 16-bit PCM wav; the reason
// goes to the debug log.
void register_streamed_sample(t_sound_sample* sample, int32_t frequency, const char* file_name);

int32_t start_streamed_wav(t_sound_channel* channel);
void service_streamed_wavs();
void stop_all_streamed_wavs();
// Takes a streamed channel off its list, closing a read under way and giving the sample its
// buffer back; the sound manager then releases the buffer and the channel.
void detach_streamed_channel(t_sound_channel* channel);
