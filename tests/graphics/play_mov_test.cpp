// The movie player: its timing against a supplied clock, the texture and quad, the streams and
// the intro player, and the refusals while a movie streams.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/movies/play_mov.h"
#include "host/host_audio.h"
#include "host/host_clock.h"
#include "movie_sources.h"
#include "platform/files/async_load.h"
#include "platform/files/files.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace {

constexpr int64_t NANOSECONDS_PER_MILLISECOND = 1000000;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

std::atomic<int64_t> test_now{0};   // nanoseconds
std::atomic<int64_t> test_step{0};  // added at every read
int64_t supplied_clock()
{
    return test_now.fetch_add(test_step.load());
}

void set_clock_milliseconds(int64_t milliseconds)
{
    test_now = milliseconds * NANOSECONDS_PER_MILLISECOND;
}

std::string read_text(const char* path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void bind_no_keys() {}

constexpr int32_t DISPLAY_WIDTH = 640;   // pixels
constexpr int32_t DISPLAY_HEIGHT = 480;  // pixels

// The player on a real device: its texture is a screen of the device.
class play_mov : public t_device_test {
protected:
    void SetUp() override
    {
        t_device_test::SetUp();
        // A forked child would share the parent's display connection: death tests start afresh.
        saved_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        set_device_hooks(
            {nullptr, init_screens, release_render_target_screens, recreate_render_target_screens, nullptr});
        if (!open_device(DISPLAY_WIDTH, DISPLAY_HEIGHT)) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        choose_texture_formats();
        folder = make_test_folder("play-mov");
        init_debug_log(1);
        init_file_tables();
        init_input_events();
        test_now = 0;
        test_step = 0;
        host_set_clock_source(supplied_clock);
        load_wmv_library();
        set_movie_streams_off(0);
    }
    void TearDown() override
    {
        stop_movie_stream();
        close_movie();
        host_set_clock_source(nullptr);
        if (!folder.path.empty()) {
            remove_test_folder(folder);
        }
        set_current_screen(nullptr);
        free_all_screens();
        t_device_test::TearDown();
        set_device_hooks({});
        GTEST_FLAG_SET(death_test_style, saved_style);
    }
    t_test_folder folder;
    std::string saved_style;
};

using play_mov_death = play_mov;

}  // namespace

TEST_F(play_mov, frames_fall_due_by_the_movies_own_clock)
{
    const std::string name = install_source_movie(BARS_WMV);
    set_clock_milliseconds(5000);
    ASSERT_EQ(open_movie(name.c_str(), 0), 1);
    // A 320 x 240 movie takes a 512 x 256 texture.
    t_movie_picture picture = get_movie_picture();
    EXPECT_EQ(picture.width, BARS_WIDTH);
    EXPECT_EQ(picture.height, BARS_HEIGHT);
    EXPECT_EQ(picture.texture_width, 512);
    EXPECT_EQ(picture.texture_height, 256);
    EXPECT_EQ(picture.frames_shown, 0);

    struct t_step {
        int64_t milliseconds;  // since the open
        int32_t result;
        int32_t frames_shown;
        double frame_time;  // seconds
    };
    // Frames passed over between two updates are never shown; the last one stays for a frame's
    // time, then the movie ends.
    constexpr std::array<t_step, 6> steps = {{
        {0, 1, 1, 0.0},
        {39, 1, 1, 0.0},
        {40, 1, 2, 0.04},
        {1000, 1, 3, 1.0},
        {1999, 1, 4, 1.96},
        {2000, 0, 4, 1.96},
    }};
    for (const t_step& step : steps) {
        SCOPED_TRACE(step.milliseconds);
        set_clock_milliseconds(5000 + step.milliseconds);
        EXPECT_EQ(update_movie_frame(), step.result);
        picture = get_movie_picture();
        EXPECT_EQ(picture.frames_shown, step.frames_shown);
        EXPECT_NEAR(picture.frame_time, step.frame_time, 0.002);
    }
}

TEST_F(play_mov, a_looping_movie_starts_again_at_its_end)
{
    const std::string name = install_source_movie(BARS_AVI);
    ASSERT_EQ(open_movie(name.c_str(), 1), 1);
    EXPECT_EQ(update_movie_frame(), 1);
    const std::vector<uint8_t> first(get_movie_picture().rgba.begin(), get_movie_picture().rgba.end());
    set_clock_milliseconds(1990);
    EXPECT_EQ(update_movie_frame(), 1);
    EXPECT_NEAR(get_movie_picture().frame_time, 1.96, 0.002);
    set_clock_milliseconds(2000);
    EXPECT_EQ(update_movie_frame(), 1);
    EXPECT_EQ(get_movie_picture().frame_time, 0.0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), get_movie_picture().rgba.begin()));
    set_clock_milliseconds(2040);
    EXPECT_EQ(update_movie_frame(), 1);
    EXPECT_NEAR(get_movie_picture().frame_time, 0.04, 0.002);
}

TEST_F(play_mov, the_texture_holds_the_frame_and_the_quad_shows_only_the_movie)
{
    const std::string name = install_source_movie(BARS_WMV);
    ASSERT_EQ(open_movie(name.c_str(), 0), 1);
    ASSERT_EQ(update_movie_frame(), 1);
    const t_movie_picture picture = get_movie_picture();
    ASSERT_NE(picture.texture, nullptr);
    EXPECT_EQ(picture.texture->bytes_per_pixel, 4);
    ASSERT_EQ(lock_screen(picture.texture, 0), 1);
    const uint8_t* bits = get_screen_lock_bits(picture.texture);
    const int32_t pitch = get_screen_lock_pitch(picture.texture);
    EXPECT_EQ(get_screen_locked_width(picture.texture), 512);
    EXPECT_EQ(get_screen_locked_height(picture.texture), 256);
    // The movie's pixels, and one more column and row repeating its edges for the filtering.
    for (int32_t y = 0; y <= picture.height; ++y) {
        for (int32_t x = 0; x <= picture.width; ++x) {
            uint32_t word = 0;
            std::memcpy(&word, bits + y * pitch + x * 4, sizeof word);
            const int32_t source_x = std::min(x, picture.width - 1);
            const int32_t source_y = std::min(y, picture.height - 1);
            const uint8_t* rgba =
                &picture.rgba[static_cast<std::size_t>((source_y * picture.width + source_x) * 4)];
            const uint32_t expected =
                (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
            ASSERT_EQ(word, expected) << x << ", " << y;
        }
    }
    unlock_screen(picture.texture, 0);

    const t_movie_quad quad = make_movie_quad(10.0f, 20.0f, 650.0f, 500.0f, 0x80FFFFFFu);
    struct t_corner {
        float x, y, u, v;
    };
    // 320 / 512 and 240 / 256 of the texture: the padding never shows.
    constexpr std::array<t_corner, 4> corners = {{
        {10.0f, 20.0f, 0.0f, 0.0f},
        {650.0f, 20.0f, 0.625f, 0.0f},
        {650.0f, 500.0f, 0.625f, 0.9375f},
        {10.0f, 500.0f, 0.0f, 0.9375f},
    }};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(quad.corners[i].x, corners[i].x);
        EXPECT_EQ(quad.corners[i].y, corners[i].y);
        EXPECT_EQ(quad.corners[i].u, corners[i].u);
        EXPECT_EQ(quad.corners[i].v, corners[i].v);
        EXPECT_EQ(quad.corners[i].z, 10.0f);
        EXPECT_EQ(quad.corners[i].rhw, 0.1f);
        EXPECT_EQ(quad.corners[i].diffuse, 0x80FFFFFFu);
        EXPECT_EQ(quad.corners[i].specular, OPAQUE_BLACK);
    }
}

// Mean channel distance of the drawn movie from the source's first frame, over the video's area
// drawn `scale` times its size from (left, top).
double mean_error_from_source(const std::vector<uint8_t>& source, int32_t left, int32_t top, int32_t scale,
                              const std::function<t_rgba(int32_t, int32_t)>& pixel)
{
    double error = 0.0;
    for (int32_t y = 0; y < BARS_HEIGHT; ++y) {
        for (int32_t x = 0; x < BARS_WIDTH; ++x) {
            const t_rgba drawn = pixel(left + x * scale + scale / 2, top + y * scale + scale / 2);
            const uint8_t* expected = &source[static_cast<std::size_t>((y * BARS_WIDTH + x) * 4)];
            error += std::abs(drawn.red - expected[0]) + std::abs(drawn.green - expected[1]) +
                     std::abs(drawn.blue - expected[2]);
        }
    }
    return error / (3.0 * BARS_WIDTH * BARS_HEIGHT);
}

TEST_F(play_mov, the_drawn_frame_shows_the_movie_and_none_of_the_padding)
{
    constexpr uint32_t BACKGROUND = 0xFF0000FFu;  // ARGB blue
    const std::vector<uint8_t> source = bars_first_frame();
    ASSERT_EQ(source.size(), static_cast<std::size_t>(BARS_WIDTH * BARS_HEIGHT * 4));
    const std::string name = install_source_movie(BARS_WMV);
    ASSERT_EQ(open_movie(name.c_str(), 0), 1);
    ASSERT_EQ(update_movie_frame(), 1);
    const t_movie_picture picture = get_movie_picture();
    const auto frame_pixel = [&](int32_t x, int32_t y) {
        const uint8_t* rgba = &picture.rgba[static_cast<std::size_t>((y * BARS_WIDTH + x) * 4)];
        return t_rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    const auto drawn_pixel = [this](int32_t x, int32_t y) { return pixel(x, y); };

    // At its own size the frame lands pixel for pixel, and nothing beyond its edges is drawn. The
    // device's pixel centres lie on whole coordinates, so the quad's edges lie half a pixel off.
    constexpr int32_t LEFT = 100;
    constexpr int32_t TOP = 120;
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
    ASSERT_EQ(begin_device_scene(), 1);
    draw_movie(LEFT - 0.5f, TOP - 0.5f, LEFT + BARS_WIDTH - 0.5f, TOP + BARS_HEIGHT - 0.5f, 0xFFFFFFFFu, 0);
    end_device_scene();
    read_frame("movie_own_size");
    for (int32_t y = 0; y < BARS_HEIGHT; ++y) {
        for (int32_t x = 0; x < BARS_WIDTH; ++x) {
            const t_rgba expected = frame_pixel(x, y);
            ASSERT_TRUE(pixel_near(pixel(LEFT + x, TOP + y), expected.red, expected.green, expected.blue, 2))
                << x << ", " << y;
        }
    }
    for (int32_t i = -2; i < BARS_WIDTH + 2; ++i) {
        EXPECT_TRUE(pixel_near(pixel(LEFT + i, TOP - 1), 0, 0, 255, 0)) << i;
        EXPECT_TRUE(pixel_near(pixel(LEFT + i, TOP + BARS_HEIGHT), 0, 0, 255, 0)) << i;
    }
    for (int32_t i = 0; i < BARS_HEIGHT; ++i) {
        EXPECT_TRUE(pixel_near(pixel(LEFT - 1, TOP + i), 0, 0, 255, 0)) << i;
        EXPECT_TRUE(pixel_near(pixel(LEFT + BARS_WIDTH, TOP + i), 0, 0, 255, 0)) << i;
    }
    EXPECT_LT(mean_error_from_source(source, LEFT, TOP, 1, drawn_pixel), 8.0);

    // Twice its size over the whole display, every pixel the linear blend of the frame's four
    // nearest pixels, the edges clamped: padding filtered into the last column or row would darken it.
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, BACKGROUND, 1.0f);
    ASSERT_EQ(begin_device_scene(), 1);
    draw_movie(-0.5f, -0.5f, DISPLAY_WIDTH - 0.5f, DISPLAY_HEIGHT - 0.5f, 0xFFFFFFFFu, 0);
    end_device_scene();
    read_frame("movie_doubled");
    EXPECT_LT(mean_error_from_source(source, 0, 0, 2, drawn_pixel), 8.0);
    const auto channel = [&](int32_t x, int32_t y, int32_t c) {
        x = std::clamp(x, 0, BARS_WIDTH - 1);
        y = std::clamp(y, 0, BARS_HEIGHT - 1);
        return static_cast<double>(picture.rgba[static_cast<std::size_t>((y * BARS_WIDTH + x) * 4 + c)]);
    };
    for (int32_t py = 0; py < DISPLAY_HEIGHT; ++py) {
        for (int32_t px = 0; px < DISPLAY_WIDTH; ++px) {
            // The texel position of the pixel's centre, in texel centres.
            const double tx = std::clamp(px * 0.5 - 0.25, 0.0, BARS_WIDTH - 1.0);
            const double ty = std::clamp(py * 0.5 - 0.25, 0.0, BARS_HEIGHT - 1.0);
            const int32_t x0 = static_cast<int32_t>(tx);
            const int32_t y0 = static_cast<int32_t>(ty);
            const double fx = tx - x0;
            const double fy = ty - y0;
            int32_t expected[3] = {};
            for (int32_t c = 0; c < 3; ++c) {
                const double top = channel(x0, y0, c) * (1.0 - fx) + channel(x0 + 1, y0, c) * fx;
                const double bottom = channel(x0, y0 + 1, c) * (1.0 - fx) + channel(x0 + 1, y0 + 1, c) * fx;
                expected[c] = static_cast<int32_t>(top * (1.0 - fy) + bottom * fy + 0.5);
            }
            ASSERT_TRUE(pixel_near(pixel(px, py), expected[0], expected[1], expected[2], 3))
                << px << ", " << py;
        }
    }
}

TEST_F(play_mov, movies_that_cannot_play_are_refused_with_the_file_named)
{
    const std::string wide = install_source_movie(WIDE_AVI);
    write_test_file("movies/noise.wmv", std::string(5000, 'x'));
    const std::vector<uint8_t> whole = read_file_bytes(source_movie_path(BARS_WMV));
    write_file_bytes("movies/cut.wmv", {whole.begin(), whole.begin() + 64});
    for (const char* name : {wide.c_str(), "movies/noise.wmv", "movies/cut.wmv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(open_movie(name, 0), 0);
        EXPECT_EQ(get_movie_picture().width, 0);
        EXPECT_EQ(update_movie_frame(), 0);
        draw_movie(0.0f, 0.0f, 640.0f, 480.0f, 0xFFFFFFFFu, 0);
        EXPECT_NE(read_text("debug.log").find(std::string("play_mov: unable to play ") + name),
                  std::string::npos);
    }
    EXPECT_NE(read_text("debug.log").find("2064 x 16 is larger than 2048 pixels"), std::string::npos);
}

TEST_F(play_mov, sound_reaches_the_output_ahead_of_the_picture)
{
    ASSERT_TRUE(host_open_audio_loopback(44100, 16));
    const std::string name = install_source_movie(BARS_WMV);
    ASSERT_EQ(open_movie(name.c_str(), 0), 1);
    ASSERT_EQ(update_movie_frame(), 1);
    // Half a second is queued before any of it plays.
    std::vector<float> mix(2 * 4410);
    double sum = 0.0;
    for (int32_t block = 0; block < 4; ++block) {
        ASSERT_TRUE(host_render_audio(mix, 4410));
        for (float s : mix) {
            sum += static_cast<double>(s) * s;
        }
    }
    // The source's tone has an amplitude of 1/8.
    EXPECT_GT(sum / (4.0 * static_cast<double>(mix.size())), 0.001);
    close_movie();
    ASSERT_TRUE(host_render_audio(mix, 4410));
    EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float s) { return s == 0.0f; }));
    host_close_audio_device();
}

TEST_F(play_mov, streams_play_the_wmv_of_their_name_and_hold_the_files_back)
{
    install_source_movie(BARS_WMV);
    write_test_file("data/tracks.dat", "tracks");
    EXPECT_FALSE(is_movie_stream_playing());

    set_movie_streams_off(1);
    start_movie_stream("movies\\bars.pss");
    EXPECT_EQ(movie_stream_playing(), 0);
    EXPECT_FALSE(is_movie_stream_playing());
    set_movie_streams_off(0);

    start_movie_stream("movies\\bars.pss");
    EXPECT_EQ(movie_stream_playing(), 1);
    EXPECT_TRUE(is_movie_stream_playing());
    pause_movie_stream();
    EXPECT_EQ(movie_stream_paused(), 1);
    update_movie_stream();
    EXPECT_EQ(get_movie_picture().frames_shown, 1);
    restart_movie_stream();
    EXPECT_EQ(movie_stream_paused(), 0);
    EXPECT_EQ(movie_stream_playing(), 1);
    EXPECT_EQ(get_movie_picture().frames_shown, 0);
    // Looping: a stream plays on past the movie's end.
    set_clock_milliseconds(60000);
    update_movie_stream();
    EXPECT_EQ(movie_stream_playing(), 1);

    EXPECT_DEATH(safe_fopen("data\\tracks.dat", "rb"),
                 "FILES: safe_fopen Error \\(data.tracks.dat\\) - Movie Streaming Currently In Progress");
    EXPECT_DEATH(safe_mopen("data\\tracks.dat", nullptr),
                 "FILES: safe_mopen Error \\(data.tracks.dat\\) - Movie Streaming Currently In Progress");
    EXPECT_EQ(file_exists("data\\tracks.dat"), 1);

    stop_movie_stream();
    EXPECT_EQ(movie_stream_playing(), 0);
    EXPECT_FALSE(is_movie_stream_playing());
    EXPECT_EQ(get_movie_picture().width, 0);
    std::FILE* file = safe_fopen("data\\tracks.dat", "rb");
    ASSERT_NE(file, nullptr);
    safe_fclose(file);
}

TEST_F(play_mov, the_intro_plays_to_its_end_or_until_return)
{
    install_source_movie(BARS_WMV);
    // Every clock read moves time on by a millisecond: the intro ends by itself.
    test_step = NANOSECONDS_PER_MILLISECOND;
    play_intro_movie("movies\\bars.wmv");
    EXPECT_GE(test_now.load(), 2000 * NANOSECONDS_PER_MILLISECOND);
    EXPECT_EQ(movie_stream_playing(), 0);
    EXPECT_EQ(get_movie_picture().width, 0);

    // With time standing still only Return ends it, and the layer beneath gets its keys back.
    push_event(bind_no_keys, "TEST BASE");
    test_step = 0;
    queue_key_event(INTRO_STOP_KEY, STATE_DOWN);
    play_intro_movie("movies\\bars.wmv");
    EXPECT_EQ(movie_stream_playing(), 0);
    EXPECT_EQ(find_key_handler(0, INTRO_STOP_KEY, MODIFIER_NONE, STATE_DOWN), nullptr);
    EXPECT_TRUE(is_top_event(bind_no_keys));
    pop_event(bind_no_keys);
}

TEST_F(play_mov_death, missing_and_unknown_movies_and_pending_loads_are_fatal)
{
    install_source_movie(BARS_WMV);
    write_test_file("movies/bars.mpg", "not a movie the player knows");
    EXPECT_DEATH(open_movie("movies\\none.wmv", 0), "play_mov: failed to open movies.none.wmv");
    EXPECT_DEATH(start_movie_stream("movies\\none.pss"), "play_mov: failed to open movies.none.wmv");
    EXPECT_DEATH(open_movie("movies\\bars.mpg", 0), "play_mov: unknown movie type");
    EXPECT_DEATH(restart_movie_stream(), "MPEGSIMP: Trying to restart a movie that is not playing");

    std::array<uint8_t, 64> buffer{};
    start_async_file_load("movies\\bars.mpg", buffer);
    EXPECT_DEATH(start_movie_stream("movies\\bars.pss"),
                 "MPEGSIMP: Unable to start a movie stream when there are asynchronous files still loading");
}

TEST_F(play_mov, movie_nodes_unlink_from_anywhere_in_the_list)
{
    clear_movie_node_list();
    t_movie_node* first = add_movie_node(static_cast<uint8_t*>(allocate_memory(16)));
    t_movie_node* middle = add_movie_node(static_cast<uint8_t*>(allocate_memory(16)));
    t_movie_node* last = add_movie_node(nullptr);
    unlink_and_free_node(middle);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(last->previous, first);
    unlink_and_free_node(first);
    EXPECT_EQ(get_movie_node_list(), last);
    EXPECT_EQ(last->previous, nullptr);
    unlink_and_free_node(last);
    EXPECT_EQ(get_movie_node_list(), nullptr);
    // The list is whole again: a new node is its head.
    t_movie_node* again = add_movie_node(nullptr);
    EXPECT_EQ(get_movie_node_list(), again);
    EXPECT_EQ(again->previous, nullptr);
    unlink_and_free_node(again);
}
