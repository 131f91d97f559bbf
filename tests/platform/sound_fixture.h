// Sound tests render through a loopback output and measure what comes out.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_audio.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "support/test_folder.h"

inline constexpr int32_t TEST_RENDER_RATE = 44100;  // samples per second
inline constexpr int32_t TEST_SAMPLE_RATE = 22050;
inline constexpr float TEST_TONE_HZ = 441.0f;
inline constexpr double TEST_TWO_PI = 6.283185307179586;

// Interleaved little-endian 16-bit PCM in a RIFF wav, with optional chunks before "fmt ".
inline std::string make_wav_bytes(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
                                  const std::string& leading_chunks = "")
{
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    auto u16 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    std::string data;
    for (int16_t s : samples) {
        data += u16(static_cast<uint16_t>(s));
    }
    const uint32_t block = static_cast<uint32_t>(channels) * 2;
    std::string body = "WAVE" + leading_chunks + "fmt " + u32(16) + u16(1) +
                       u16(static_cast<uint32_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                       u32(static_cast<uint32_t>(rate) * block) + u16(block) + u16(16) + "data" +
                       u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A sine tone as 16-bit samples, `channels` copies of each frame.
inline std::vector<int16_t> make_tone(float seconds, float hz, float amplitude, int32_t rate,
                                      int32_t channels = 1)
{
    const int32_t frames = static_cast<int32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(TEST_TWO_PI * hz * i / rate) * 32767.0;
        for (int32_t c = 0; c < channels; ++c) {
            samples.push_back(static_cast<int16_t>(value));
        }
    }
    return samples;
}

struct t_rendered {
    std::vector<float> left;
    std::vector<float> right;
};

inline t_rendered render_seconds(float seconds)
{
    const int32_t frames = static_cast<int32_t>(seconds * TEST_RENDER_RATE);
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
    EXPECT_TRUE(host_render_audio(interleaved, frames));
    t_rendered out;
    for (int32_t i = 0; i < frames; ++i) {
        out.left.push_back(interleaved[static_cast<std::size_t>(i) * 2]);
        out.right.push_back(interleaved[static_cast<std::size_t>(i) * 2 + 1]);
    }
    return out;
}

inline double rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Rising zero crossings per second.
inline double measured_frequency(const std::vector<float>& samples)
{
    int32_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return static_cast<double>(crossings) * TEST_RENDER_RATE / static_cast<double>(samples.size());
}

// Fills a sample with a mono 16-bit tone through the sound manager's own calls.
inline void load_tone_sample(int32_t index, float seconds, float amplitude = 0.5f, float hz = TEST_TONE_HZ)
{
    t_sound_sample* sample = get_sound_sample(index);
    const std::vector<int16_t> tone = make_tone(seconds, hz, amplitude, TEST_SAMPLE_RATE);
    create_sample_buffer(sample, SAMPLE_TYPE_MONO_16, TEST_SAMPLE_RATE,
                         static_cast<int32_t>(tone.size() * 2));
    uint8_t* data = lock_sample(sample);
    ASSERT_NE(data, nullptr);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        data[i * 2] = static_cast<uint8_t>(static_cast<uint16_t>(tone[i]) & 0xFF);
        data[i * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(tone[i]) >> 8);
    }
    unlock_sample(sample);
}

// A game folder with the files sound needs, a loopback output and a started sound manager.
class sound_fixture : public ::testing::Test {
protected:
    static constexpr int32_t SAMPLE_COUNT = 16;

    void SetUp() override
    {
        folder = make_test_folder("sound");
        write_test_file(
            "sounds/ui/uiaccept.wav",
            make_wav_bytes(make_tone(0.05f, 880.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
        set_sound_3d_mode(three_d());
        set_sound_streaming_disabled(0);
        ASSERT_TRUE(host_open_audio_loopback(TEST_RENDER_RATE, SOUND_DEVICE_SOURCE_COUNT));
        ASSERT_EQ(init_sound_manager(), 1);
        allocate_sound_samples(SAMPLE_COUNT);
    }

    void TearDown() override
    {
        release_direct_music();
        release_music();
        release_sound_manager();
        release_direct_sound();
        set_sound_3d_mode(1);
        remove_test_folder(folder);
    }

    virtual int32_t three_d() const { return 1; }

    t_test_folder folder;
};

class sound_2d_fixture : public sound_fixture {
protected:
    int32_t three_d() const override { return 0; }
};
