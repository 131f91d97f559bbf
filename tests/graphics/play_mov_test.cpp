// The movie player: its timing against a supplied clock, the texture and quad, the streams and
// the intro player, and the refusals while a movie streams.
#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/play_mov.h"
#include "host/host_audio.h"
#include "host/host_clock.h"
#include "movie_sources.h"
#include "platform/async_load.h"
#include "platform/event_stack.h"
#include "platform/files.h"
#include "platform/input_events.h"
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

class play_mov : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        remove_test_folder(folder);
    }
    t_test_folder folder;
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
    ASSERT_EQ(picture.texture.size(), 512u * 256u);
    for (int32_t y = 0; y < picture.texture_height; ++y) {
        for (int32_t x = 0; x < picture.texture_width; ++x) {
            const uint32_t word = picture.texture[static_cast<std::size_t>(y * picture.texture_width + x)];
            if (x >= picture.width || y >= picture.height) {
                ASSERT_EQ(word, OPAQUE_BLACK) << x << ", " << y;
                continue;
            }
            const uint8_t* rgba = &picture.rgba[static_cast<std::size_t>((y * picture.width + x) * 4)];
            const uint32_t expected =
                (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
            ASSERT_EQ(word, expected) << x << ", " << y;
        }
    }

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
