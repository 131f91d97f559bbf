#include "pictures/picture_psd.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr uint16_t PSD_VERSION = 1;
constexpr int32_t PSD_RESERVED_BYTES = 6;
constexpr uint16_t BITS_PER_CHANNEL = 8;
constexpr uint16_t COMPRESSION_RUN_LENGTH = 1;
constexpr std::size_t LONGEST_PACKET = 128;
constexpr std::size_t SHORTEST_RUN = 3;  // shorter repeats cost no less as literals

// Big-endian fields appended to a byte list.
struct t_field_writer {
    std::vector<uint8_t> bytes;

    void put_u8(uint8_t value) { bytes.push_back(value); }
    void put_u16(uint16_t value)
    {
        put_u8(static_cast<uint8_t>(value >> 8));
        put_u8(static_cast<uint8_t>(value & 0xFF));
    }
    void put_u32(uint32_t value)
    {
        put_u16(static_cast<uint16_t>(value >> 16));
        put_u16(static_cast<uint16_t>(value & 0xFFFF));
    }
    void put_bytes(std::span<const uint8_t> values)
    {
        bytes.insert(bytes.end(), values.begin(), values.end());
    }
};

std::size_t repeat_length(std::span<const uint8_t> row, std::size_t start)
{
    std::size_t length = 1;
    while (start + length < row.size() && length < LONGEST_PACKET && row[start + length] == row[start]) {
        ++length;
    }
    return length;
}

// PackBits: a header n of 0..127 is followed by n + 1 literal bytes, one of -1..-127 by a byte
// repeated 1 - n times.
std::vector<uint8_t> pack_row(std::span<const uint8_t> row)
{
    std::vector<uint8_t> packed;
    std::size_t x = 0;
    while (x < row.size()) {
        const std::size_t run = repeat_length(row, x);
        if (run >= SHORTEST_RUN) {
            packed.push_back(static_cast<uint8_t>(257 - run));
            packed.push_back(row[x]);
            x += run;
            continue;
        }
        std::size_t end = x + 1;
        while (end < row.size() && end - x < LONGEST_PACKET && repeat_length(row, end) < SHORTEST_RUN) {
            ++end;
        }
        packed.push_back(static_cast<uint8_t>(end - x - 1));
        packed.insert(packed.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                      row.begin() + static_cast<std::ptrdiff_t>(end));
        x = end;
    }
    return packed;
}

}  // namespace

bool write_picture_psd(const std::filesystem::path& path, const t_picture_pixels& picture)
{
    t_field_writer header;
    header.put_bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("8BPS"), 4));
    header.put_u16(PSD_VERSION);
    for (int32_t i = 0; i < PSD_RESERVED_BYTES; ++i) {
        header.put_u8(0);
    }
    header.put_u16(static_cast<uint16_t>(picture.channel_count));
    header.put_u32(static_cast<uint32_t>(picture.height));
    header.put_u32(static_cast<uint32_t>(picture.width));
    header.put_u16(BITS_PER_CHANNEL);
    header.put_u16(picture.mode);
    header.put_u32(0);  // colour mode data
    header.put_u32(0);  // image resources
    header.put_u32(0);  // layer and mask information: the merged image only
    header.put_u16(COMPRESSION_RUN_LENGTH);

    // Channels one after another, each as rows; the row byte counts come first.
    t_field_writer counts;
    t_field_writer rows;
    std::vector<uint8_t> row(static_cast<std::size_t>(picture.width));
    for (int32_t channel = 0; channel < picture.channel_count; ++channel) {
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                const std::size_t pixel = static_cast<std::size_t>(y) * picture.width + x;
                row[static_cast<std::size_t>(x)] = picture.bytes[pixel * picture.channel_count + channel];
            }
            const std::vector<uint8_t> packed = pack_row(row);
            counts.put_u16(static_cast<uint16_t>(packed.size()));
            rows.put_bytes(packed);
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const t_field_writer* part : {&header, &counts, &rows}) {
        file.write(reinterpret_cast<const char*>(part->bytes.data()),
                   static_cast<std::streamsize>(part->bytes.size()));
    }
    return static_cast<bool>(file.flush());
}
