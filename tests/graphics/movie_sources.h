// Movies written by the ffmpeg program for the movie tests, made once and shared by every test
// process, and copied into a test's game folder on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct t_source_movie {
    const char* name;       // file name under the cache, and under "movies/" in a game folder
    const char* arguments;  // the ffmpeg program's arguments before the output name
};

// 2 seconds of the ffmpeg program's test card at 25 frames per second, 320 x 240, with a 440 Hz
// tone at 22050 samples per second, mono.
inline constexpr int32_t BARS_WIDTH = 320;
inline constexpr int32_t BARS_HEIGHT = 240;
inline constexpr int32_t BARS_FRAMES = 50;
inline constexpr double BARS_FRAME_RATE = 25.0;
inline constexpr int32_t BARS_SAMPLE_RATE = 22050;
inline constexpr double BARS_TONE = 440.0;  // Hz

extern const t_source_movie BARS_WMV;  // WMV2 and WMA2 in ASF
extern const t_source_movie BARS_AVI;  // MPEG-4 part 2 and 16-bit PCM in AVI
extern const t_source_movie WIDE_AVI;  // 2064 x 16: wider than a movie texture can be

// The path of the cached movie, made first when missing; fails the test when it cannot be.
std::string source_movie_path(const t_source_movie& movie);
// Copies the movie to "movies/<name>" of the current (test) folder; returns that game path.
std::string install_source_movie(const t_source_movie& movie);

// The test card's first frame as the ffmpeg program draws it: RGBA, top row first.
std::vector<uint8_t> bars_first_frame();

std::vector<uint8_t> read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
