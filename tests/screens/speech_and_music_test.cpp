#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "entity/special/raceeng/re_funcs.h"
#include "game/g_timeaccl.h"
#include "screens/fe_music.h"
#include "screens/fe_sound_table.h"
#include "screens/fe_speech.h"
#include "screens/game_sound_fixture.h"

namespace {

constexpr int32_t LONG_CLIP = 227;   // "01race01": 0.3 s
constexpr int32_t SHORT_CLIP = 228;  // "01race02": 0.1 s
constexpr float FRAME = 0.02f;       // seconds

class speech_test : public game_sound_fixture {
protected:
    std::vector<std::pair<std::string, std::string>> files() const override
    {
        return {{"sounds/pcr/english/race/01race01.adp", make_tone_wav(0.3f, 300.0f, 11025)},
                {"sounds/pcr/english/race/01race02.adp", make_tone_wav(0.1f, 600.0f, 11025)}};
    }

    void SetUp() override
    {
        game_sound_fixture::SetUp();
        clear_speech_queue();
        set_frame_dt(FRAME);
    }

    std::vector<int32_t> queued()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < get_speech_queue_length(); ++i) {
            out.push_back(get_speech_queue_sample(i));
        }
        return out;
    }

    // One frame of sound, then the queue's frame.
    void frame()
    {
        render_seconds(FRAME);
        update_queued_sounds();
    }
};

}  // namespace

TEST_F(speech_test, clips_wait_by_priority_and_a_full_queue_drops_the_lowest)
{
    queue_speech_sample(1, 5.0f, 10.0f);
    queue_speech_sample(2, 5.0f, 10.0f);  // as important as the head: behind it
    queue_speech_sample(3, 9.0f, 10.0f);  // more important: takes the head
    queue_speech_sample(4, 1.0f, 10.0f);
    EXPECT_EQ(queued(), (std::vector<int32_t>{3, 1, 2, 4}));
    for (int32_t id = 5; id <= 10; ++id) {
        queue_speech_sample(id, 1.0f, 10.0f);
    }
    ASSERT_EQ(get_speech_queue_length(), SPEECH_QUEUE_SIZE);
    queue_speech_sample(11, 0.5f, 10.0f);
    EXPECT_EQ(get_speech_queue_length(), SPEECH_QUEUE_SIZE);
    EXPECT_EQ(get_speech_queue_sample(9), 10) << "a clip below the lowest is dropped";
    // As important as the lowest: the lowest goes first, then the new clip takes its place at the end.
    queue_speech_sample(12, 1.0f, 10.0f);
    EXPECT_EQ(queued(), (std::vector<int32_t>{3, 1, 2, 4, 5, 6, 7, 8, 9, 12}));
    queue_speech_sample(13, 6.0f, 10.0f);
    EXPECT_EQ(queued(), (std::vector<int32_t>{3, 13, 1, 2, 4, 5, 6, 7, 8, 9}));
}

TEST_F(speech_test, the_next_clip_plays_when_the_channel_falls_silent)
{
    queue_speech_sample(LONG_CLIP, 5.0f, 10.0f);
    EXPECT_EQ(is_speech_channel_playing(), 1);
    queue_speech_sample(SHORT_CLIP, 1.0f, 10.0f);
    for (int32_t i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(queued(), (std::vector<int32_t>{LONG_CLIP, SHORT_CLIP})) << "waits while the head plays";
    for (int32_t i = 0; i < 15 && get_speech_queue_sample(0) == LONG_CLIP; ++i) {
        frame();
    }
    EXPECT_EQ(queued(), (std::vector<int32_t>{SHORT_CLIP}));
    EXPECT_EQ(is_speech_channel_playing(), 1);
}

TEST_F(speech_test, a_clip_outliving_the_playing_head_still_plays)
{
    queue_speech_sample(LONG_CLIP, 5.0f, 0.05f);  // its lifetime ends while it plays
    queue_speech_sample(SHORT_CLIP, 1.0f, 10.0f);
    for (int32_t i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_EQ(queued(), (std::vector<int32_t>{SHORT_CLIP}));
    EXPECT_EQ(is_speech_channel_playing(), 1) << "the expired clip is not cut off";
    // The short clip, never played, starts once the long one has ended and is freed after its own
    // 0.1 s: the queue empties no sooner than 0.4 s after the start.
    int32_t frames = 4;
    for (; frames < 60 && get_speech_queue_length() > 0; ++frames) {
        frame();
    }
    EXPECT_GE(static_cast<float>(frames) * FRAME, 0.4f - FRAME);
    EXPECT_LT(frames, 60);
}

TEST_F(speech_test, a_new_session_cuts_off_a_call_still_on_the_air)
{
    queue_speech_sample(LONG_CLIP, 5.0f, 10.0f);
    frame();
    ASSERT_EQ(is_speech_channel_playing(), 1);
    reset_race_engineer();
    EXPECT_EQ(is_speech_channel_playing(), 0);
}

TEST(music_playlist, the_race_list_is_a_permutation_set_by_the_seed)
{
    auto shuffled = [](int32_t seed) {
        set_music_shuffle_seed(seed);
        build_music_playlist(SOUND_MUSIC_INGAME_FIRST, SOUND_MUSIC_INGAME_LAST, 1);
        const std::span<const int32_t> list = get_music_playlist();
        return std::vector<int32_t>(list.begin(), list.end());
    };
    const std::vector<int32_t> first = shuffled(1234);
    EXPECT_EQ(first, shuffled(1234));
    std::vector<int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{306, 307, 308, 309, 310, 311, 312}));
    EXPECT_NE(first, shuffled(99));
    // The most negative seed has no positive twin; its magnitude is taken unsigned.
    for (int32_t seed : {INT_MIN, -1, 0, INT_MAX}) {
        std::vector<int32_t> list = shuffled(seed);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, sorted) << seed;
    }
    build_music_playlist(313, 314, 0);
    EXPECT_EQ(std::vector<int32_t>(get_music_playlist().begin(), get_music_playlist().end()),
              (std::vector<int32_t>{313, 314}));
    build_music_playlist(5, 4, 1);
    EXPECT_TRUE(get_music_playlist().empty());
}

namespace {

// Each piece starts with 0.2 s at 882 Hz and goes on at 441 Hz.
std::string two_tone_piece()
{
    std::vector<int16_t> samples;
    for (const auto& [seconds, hz] : {std::pair{0.2f, 882.0f}, std::pair{1.0f, 441.0f}}) {
        for (int16_t s : make_tone(seconds, hz, 0.5f, 44100, 2)) {
            samples.push_back(s);
        }
    }
    return make_wav_bytes(samples, 2, 44100);
}

class music_test : public game_sound_fixture {
protected:
    std::vector<std::pair<std::string, std::string>> files() const override
    {
        return {{"sounds/music/front1.sgt", two_tone_piece()},
                {"sounds/music/front2.sgt", two_tone_piece()},
                {"sounds/music/ingame4.sgt", two_tone_piece()}};
    }
};

}  // namespace

TEST_F(music_test, asking_for_the_playing_piece_does_not_restart_it)
{
    start_front_end_music();
    EXPECT_EQ(is_music_playing(), 0) << "no piece asked for yet";
    play_music_track(0);
    ASSERT_EQ(is_music_playing(), 1);
    render_seconds(0.3f);
    play_music_track(0);
    EXPECT_NEAR(measured_frequency(render_seconds(0.2f).left), 441.0, 20.0);
    play_music_track(1);
    EXPECT_NEAR(measured_frequency(render_seconds(0.15f).left), 882.0, 20.0) << "another piece starts";
    // Back in the front end the piece asked for last plays again.
    stop_music();
    start_front_end_music();
    EXPECT_EQ(is_music_playing(), 1);
}

TEST_F(music_test, the_race_list_skips_pieces_that_will_not_start)
{
    start_race_music();
    play_next_music_track();
    EXPECT_EQ(is_music_playing(), 1) << "only one of seven pieces is there";
    stop_music();
    set_music_volume(0.25f);
    EXPECT_EQ(get_current_music_volume(), 0.25f);
    EXPECT_EQ(get_music_master_volume(), lookup_sound_volume(0.25f));
}
