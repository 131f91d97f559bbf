#include <cmath>
#include <limits>

#include "sound_fixture.h"

namespace {

int32_t end_calls = 0;
t_sound_channel* last_ended = nullptr;

void count_end(t_sound_channel* channel)
{
    ++end_calls;
    last_ended = channel;
}

// Plays sample 0 at the volume and returns the rendered level once it has settled.
double level_at_volume(float volume)
{
    t_sound_channel* channel = play_sound_sample(get_sound_sample(0), 0.0f, 0, volume, 1, 0, nullptr, 0);
    EXPECT_NE(channel, nullptr);
    EXPECT_EQ(start_sound_channel(channel, 0), 1);
    render_seconds(0.05f);
    const double level = rms(render_seconds(0.2f).left);
    release_sound_channel_buffer(channel);
    return level;
}

}  // namespace

TEST(sound_volume, table_and_conversions_hold_their_ends)
{
    struct t_case {
        float volume;
        int32_t hundredths;
    };
    // Out-of-range volumes are held to the table's ends instead of indexing past it.
    constexpr t_case CASES[] = {
        {0.0f, -10000},         {1.0f, 0}, {128.0f / 255.0f, -994}, {64.0f / 255.0f, -1994},
        {1.0f / 255.0f, -7994}, {2.5f, 0}, {-0.5f, -10000},         {1.0e9f, 0}};
    for (const t_case& c : CASES) {
        EXPECT_EQ(lookup_sound_volume(c.volume), c.hundredths) << c.volume;
    }
    EXPECT_EQ(lookup_sound_volume(std::numeric_limits<float>::quiet_NaN()), -10000);
    EXPECT_EQ(convert_sound_pan(-0.5f), -5000);
    EXPECT_EQ(convert_sound_pan(1.0f), 10000);
    EXPECT_EQ(convert_sound_pan(7.0f), 10000);
    EXPECT_EQ(convert_sound_pan(-7.0f), -10000);
}

TEST_F(sound_fixture, volume_scales_the_rendered_level)
{
    load_tone_sample(0, 0.5f);
    EXPECT_EQ(convert_sound_volume(1.0f), 0);
    const double full = level_at_volume(1.0f);
    const double half = level_at_volume(0.5f);  // index 127: -1005 hundredths
    EXPECT_GT(full, 0.05);
    EXPECT_NEAR(half / full, std::pow(10.0, -1005.0 / 2000.0), 0.02);
    EXPECT_LT(level_at_volume(0.0f), 1.0e-4);
    // A volume beyond 1 plays as 1, not as whatever lies past the table.
    EXPECT_NEAR(level_at_volume(3.0f), full, full * 0.01);
}

TEST_F(sound_2d_fixture, without_3d_volumes_are_scaled_and_pan_moves_the_sound)
{
    EXPECT_EQ(convert_sound_volume(1.0f), -865);
    load_tone_sample(0, 0.5f);
    struct t_pan_case {
        float pan;
        int32_t louder;  // -1 left, 0 even, 1 right
    };
    constexpr t_pan_case CASES[] = {{-1.0f, -1}, {-0.5f, -1}, {0.0f, 0}, {0.5f, 1}, {1.0f, 1}};
    for (const t_pan_case& c : CASES) {
        t_sound_channel* channel = play_sound_sample(get_sound_sample(0), c.pan, 0, 1.0f, 1, 0, nullptr, 0);
        ASSERT_NE(channel, nullptr);
        start_sound_channel(channel, 0);
        render_seconds(0.05f);
        const t_rendered out = render_seconds(0.2f);
        const double left = rms(out.left);
        const double right = rms(out.right);
        if (c.louder < 0) {
            EXPECT_GT(left, right * 1.5) << c.pan;
        } else if (c.louder > 0) {
            EXPECT_GT(right, left * 1.5) << c.pan;
        } else {
            EXPECT_NEAR(left, right, left * 0.01) << c.pan;
        }
        release_sound_channel_buffer(channel);
    }
}

TEST_F(sound_fixture, three_d_position_follows_the_listener)
{
    load_tone_sample(0, 0.5f);
    t_sound_channel* channel = play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 1, 0, nullptr, 0);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(channel->buffer_3d, nullptr);
    start_sound_channel(channel, 0);
    struct t_place_case {
        const char* what;
        float source[3];
        float forward[3];
        int32_t louder;  // -1 left, 0 even, 1 right
    };
    // The world is left-handed: facing +z, +x is to the right; facing +x, +z is to the left.
    constexpr t_place_case CASES[] = {
        {"right, facing +z", {3, 0, 0}, {0, 0, 1}, 1},
        {"left, facing +z", {-3, 0, 0}, {0, 0, 1}, -1},
        {"ahead", {0, 0, 3}, {0, 0, 1}, 0},
        {"behind", {0, 0, -3}, {0, 0, 1}, 0},
        {"+z, facing +x", {0, 0, 3}, {1, 0, 0}, -1},
        {"-z, facing +x", {0, 0, -3}, {1, 0, 0}, 1},
    };
    for (const t_place_case& c : CASES) {
        set_sound_listener_position(0, 0, 0);
        set_sound_listener_orientation(c.forward[0], c.forward[1], c.forward[2], 0, 1, 0);
        set_sound_buffer_3d_position(channel->buffer_3d, c.source[0], c.source[1], c.source[2]);
        commit_deferred_sound_settings();
        render_seconds(0.05f);
        const t_rendered out = render_seconds(0.2f);
        const double left = rms(out.left);
        const double right = rms(out.right);
        ASSERT_GT(left + right, 0.01) << c.what;
        if (c.louder < 0) {
            EXPECT_GT(left, right * 1.5) << c.what;
        } else if (c.louder > 0) {
            EXPECT_GT(right, left * 1.5) << c.what;
        } else {
            EXPECT_NEAR(left, right, left * 0.05) << c.what;
        }
    }
    // Far away is quieter; beyond the maximum distance, silent.
    set_sound_listener_orientation(0, 0, 1, 0, 1, 0);
    set_sound_buffer_3d_distances(channel->buffer_3d, 1.0f, 100.0f);
    set_sound_buffer_3d_position(channel->buffer_3d, 0, 0, 2);
    commit_deferred_sound_settings();
    render_seconds(0.05f);
    const double near_level = rms(render_seconds(0.2f).left);
    set_sound_buffer_3d_position(channel->buffer_3d, 0, 0, 60);
    commit_deferred_sound_settings();
    render_seconds(0.05f);
    const double far_level = rms(render_seconds(0.2f).left);
    set_sound_buffer_3d_position(channel->buffer_3d, 0, 0, 200);
    commit_deferred_sound_settings();
    render_seconds(0.05f);
    EXPECT_LT(far_level, near_level * 0.5);
    EXPECT_LT(rms(render_seconds(0.2f).left), 1.0e-4);
}

TEST_F(sound_fixture, stereo_buffers_are_never_positional)
{
    t_sound_sample* sample = get_sound_sample(1);
    create_sample_buffer(sample, SAMPLE_TYPE_STEREO_16, TEST_SAMPLE_RATE, 4000);
    EXPECT_EQ(is_sound_buffer_3d(sample->buffer), 0);
    create_sample_buffer(get_sound_sample(2), SAMPLE_TYPE_MONO_8, TEST_SAMPLE_RATE, 4000);
    EXPECT_EQ(is_sound_buffer_3d(get_sound_sample(2)->buffer), 1);
}

TEST_F(sound_fixture, all_channels_play_and_one_more_is_refused)
{
    load_tone_sample(0, 0.5f);
    for (int32_t i = 0; i < SOUND_CHANNEL_COUNT; ++i) {
        t_sound_channel* channel = play_sound_sample(get_sound_sample(0), 0.0f, 0, 0.01f, 1, 0, nullptr, i);
        ASSERT_NE(channel, nullptr) << i;
        ASSERT_EQ(start_sound_channel(channel, 0), 1);
        ASSERT_EQ(is_sound_channel_playing(channel), 1) << i;
    }
    EXPECT_EQ(play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 0, 0, nullptr, 0), nullptr);
    int32_t in_use = 0;
    for (t_sound_channel* c = first_sound_channel_in_use(); c != nullptr; c = next_sound_channel_in_use(c)) {
        ++in_use;
    }
    EXPECT_EQ(in_use, SOUND_CHANNEL_COUNT);
}

TEST_F(sound_fixture, a_sequence_plays_back_to_back_and_ends_once)
{
    load_tone_sample(0, 0.1f);
    load_tone_sample(1, 0.1f, 0.5f, 882.0f);
    load_tone_sample(2, 0.1f, 0.5f, 1323.0f);
    end_calls = 0;
    const t_sound_sequence_entry entries[3] = {{0, 0}, {1, 0}, {2, 0}};
    t_sound_channel* channel = play_sound_sequence(3, entries, 0.0f, 1.0f, 0, count_end, 7);
    ASSERT_NE(channel, nullptr);
    start_sound_channel(channel, 0);
    std::vector<double> heard;
    for (int32_t frame = 0; frame < 40 && end_calls == 0; ++frame) {
        const t_rendered out = render_seconds(0.02f);
        update_sound_manager();
        if (rms(out.left) > 0.01) {
            heard.push_back(measured_frequency(out.left));
        }
    }
    EXPECT_EQ(end_calls, 1);
    EXPECT_EQ(last_ended, channel);
    EXPECT_EQ(channel->in_use, 0);
    // Each entry's pitch was heard in turn.
    ASSERT_GE(heard.size(), 9u);
    EXPECT_NEAR(heard.front(), 441.0, 60.0);
    EXPECT_NEAR(heard[heard.size() / 2], 882.0, 60.0);
    EXPECT_NEAR(heard[heard.size() - 2], 1323.0, 60.0);
    for (int32_t frame = 0; frame < 5; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 1);
}

TEST_F(sound_fixture, a_long_sequence_is_cut_at_its_capacity)
{
    load_tone_sample(0, 0.01f);
    t_sound_sequence_entry entries[SOUND_SEQUENCE_CAPACITY + 5];
    for (t_sound_sequence_entry& entry : entries) {
        entry = {0, 0};
    }
    t_sound_channel* channel =
        play_sound_sequence(SOUND_SEQUENCE_CAPACITY + 5, entries, 0.0f, 1.0f, 0, nullptr, 0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->sequence_length, SOUND_SEQUENCE_CAPACITY);
    // Bad entries are refused rather than followed.
    const t_sound_sequence_entry bad[2] = {{0, 0}, {SAMPLE_COUNT + 3, 0}};
    t_sound_channel* second = play_sound_sequence(2, bad, 0.0f, 1.0f, 0, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(start_sound_channel_at(second, 1, 0), 0);
    EXPECT_EQ(start_sound_channel_at(channel, SOUND_SEQUENCE_CAPACITY, 0), 0);
}

TEST_F(sound_fixture, paused_channels_are_not_ended)
{
    load_tone_sample(0, 0.1f);
    load_tone_sample(1, 0.1f);
    end_calls = 0;
    t_sound_channel* single = play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 0, 0, count_end, 0);
    const t_sound_sequence_entry entries[2] = {{0, 0}, {1, 0}};
    t_sound_channel* sequence = play_sound_sequence(2, entries, 0.0f, 1.0f, 0, count_end, 0);
    start_sound_channel(single, 0);
    start_sound_channel(sequence, 0);
    render_seconds(0.03f);
    pause_sound_channel(single);
    pause_sound_channel(sequence);
    for (int32_t frame = 0; frame < 10; ++frame) {
        render_seconds(0.05f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 0);
    EXPECT_EQ(single->in_use, 1);
    EXPECT_EQ(sequence->sequence_position, 0);
    EXPECT_LT(rms(render_seconds(0.05f).left), 1.0e-4);
    // Resumed, they finish what was left and end.
    resume_sound_channel(single);
    resume_sound_channel(sequence);
    EXPECT_GT(rms(render_seconds(0.03f).left), 0.01);
    for (int32_t frame = 0; frame < 20 && end_calls < 2; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 2);
}

TEST_F(sound_fixture, pausing_everything_twice_then_resuming_once_resumes_all)
{
    load_tone_sample(0, 0.2f);
    end_calls = 0;
    t_sound_channel* looping = play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 1, 0, count_end, 0);
    t_sound_channel* once = play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 0, 0, count_end, 0);
    start_sound_channel(looping, 0);
    start_sound_channel(once, 0);
    render_seconds(0.05f);
    pause_all_sounds();
    pause_all_sounds();
    EXPECT_EQ(sounds_paused(), 1);
    for (int32_t frame = 0; frame < 10; ++frame) {
        render_seconds(0.05f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 0);
    EXPECT_LT(rms(render_seconds(0.05f).left), 1.0e-4);
    resume_paused_sounds();
    EXPECT_EQ(sounds_paused(), 0);
    EXPECT_EQ(get_sound_buffer_status(looping->buffer), 1);
    EXPECT_EQ(get_sound_buffer_status(once->buffer), 1);
    for (int32_t frame = 0; frame < 20; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 1);
    EXPECT_EQ(looping->in_use, 1);
}

TEST_F(sound_fixture, a_kept_channel_survives_its_end)
{
    load_tone_sample(0, 0.05f);
    end_calls = 0;
    t_sound_channel* channel = play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 0, 1, count_end, 42);
    start_sound_channel(channel, 0);
    for (int32_t frame = 0; frame < 10; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(end_calls, 1);
    EXPECT_EQ(channel->in_use, 1);
    EXPECT_EQ(channel->started, 0);
    EXPECT_EQ(get_sound_channel_user_data(channel), 42);
    // The owner can play it again, then let it go.
    EXPECT_EQ(start_sound_channel(channel, 0), 1);
    EXPECT_GT(rms(render_seconds(0.02f).left), 0.01);
    release_sound_channel_buffer(channel);
    EXPECT_EQ(channel->in_use, 0);
}

TEST_F(sound_fixture, sequence_length_and_current_sequence)
{
    load_tone_sample(0, 0.1f);
    load_tone_sample(1, 0.2f);
    const int32_t indices[2] = {0, 1};
    t_sound_channel* channel = play_sample_sequence(2, indices, 1.0f);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(is_sequence_playing(), 1);
    // Bytes over samples per second: 16-bit data counts twice its duration.
    EXPECT_NEAR(get_sound_sequence_length(channel), 0.6f, 0.001f);
    for (int32_t frame = 0; frame < 30; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(is_sequence_playing(), 0);
}
