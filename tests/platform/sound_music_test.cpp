#include "sound_fixture.h"

namespace {

int32_t music_ends = 0;

void count_music_end()
{
    ++music_ends;
}

class sound_music : public sound_fixture {
protected:
    void SetUp() override
    {
        sound_fixture::SetUp();
        init_music();
        init_direct_music();
        set_music_enabled(1);
        ASSERT_EQ(is_music_available(), 1);
        music_ends = 0;
        set_music_end_callback(count_music_end);
    }

    // A stereo piece of `seconds` in sounds/music, named by sample `index`.
    t_sound_sample* make_piece(int32_t index, const char* name, float seconds)
    {
        write_test_file(
            std::string("sounds/music/") + name,
            make_wav_bytes(make_tone(seconds, 441.0f, 0.5f, TEST_RENDER_RATE, 2), 2, TEST_RENDER_RATE));
        t_sound_sample* sample = get_sound_sample(index);
        set_sample_file_name(sample, name);
        return sample;
    }

    // Renders and updates in 20 ms frames; the number of frames until the piece ended.
    int32_t frames_until_end(int32_t limit)
    {
        for (int32_t frame = 1; frame <= limit; ++frame) {
            render_seconds(0.02f);
            update_sound_manager();
            if (music_ends > 0) {
                return frame;
            }
        }
        return -1;
    }
};

}  // namespace

TEST_F(sound_music, a_piece_plays_and_its_end_calls_the_music_end_callback_once)
{
    t_sound_sample* piece = make_piece(0, "menu1.wav", 0.3f);
    ASSERT_EQ(play_music_file(piece, 1.0f), 1);
    EXPECT_EQ(is_music_playing(), 1);
    const t_rendered out = render_seconds(0.1f);
    EXPECT_GT(rms(out.left), 0.1);
    EXPECT_NEAR(measured_frequency(out.right), 441.0, 30.0);
    const int32_t frames = frames_until_end(50);
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    EXPECT_EQ(is_music_playing(), 0);
    for (int32_t frame = 0; frame < 5; ++frame) {
        render_seconds(0.02f);
        update_sound_manager();
    }
    EXPECT_EQ(music_ends, 1);
    // The callback can start the next piece of a playlist.
    EXPECT_EQ(play_music_file(make_piece(1, "menu2.wav", 0.2f), 0.5f), 1);
    EXPECT_EQ(is_music_playing(), 1);
}

TEST_F(sound_music, a_pause_resumes_from_where_it_stopped)
{
    ASSERT_EQ(play_music_file(make_piece(0, "menu1.wav", 0.6f), 1.0f), 1);
    render_seconds(0.4f);
    update_sound_manager();
    pause_music();  // focus lost
    pause_all_sounds();
    for (int32_t frame = 0; frame < 20; ++frame) {
        render_seconds(0.05f);
        update_sound_manager();
    }
    EXPECT_EQ(music_ends, 0);
    resume_paused_sounds();
    EXPECT_EQ(is_music_playing(), 0);  // still paused until the focus comes back
    resume_music();
    EXPECT_EQ(is_music_playing(), 1);
    // About 0.2 s were left; from the start it would take 0.6 s.
    const int32_t frames = frames_until_end(50);
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 12);
}

TEST_F(sound_music, volume_levels_are_clamped_to_the_table)
{
    struct t_case {
        float volume;
        int32_t hundredths;
    };
    constexpr t_case CASES[] = {{0.0f, -10000}, {1.0f, 0}, {0.5f, -1005}, {4.0f, 0}, {-2.0f, -10000}};
    for (const t_case& c : CASES) {
        set_music_volume_level(c.volume);
        EXPECT_EQ(get_music_master_volume(), c.hundredths) << c.volume;
    }
    ASSERT_EQ(play_music_file(make_piece(0, "menu1.wav", 0.5f), 1.0f), 1);
    const double full = rms(render_seconds(0.1f).left);
    set_music_volume_level(0.5f);
    render_seconds(0.05f);
    EXPECT_NEAR(rms(render_seconds(0.1f).left) / full, std::pow(10.0, -1005.0 / 2000.0), 0.02);
}

TEST_F(sound_music, missing_or_garbled_pieces_do_not_play)
{
    t_sound_sample* missing = get_sound_sample(0);
    set_sample_file_name(missing, "nothere.wav");
    EXPECT_EQ(play_music_file(missing, 1.0f), 0);
    write_test_file("sounds/music/broken.wav", "RIFF\x10\0\0\0WAVEfmt \x10\0\0\0garbage");
    t_sound_sample* broken = get_sound_sample(1);
    set_sample_file_name(broken, "broken.wav");
    EXPECT_EQ(play_music_file(broken, 1.0f), 0);
    EXPECT_EQ(is_music_playing(), 0);
    EXPECT_EQ(frames_until_end(3), -1);
}

TEST_F(sound_music, switched_off_music_stops_and_starts_no_piece_while_file_samples_play)
{
    t_sound_sample* piece = make_piece(0, "menu1.wav", 0.5f);
    ASSERT_EQ(play_music_file(piece, 1.0f), 1);
    set_music_enabled(0);
    EXPECT_EQ(is_music_playing(), 0);
    EXPECT_EQ(play_music_file(piece, 1.0f), 0);
    EXPECT_LT(rms(render_seconds(0.1f).left), 1e-3);
    t_sound_sample* click = get_sound_sample(1);
    set_sound_file_sample(click, "sounds\\ui\\uiaccept.wav");
    EXPECT_EQ(play_sample_file(click, 1.0f), 1);
    set_music_enabled(1);
    EXPECT_EQ(play_music_file(piece, 1.0f), 1);
}

TEST_F(sound_music, a_file_sample_plays_on_the_second_player)
{
    t_sound_sample* click = get_sound_sample(2);
    set_sound_file_sample(click, "sounds\\ui\\uiaccept.wav");
    EXPECT_EQ(play_sound_sample_simple(click, 1.0f), nullptr);
    EXPECT_EQ(is_sample_file_playing(), 1);
    EXPECT_GT(rms(render_seconds(0.03f).left), 0.05);
    EXPECT_EQ(first_sound_channel_in_use(), nullptr);
}
