// The sounds and music that the builder ships: readable by the game's wav reader, audible, not
// clipped, and starting and ending at silence so that neither the first sample nor the last one
// clicks. A loop instead runs from its last sample into its first with no bigger step than it
// takes anywhere inside.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sound/streamed.h"

namespace {

constexpr double FULL_SCALE = 32768.0;
constexpr double EDGE_LEVEL = 0.002;  // of full scale, for the first and last sample
constexpr double CLIP_LEVEL = 0.99;
constexpr double QUIET_RMS = 0.01;
constexpr double LOOP_SEAM_STEPS = 5.0;  // the seam's step against a loop's mean step

struct t_shipped_sound {
    t_wav_layout layout;
    std::vector<int16_t> samples;  // interleaved
};

bool read_shipped_sound(const std::filesystem::path& path, t_shipped_sound& sound)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const auto size = static_cast<int32_t>(std::filesystem::file_size(path));
    bool read = read_wav_layout(file, size, sound.layout) == WAV_OK && sound.layout.bits_per_sample == 16 &&
                std::fseek(file, static_cast<long>(sound.layout.data_offset), SEEK_SET) == 0;
    if (read) {
        sound.samples.resize(sound.layout.data_size / 2);
        read = std::fread(sound.samples.data(), 2, sound.samples.size(), file) == sound.samples.size();
    }
    std::fclose(file);
    return read;
}

// The race's loops: the looping folders and the engine, gearbox, turbo and intake samples.
bool is_loop(const std::filesystem::path& path)
{
    const std::string folder = path.parent_path().filename().string();
    const std::string stem = path.stem().string();
    if (folder == "miscloop" || folder == "surfaces") {
        return true;
    }
    for (const char* end : {"_b1", "_b2", "_b2d", "_gw", "_t1", "_air"}) {
        const std::string tail = end;
        if (stem.size() > tail.size() && stem.compare(stem.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
    }
    return false;
}

// The mean step between neighbouring samples of one channel, and the step over the seam.
void loop_steps(const t_shipped_sound& sound, std::size_t channel, double& mean_step, double& seam)
{
    const std::size_t channels = sound.layout.channels;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = channel + channels; i < sound.samples.size(); i += channels) {
        sum += std::abs(sound.samples[i] - sound.samples[i - channels]);
        ++count;
    }
    mean_step = count > 0 ? sum / static_cast<double>(count) : 0.0;
    seam = std::abs(sound.samples[channel] - sound.samples[sound.samples.size() - channels + channel]);
}

}  // namespace

TEST(sound_files, shipped_sounds_are_audible_unclipped_and_start_and_end_at_silence)
{
    const std::filesystem::path folder = std::filesystem::path(KVR_DIST_DIR) / "sounds";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int32_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".sgt") {
            continue;
        }
        const std::string name = entry.path().string();
        t_shipped_sound sound;
        ASSERT_TRUE(read_shipped_sound(entry.path(), sound)) << name;
        const std::size_t channels = sound.layout.channels;
        ASSERT_GE(sound.samples.size(), channels * 2) << name;
        double sum = 0.0;
        int32_t peak = 0;
        for (const int16_t sample : sound.samples) {
            sum += static_cast<double>(sample) * sample;
            peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
        }
        EXPECT_GT(std::sqrt(sum / static_cast<double>(sound.samples.size())) / FULL_SCALE, QUIET_RMS) << name;
        EXPECT_LT(peak / FULL_SCALE, CLIP_LEVEL) << name;
        if (is_loop(entry.path())) {
            for (std::size_t c = 0; c < channels; ++c) {
                double mean_step = 0.0;
                double seam = 0.0;
                loop_steps(sound, c, mean_step, seam);
                EXPECT_LE(seam, LOOP_SEAM_STEPS * mean_step) << name << " clicks where it loops";
            }
            ++checked;
            continue;
        }
        for (std::size_t c = 0; c < channels; ++c) {
            EXPECT_LE(std::abs(sound.samples[c]) / FULL_SCALE, EDGE_LEVEL) << name << " starts with a step";
            EXPECT_LE(std::abs(sound.samples[sound.samples.size() - channels + c]) / FULL_SCALE, EDGE_LEVEL)
                << name << " ends with a step";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
