// The race engineer's spoken clips: every clip that data/radio.dat names, in each of the five
// languages, spoken by eSpeak NG and passed through a radio filter (a narrow band, a little drive
// and hiss, and a squelch at both ends), written as 11025 Hz mono 16-bit PCM under
// sounds/pcr/<language>/<group>/ with the game's ".adp" extension.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct t_engineer_clip {
    std::string kind;  // the radio message kind's name
    std::string stem;  // "15race03": the clip's number, group word and variant
};

// The clips of a radio file's text, in its order.
std::vector<t_engineer_clip> read_engineer_clips(const std::string& radio_text);
// The words of a clip in a language (0 to 4); empty when there are none.
std::string engineer_clip_words(const t_engineer_clip& clip, int32_t language);
// Mono samples from -1 to 1 at 22050 Hz through the radio filter, at 11025 Hz.
std::vector<float> apply_radio_filter(const std::vector<float>& speech, uint32_t seed);

inline constexpr int32_t ENGINEER_SPEECH_RATE = 11025;  // Hz

// Writes the clips that are missing or older than the radio file or the builder; returns the
// failures.
int build_engineer_speech(const std::filesystem::path& content, const std::filesystem::path& game,
                          std::filesystem::file_time_type builder_time);
