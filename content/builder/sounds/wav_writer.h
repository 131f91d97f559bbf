// Writes 16-bit PCM wav files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Interleaved samples from -1 to 1, rounded to 16 bits; values beyond are held at the ends.
// False when the file cannot be written.
bool write_wav_file(const std::filesystem::path& path, std::span<const float> samples, int32_t channels,
                    int32_t sample_rate);
