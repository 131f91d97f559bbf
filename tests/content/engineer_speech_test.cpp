// The race engineer's clips: every clip the radio file names has fitting words in every
// language, and the radio filter keeps speech inside the radio's band.
#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sounds/engineer_lines.h"
#include "sounds/engineer_speech.h"

namespace {

std::string radio_file()
{
    std::ifstream in(std::string(KVR_SOURCE_DIR) + "/content/data/radio.dat");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(engineer_speech, every_clip_of_the_radio_file_has_words_in_every_language)
{
    const std::vector<t_engineer_clip> clips = read_engineer_clips(radio_file());
    ASSERT_GT(clips.size(), 200u);
    std::set<std::string> stems;
    for (const t_engineer_clip& clip : clips) {
        EXPECT_TRUE(stems.insert(clip.stem).second) << clip.stem << " is named twice";
        std::set<std::string> variants;
        for (int32_t language = 0; language < ENGINEER_LANGUAGE_COUNT; ++language) {
            const std::string words = engineer_clip_words(clip, language);
            EXPECT_FALSE(words.empty()) << clip.kind << " " << clip.stem << " " << language;
            variants.insert(words);
        }
        EXPECT_EQ(variants.size(), static_cast<std::size_t>(ENGINEER_LANGUAGE_COUNT)) << clip.stem;
    }
    // The clips of one kind differ from each other.
    const t_engineer_clip a{"PCR_RACING_FUEL_LOW", "04race01"};
    const t_engineer_clip c{"PCR_RACING_FUEL_LOW", "04race03"};
    EXPECT_NE(engineer_clip_words(a, 0), engineer_clip_words(c, 0));
    // A shared group speaks each kind's own words.
    EXPECT_NE(engineer_clip_words({"PCR_RACING_START_OF_FIRST_LAP", "15race01"}, 0),
              engineer_clip_words({"PCR_RACING_START_OF_LAST_LAP", "15race03"}, 0));
}

double tone_level(const std::vector<float>& samples, double hertz, double rate)
{
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return std::hypot(re, im) / static_cast<double>(samples.size());
}

TEST(engineer_speech, the_radio_filter_keeps_the_voice_band_at_half_the_rate)
{
    constexpr double rate = 22050.0;
    std::vector<float> tones(22050);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        tones[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 1000.0 * t) +
                                      0.3 * std::sin(2.0 * std::numbers::pi * 80.0 * t) +
                                      0.3 * std::sin(2.0 * std::numbers::pi * 5000.0 * t));
    }
    const std::vector<float> radio = apply_radio_filter(tones, 7);
    ASSERT_GT(radio.size(), tones.size() / 2);
    ASSERT_LT(radio.size(), tones.size() / 2 + ENGINEER_SPEECH_RATE / 10);
    float peak = 0.0f;
    for (const float v : radio) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 0.81f);
    const double voice = tone_level(radio, 1000.0, ENGINEER_SPEECH_RATE);
    EXPECT_GT(voice, 10.0 * tone_level(radio, 80.0, ENGINEER_SPEECH_RATE)) << "the rumble is cut";
    EXPECT_EQ(radio, apply_radio_filter(tones, 7)) << "the same every build";
}

}  // namespace
