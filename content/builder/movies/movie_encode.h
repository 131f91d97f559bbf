// Writes movies: pictures drawn with Cairo and a sound track, encoded into a file the game's
// movie player reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include <cairo.h>

struct t_movie_layout {
    int32_t width;       // pixels, even
    int32_t height;      // pixels, even
    int32_t frame_rate;  // frames per second
    int32_t frame_count;
    int32_t sample_rate;  // sound samples per second per channel; 0 for a silent movie
};

// Draws frame `index` of `layout.frame_count` on a surface of the layout's size.
using t_movie_frame_painter =
    std::function<void(cairo_t* cairo, const t_movie_layout& layout, int32_t index)>;
// Fills interleaved stereo samples (-1 to 1) starting at sample frame `first`.
using t_movie_sound_writer = void (*)(std::span<float> stereo, const t_movie_layout& layout, int64_t first);

// Writes the movie: WMV2 pictures and, with a sample rate, WMA2 stereo sound, in an ASF
// container. False with a reason when the file cannot be made.
bool write_movie_file(const std::filesystem::path& path, const t_movie_layout& layout,
                      const t_movie_frame_painter& paint, t_movie_sound_writer sound, std::string& error);
