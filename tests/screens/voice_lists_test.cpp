#include <vector>

#include <gtest/gtest.h>

#include "screens/fe_voice_lists.h"
#include "screens/game_sound_fixture.h"

namespace {

constexpr int32_t TONE_SAMPLE = 30;

class voice_lists_test : public game_sound_fixture {
protected:
    void SetUp() override
    {
        game_sound_fixture::SetUp();
        load_tone_sample(TONE_SAMPLE, 0.5f);
        reset_sound_voice_lists();
    }

    t_sound_channel* voice()
    {
        return create_counted_voice(TONE_SAMPLE, 0.0f, TEST_SAMPLE_RATE, 1.0f, 1, 1, 0);
    }

    std::vector<float> volumes(int32_t category)
    {
        std::vector<float> out;
        for (int32_t i = 0; i < get_voice_list_length(0, category); ++i) {
            out.push_back(get_voice_list_volume(0, category, i));
        }
        return out;
    }
};

}  // namespace

TEST_F(voice_lists_test, a_full_list_keeps_the_loudest_quietest_first)
{
    // Category 2 keeps five sounds.
    for (float v : {0.5f, 0.2f, 0.8f, 0.3f, 0.6f}) {
        EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_EFFECTS, voice(), 0, v), 1);
    }
    EXPECT_EQ(volumes(SOUND_CATEGORY_EFFECTS), (std::vector<float>{0.2f, 0.3f, 0.5f, 0.6f, 0.8f}));
    t_sound_channel* quiet = voice();
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_EFFECTS, quiet, 0, 0.1f), 0) << "quieter than all";
    EXPECT_EQ(get_sound_channel_volume(quiet), 0);
    // A louder sound takes the quietest one's place; one as loud as the quietest does too.
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_EFFECTS, voice(), 0, 0.7f), 1);
    EXPECT_EQ(volumes(SOUND_CATEGORY_EFFECTS), (std::vector<float>{0.3f, 0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_EFFECTS, voice(), 0, 0.3f), 1);
    EXPECT_EQ(volumes(SOUND_CATEGORY_EFFECTS), (std::vector<float>{0.3f, 0.5f, 0.6f, 0.7f, 0.8f}));
    // The quietest of a full list is where the new sound belongs: it still comes first.
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_EFFECTS, voice(), 0, 0.35f), 1);
    EXPECT_EQ(volumes(SOUND_CATEGORY_EFFECTS), (std::vector<float>{0.35f, 0.5f, 0.6f, 0.7f, 0.8f}));
    // The other categories and the other listener are apart.
    EXPECT_EQ(get_voice_list_length(1, SOUND_CATEGORY_EFFECTS), 0);
    for (int32_t i = 0; i < 12; ++i) {
        offer_sound_to_voice_list(0, SOUND_CATEGORY_TYRES, voice(), 0, 0.1f + 0.01f * static_cast<float>(i));
    }
    EXPECT_EQ(get_voice_list_length(0, SOUND_CATEGORY_TYRES), 10);
}

TEST_F(voice_lists_test, silence_threshold_and_a_second_offer_of_one_voice)
{
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, voice(), 0, 0.004f), 0);
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, voice(), 0, 0.0041f), 1);
    t_sound_channel* twice = voice();
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, twice, 7, 0.5f), 1);
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, twice, 7, 0.9f), 0);
    EXPECT_EQ(volumes(SOUND_CATEGORY_ENGINE), (std::vector<float>{0.0041f, 0.9f}));
    EXPECT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, nullptr, 0, 0.5f), 0);
    EXPECT_EQ(offer_sound_to_voice_list(2, SOUND_CATEGORY_ENGINE, voice(), 0, 0.5f), 0)
        << "no third listener";
    EXPECT_EQ(offer_sound_to_voice_list(0, 4, voice(), 0, 0.5f), 0) << "no fifth category";
}

TEST_F(voice_lists_test, the_commit_plays_the_kept_voices_and_empties_the_lists)
{
    t_sound_channel* kept = voice();
    t_sound_channel* dropped = voice();
    start_sound_channel(dropped, 0);
    ASSERT_EQ(offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, kept, 0, 0.5f), 1);
    offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, dropped, 0, 0.0f);
    commit_sound_voice_lists();
    EXPECT_EQ(is_sound_channel_playing(kept), 1);
    EXPECT_EQ(is_sound_channel_playing(dropped), 0);
    EXPECT_EQ(get_voice_list_length(0, SOUND_CATEGORY_ENGINE), 0);
    EXPECT_GT(rms(render_seconds(0.1f).left), 0.01);
    // The next frame offers nothing: the kept voice sounds on until it is offered silent.
    commit_sound_voice_lists();
    EXPECT_EQ(is_sound_channel_playing(kept), 1);
    offer_sound_to_voice_list(0, SOUND_CATEGORY_ENGINE, kept, 0, 0.0f);
    commit_sound_voice_lists();
    EXPECT_LT(rms(render_seconds(0.1f).left), 1e-4);
}
