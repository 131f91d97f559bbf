// The movie decoder against files written by the ffmpeg program and by our builder, and against
// damaged files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_movie.h"
#include "movie_sources.h"
#include "support/test_folder.h"

namespace {

constexpr int32_t RGBA = 4;

struct t_decoded_movie {
    t_host_movie_info info{};
    std::vector<std::vector<uint8_t>> frames;
    std::vector<double> times;
    std::vector<int16_t> samples;
    t_host_movie_status last = HOST_MOVIE_ERROR;
    std::string error;
};

// Decodes every frame and all the sound; stops after `frame_limit` frames so that a decoder
// that never ends fails the test instead of hanging it.
t_decoded_movie decode_whole(const std::string& path, int32_t frame_limit = 1000)
{
    t_decoded_movie result;
    t_host_movie* movie = host_open_movie(path, result.error);
    if (movie == nullptr) {
        return result;
    }
    result.info = host_get_movie_info(movie);
    const int32_t pitch = result.info.width * RGBA;
    std::vector<uint8_t> frame(host_movie_frame_bytes(movie, pitch));
    std::vector<int16_t> block(4096);
    for (int32_t i = 0; i < frame_limit; ++i) {
        double time = 0.0;
        result.last = host_decode_movie_frame(movie, frame, pitch, time);
        if (result.last != HOST_MOVIE_FRAME) {
            break;
        }
        result.frames.push_back(frame);
        result.times.push_back(time);
        host_decode_movie_audio(movie, time + 1.0);
        while (std::size_t taken = host_take_movie_audio(movie, block)) {
            result.samples.insert(result.samples.end(), block.begin(),
                                  block.begin() + static_cast<std::ptrdiff_t>(taken));
        }
    }
    result.error = host_movie_error(movie);
    host_close_movie(movie);
    return result;
}

double root_mean_square(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// From the upward crossings of one channel, with a margin that a lossy codec's noise around zero
// cannot cross: whole periods over the time they span, so that a shorter start or end of the
// sound does not matter.
double tone_frequency(const std::vector<int16_t>& samples, int32_t channels, int32_t rate)
{
    const std::size_t step = static_cast<std::size_t>(channels);
    std::size_t first = 0;
    std::size_t last = 0;
    constexpr int16_t MARGIN = 1000;
    int32_t crossings = 0;
    bool below = false;
    for (std::size_t i = 0; i < samples.size(); i += step) {
        if (samples[i] < -MARGIN) {
            below = true;
        } else if (below && samples[i] > MARGIN) {
            below = false;
            first = crossings == 0 ? i : first;
            last = i;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) / (static_cast<double>((last - first) / step) / rate);
}

struct t_pixel {
    int r, g, b;
};

t_pixel average_pixel(const std::vector<uint8_t>& frame, int32_t width, int32_t x, int32_t y)
{
    t_pixel sum{0, 0, 0};
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const uint8_t* p = &frame[static_cast<std::size_t>(((y + dy) * width + x + dx) * RGBA)];
            sum = {sum.r + p[0], sum.g + p[1], sum.b + p[2]};
        }
    }
    return {sum.r / 9, sum.g / 9, sum.b / 9};
}

class movie_decode : public ::testing::Test {
protected:
    void SetUp() override { folder = make_test_folder("movie-decode"); }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

}  // namespace

TEST_F(movie_decode, movies_of_the_ffmpeg_program_decode_frame_by_frame)
{
    const std::vector<uint8_t> source = bars_first_frame();
    ASSERT_EQ(source.size(), static_cast<std::size_t>(BARS_WIDTH * BARS_HEIGHT * RGBA));
    for (const t_source_movie* file : {&BARS_WMV, &BARS_AVI}) {
        SCOPED_TRACE(file->name);
        // Game paths: backslashes and any letter case.
        const std::string path = install_source_movie(*file);
        std::string game_path = path;
        std::replace(game_path.begin(), game_path.end(), '/', '\\');
        std::transform(game_path.begin(), game_path.end(), game_path.begin(), ::toupper);
        const t_decoded_movie movie = decode_whole(game_path);
        ASSERT_TRUE(movie.error.empty()) << movie.error;
        EXPECT_EQ(movie.info.width, BARS_WIDTH);
        EXPECT_EQ(movie.info.height, BARS_HEIGHT);
        EXPECT_DOUBLE_EQ(movie.info.frame_rate, BARS_FRAME_RATE);
        EXPECT_NEAR(movie.info.duration, 2.0, 0.1);
        EXPECT_EQ(movie.last, HOST_MOVIE_END);
        ASSERT_EQ(movie.frames.size(), static_cast<std::size_t>(BARS_FRAMES));
        for (std::size_t i = 0; i < movie.times.size(); ++i) {
            EXPECT_NEAR(movie.times[i], static_cast<double>(i) / BARS_FRAME_RATE, 0.002) << "frame " << i;
        }

        // The first frame against the source: a lossy codec, so on average only, but a swapped
        // channel, a flipped picture or a wrong row length would be far off.
        const std::vector<uint8_t>& first = movie.frames.front();
        std::array<double, 3> error = {};
        for (std::size_t p = 0; p < source.size(); p += RGBA) {
            for (std::size_t c = 0; c < 3; ++c) {
                error[c] += std::abs(static_cast<int>(first[p + c]) - static_cast<int>(source[p + c]));
            }
            EXPECT_EQ(first[p + 3], 255);
        }
        for (double e : error) {
            EXPECT_LT(e / (BARS_WIDTH * BARS_HEIGHT), 8.0);
        }

        EXPECT_EQ(movie.info.audio_channels, 1);
        EXPECT_EQ(movie.info.audio_rate, BARS_SAMPLE_RATE);
        EXPECT_NEAR(static_cast<double>(movie.samples.size()), 2.0 * BARS_SAMPLE_RATE,
                    0.05 * BARS_SAMPLE_RATE);
        EXPECT_GT(root_mean_square(movie.samples), 1000.0);
        EXPECT_NEAR(tone_frequency(movie.samples, 1, BARS_SAMPLE_RATE), BARS_TONE, 10.0);
    }
}

TEST_F(movie_decode, frames_land_in_the_callers_rows_and_nowhere_else)
{
    std::string error;
    t_host_movie* movie = host_open_movie(install_source_movie(BARS_WMV), error);
    ASSERT_NE(movie, nullptr) << error;
    constexpr uint8_t UNTOUCHED = 0x5A;
    constexpr int32_t PADDING = 64;  // bytes after each row
    const int32_t pitch = BARS_WIDTH * RGBA + PADDING;
    const std::size_t needed = host_movie_frame_bytes(movie, pitch);
    EXPECT_EQ(needed, static_cast<std::size_t>((BARS_HEIGHT - 1) * pitch + BARS_WIDTH * RGBA));
    EXPECT_EQ(host_movie_frame_bytes(movie, BARS_WIDTH * RGBA - 1), 0u);

    // A buffer one byte short is refused untouched.
    std::vector<uint8_t> short_buffer(needed - 1, UNTOUCHED);
    double time = -1.0;
    EXPECT_EQ(host_decode_movie_frame(movie, short_buffer, pitch, time), HOST_MOVIE_ERROR);
    EXPECT_FALSE(host_movie_error(movie).empty());
    EXPECT_TRUE(
        std::all_of(short_buffer.begin(), short_buffer.end(), [](uint8_t b) { return b == UNTOUCHED; }));

    std::vector<uint8_t> buffer(needed + PADDING, UNTOUCHED);
    ASSERT_EQ(host_decode_movie_frame(movie, buffer, pitch, time), HOST_MOVIE_FRAME);
    EXPECT_EQ(time, 0.0);
    for (int32_t y = 0; y < BARS_HEIGHT; ++y) {
        const auto row = buffer.begin() + static_cast<std::ptrdiff_t>(y) * pitch;
        EXPECT_TRUE(
            std::all_of(row + BARS_WIDTH * RGBA, row + pitch, [](uint8_t b) { return b == UNTOUCHED; }))
            << "row " << y;
    }
    const std::vector<uint8_t> first(buffer);

    // A rewind lands on the same first frame and the sound starts again.
    for (int32_t i = 0; i < 10; ++i) {
        host_decode_movie_frame(movie, buffer, pitch, time);
    }
    host_decode_movie_audio(movie, 0.5);
    ASSERT_TRUE(host_rewind_movie(movie));
    EXPECT_EQ(host_movie_audio_available(movie), 0u);
    ASSERT_EQ(host_decode_movie_frame(movie, buffer, pitch, time), HOST_MOVIE_FRAME);
    EXPECT_EQ(time, 0.0);
    EXPECT_EQ(buffer, first);
    host_decode_movie_audio(movie, 0.5);
    EXPECT_GE(host_movie_audio_available(movie), static_cast<std::size_t>(BARS_SAMPLE_RATE / 2));
    host_close_movie(movie);
}

TEST_F(movie_decode, the_builders_intro_movies_decode_as_drawn)
{
    struct t_case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t frames;
    };
    constexpr std::array<t_case, 4> cases = {{
        {"graphics\\anims\\lo25_256.wmv", 256, 192, 75},
        {"graphics\\anims\\lo25_512.wmv", 512, 384, 75},
        {"graphics\\anims\\in25_256.wmv", 256, 192, 100},
        {"graphics\\anims\\in25_512.wmv", 512, 384, 100},
    }};
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string(KVR_DIST_DIR) + "/" + c.name;
        std::replace(path.begin(), path.end(), '\\', '/');
        const t_decoded_movie movie = decode_whole(path);
        ASSERT_TRUE(movie.error.empty()) << movie.error;
        EXPECT_EQ(movie.info.width, c.width);
        EXPECT_EQ(movie.info.height, c.height);
        EXPECT_DOUBLE_EQ(movie.info.frame_rate, 25.0);
        EXPECT_EQ(static_cast<int32_t>(movie.frames.size()), c.frames);
        EXPECT_NEAR(movie.times.back(), (c.frames - 1) / 25.0, 0.002);
        EXPECT_EQ(movie.info.audio_channels, 2);
        EXPECT_NEAR(static_cast<double>(movie.samples.size()) / 2.0, c.frames / 25.0 * movie.info.audio_rate,
                    0.05 * movie.info.audio_rate);
        EXPECT_GT(root_mean_square(movie.samples), 300.0);
    }

    // The studio logo: a dark first frame, and by frame 62 the amber bars inside the ring.
    const t_decoded_movie logo = decode_whole(std::string(KVR_DIST_DIR) + "/graphics/anims/lo25_256.wmv");
    ASSERT_EQ(logo.frames.size(), 75u);
    const std::vector<uint8_t>& first = logo.frames.front();
    for (std::size_t p = 0; p < first.size(); p += RGBA) {
        ASSERT_LT(std::max({first[p], first[p + 1], first[p + 2]}), 60) << "pixel " << p / RGBA;
    }
    const t_pixel bar = average_pixel(logo.frames[62], 256, 124, 81);
    EXPECT_GT(bar.r, 180);
    EXPECT_GT(bar.g, 100);
    EXPECT_LT(bar.g, 190);
    EXPECT_LT(bar.b, 100);
}

TEST_F(movie_decode, damaged_movies_end_with_a_reason)
{
    const std::vector<uint8_t> whole = read_file_bytes(source_movie_path(BARS_WMV));
    ASSERT_GT(whole.size(), 20000u);
    std::vector<uint8_t> garbled = whole;
    uint32_t state = 12345;
    for (std::size_t i = whole.size() / 4; i < whole.size(); i += 97) {
        state = state * 1103515245u + 12345u;
        garbled[i] = static_cast<uint8_t>(state >> 16);
    }
    std::vector<uint8_t> noise(20000);
    for (uint8_t& b : noise) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    struct t_case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;  // the header survives
    };
    const std::vector<t_case> cases = {
        {"empty.wmv", {}, false},
        {"header_only.wmv", {whole.begin(), whole.begin() + 64}, false},
        {"noise.wmv", noise, false},
        {"half.wmv", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)}, true},
        {"garbled.wmv", garbled, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file_bytes(c.name, c.bytes);
        const t_decoded_movie movie = decode_whole(c.name);
        if (!c.opens) {
            EXPECT_EQ(movie.frames.size(), 0u);
            EXPECT_FALSE(movie.error.empty());
            continue;
        }
        // Whatever survives plays; the decoder stops by itself, with a reason when it failed.
        EXPECT_LT(movie.frames.size(), static_cast<std::size_t>(BARS_FRAMES + 1));
        EXPECT_NE(movie.last, HOST_MOVIE_FRAME);
        EXPECT_EQ(movie.last == HOST_MOVIE_ERROR, !movie.error.empty());
    }
    std::string error;
    EXPECT_EQ(host_open_movie("movies/none.wmv", error), nullptr);
    EXPECT_FALSE(error.empty());
}
