// Movies: a file of pictures and sound, decoded frame by frame on the caller's thread.
//
// Frames come out as 32-bit RGBA (bytes red, green, blue, alpha; alpha always 255), top row
// first, at the size the file declares. Sound comes out as interleaved signed 16-bit samples,
// mono or stereo, at the file's own sample rate; it is read ahead of the pictures on request so
// that a sound output can be kept fed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct t_host_movie;

struct t_host_movie_info {
    int32_t width;           // pixels
    int32_t height;          // pixels
    double frame_rate;       // frames per second; 0 when the file gives none
    double duration;         // seconds; 0 when the file gives none
    int32_t audio_channels;  // 0 without sound, else 1 or 2
    int32_t audio_rate;      // samples per second per channel; 0 without sound
};

enum t_host_movie_status : int32_t {
    HOST_MOVIE_FRAME = 0,  // a frame was decoded
    HOST_MOVIE_END,        // every frame has been decoded
    HOST_MOVIE_ERROR,      // the file cannot be read further: host_movie_error says why
};

// Opens a game path (any letter case, backslashes allowed). Null when the file cannot be read as
// a movie with a decodable picture stream; `error` then says why.
t_host_movie* host_open_movie(std::string_view game_path, std::string& error);
void host_close_movie(t_host_movie* movie);

t_host_movie_info host_get_movie_info(const t_host_movie* movie);

// Bytes a frame needs with rows `pitch` bytes apart; 0 when the pitch is shorter than a row.
std::size_t host_movie_frame_bytes(const t_host_movie* movie, int32_t pitch);

// Decodes the next frame into `pixels`, rows `pitch` bytes apart; `time` is its presentation
// time in seconds from the movie's start. A buffer smaller than host_movie_frame_bytes is an
// error and is left untouched. Damaged pictures are passed over; a file that stops yielding
// pictures ends in HOST_MOVIE_ERROR.
t_host_movie_status host_decode_movie_frame(t_host_movie* movie, std::span<uint8_t> pixels, int32_t pitch,
                                            double& time);

// Reads ahead until the sound decoded since the start (or the last rewind) reaches `seconds`,
// the file ends, or the pictures read on the way fill their queue.
void host_decode_movie_audio(t_host_movie* movie, double seconds);
// Moves decoded sound samples (interleaved, whole frames only) into `samples`; returns how many
// were written.
std::size_t host_take_movie_audio(t_host_movie* movie, std::span<int16_t> samples);
// Samples decoded and not yet taken.
std::size_t host_movie_audio_available(const t_host_movie* movie);

// Back to the first frame and the first sound sample; what was decoded ahead is dropped.
// False when the file cannot be read from the start again.
bool host_rewind_movie(t_host_movie* movie);

// Why the last operation failed, empty when none did.
const std::string& host_movie_error(const t_host_movie* movie);
