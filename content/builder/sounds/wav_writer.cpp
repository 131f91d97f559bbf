#include "sounds/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr int32_t BITS_PER_SAMPLE = 16;
constexpr int32_t BYTES_PER_SAMPLE = BITS_PER_SAMPLE / 8;
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint32_t FORMAT_CHUNK_SIZE = 16;
constexpr uint32_t RIFF_FIXED_SIZE = 4 + 8 + FORMAT_CHUNK_SIZE + 8;  // "WAVE", fmt chunk, data header
constexpr float FULL_SCALE = 32767.0f;

void put_u16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put_u32(std::vector<uint8_t>& out, uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

void put_id(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

}  // namespace

bool write_wav_file(const std::filesystem::path& path, std::span<const float> samples, int32_t channels,
                    int32_t sample_rate)
{
    const uint32_t data_size = static_cast<uint32_t>(samples.size()) * BYTES_PER_SAMPLE;
    std::vector<uint8_t> out;
    out.reserve(RIFF_FIXED_SIZE + 8 + data_size);
    put_id(out, "RIFF");
    put_u32(out, RIFF_FIXED_SIZE + data_size);
    put_id(out, "WAVE");
    put_id(out, "fmt ");
    put_u32(out, FORMAT_CHUNK_SIZE);
    put_u16(out, FORMAT_PCM);
    put_u16(out, static_cast<uint32_t>(channels));
    put_u32(out, static_cast<uint32_t>(sample_rate));
    put_u32(out, static_cast<uint32_t>(sample_rate * channels * BYTES_PER_SAMPLE));
    put_u16(out, static_cast<uint32_t>(channels * BYTES_PER_SAMPLE));
    put_u16(out, BITS_PER_SAMPLE);
    put_id(out, "data");
    put_u32(out, data_size);
    for (float sample : samples) {
        const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * FULL_SCALE);
        put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(scaled)));
    }
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!file) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}
