#include "graphics/pictures/psd_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/pictures/big_endian.h"
#include "host/host_gpu.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

t_psd_palette psd_shared_palette;

namespace {

constexpr std::array<uint8_t, 4> PSD_SIGNATURE = {'8', 'B', 'P', 'S'};
constexpr std::array<uint8_t, 4> LAYER_BLEND_SIGNATURE = {'8', 'B', 'I', 'M'};
constexpr uint16_t PSD_VERSION = 1;
constexpr std::size_t PSD_RESERVED_BYTES = 6;
constexpr uint16_t PSD_BITS_PER_CHANNEL = 8;
constexpr std::size_t PALETTE_DATA_SIZE = 3 * PSD_PALETTE_SIZE;

constexpr std::size_t LAYER_RECTANGLE_BYTES = 16;
constexpr std::size_t LAYER_BLEND_FIELDS_BYTES = 8;  // mode key, opacity, clipping, flags, filler

constexpr int32_t RUN_PACKET_NOTHING = -128;
constexpr std::size_t MAXIMUM_PACKET_BYTES = 128;
constexpr std::size_t MINIMUM_PACKET_SIZE = 2;  // a header byte and at least one data byte

enum t_psd_colour_mode : uint16_t {
    PSD_MODE_GRAYSCALE = 1,
    PSD_MODE_INDEXED = 2,
    PSD_MODE_RGB = 3,
};

enum t_psd_compression : uint16_t {
    PSD_COMPRESSION_RAW = 0,
    PSD_COMPRESSION_RUN_LENGTH = 1,  // any value but raw is read as run-length
};

struct t_psd_mode_info {
    t_psd_colour_mode mode;
    int32_t base_channels;  // channels the mode needs before any alpha
};

constexpr std::array<t_psd_mode_info, 3> PSD_MODES = {{
    {PSD_MODE_GRAYSCALE, 1},
    {PSD_MODE_INDEXED, 1},
    {PSD_MODE_RGB, 3},
}};

struct t_psd_header {
    int32_t channel_count;
    uint32_t height;
    uint32_t width;
    uint16_t bits_per_channel;
    uint16_t mode;
};

[[noreturn]] void fail_damaged(const char* file_name)
{
    fatal_error("PSDREAD: File is truncated or damaged: %s", file_name);
}

void check_not_overrun(const t_byte_cursor& cursor, const char* file_name)
{
    if (cursor.overrun) {
        fail_damaged(file_name);
    }
}

// Skips a block that is given by its u32 length.
void skip_sized_block(t_byte_cursor& cursor, const char* file_name)
{
    skip_bytes(cursor, read_be_u32(cursor));
    check_not_overrun(cursor, file_name);
}

const t_psd_mode_info* find_mode(uint16_t mode)
{
    for (const t_psd_mode_info& info : PSD_MODES) {
        if (info.mode == mode) {
            return &info;
        }
    }
    return nullptr;
}

t_psd_header read_header(t_byte_cursor& cursor, const char* file_name)
{
    std::span<const uint8_t> signature = take_bytes(cursor, PSD_SIGNATURE.size());
    if (signature.empty() || std::memcmp(signature.data(), PSD_SIGNATURE.data(), PSD_SIGNATURE.size()) != 0) {
        fatal_error("PSDREAD: File not a photoshop psd format: %s", file_name);
    }
    const uint16_t version = read_be_u16(cursor);
    skip_bytes(cursor, PSD_RESERVED_BYTES);
    t_psd_header header{};
    header.channel_count = read_be_u16(cursor);
    header.height = read_be_u32(cursor);
    header.width = read_be_u32(cursor);
    header.bits_per_channel = read_be_u16(cursor);
    header.mode = read_be_u16(cursor);
    check_not_overrun(cursor, file_name);
    if (version != PSD_VERSION) {
        fatal_error("PSDREAD: File not correct photoshop version: %s", file_name);
    }
    if (header.bits_per_channel != PSD_BITS_PER_CHANNEL) {
        fatal_error("PSDREAD: Unsupported number of bits per channel: %s", file_name);
    }
    const t_psd_mode_info* mode = find_mode(header.mode);
    if (mode == nullptr) {
        fatal_error("PSDREAD: Unsupported image mode: (%d) %s", header.mode, file_name);
    }
    const auto maximum_side = static_cast<uint32_t>(PSD_MAXIMUM_SIDE);
    if (header.width == 0 || header.height == 0 || header.width > maximum_side ||
        header.height > maximum_side || header.channel_count < mode->base_channels ||
        header.channel_count > PSD_MAXIMUM_CHANNELS) {
        fatal_error("PSDREAD: Unsupported image size (%u x %u, %d channels): %s", header.width, header.height,
                    header.channel_count, file_name);
    }
    return header;
}

void set_grey_ramp_palette()
{
    for (int32_t i = 0; i < PSD_PALETTE_SIZE; ++i) {
        const auto level = static_cast<uint8_t>(i);
        psd_shared_palette[static_cast<std::size_t>(i)] = {level, level, level, 0};
    }
}

void read_palette(std::span<const uint8_t> data)
{
    psd_shared_palette = {};
    for (std::size_t i = 0; i < static_cast<std::size_t>(PSD_PALETTE_SIZE); ++i) {
        t_psd_palette_entry& entry = psd_shared_palette[i];
        entry.red = data[i];
        entry.green = data[PSD_PALETTE_SIZE + i];
        entry.blue = data[2 * PSD_PALETTE_SIZE + i];
    }
}

void read_colour_mode_data(t_byte_cursor& cursor, const t_psd_header& header, const char* file_name)
{
    const uint32_t length = read_be_u32(cursor);
    std::span<const uint8_t> data = take_bytes(cursor, length);
    check_not_overrun(cursor, file_name);
    if (header.mode == PSD_MODE_INDEXED) {
        if (data.size() < PALETTE_DATA_SIZE) {
            fail_damaged(file_name);
        }
        read_palette(data);
    } else if (header.mode == PSD_MODE_GRAYSCALE) {
        // Grey levels are read through the palette as indices; they must stay grey.
        set_grey_ramp_palette();
    }
}

// Layer contents are not used. The layer records are checked and their channel data passed
// over by the stored lengths, so that layers smaller than the document read correctly; the
// section then ends where its own length says.
void skip_layer_records(t_byte_cursor& section, const char* file_name)
{
    const uint32_t layer_info_length = read_be_u32(section);
    if (layer_info_length == 0) {
        return;
    }
    const int32_t layer_count = std::abs(static_cast<int32_t>(read_be_s16(section)));
    uint64_t channel_data_bytes = 0;
    for (int32_t layer = 0; layer < layer_count; ++layer) {
        skip_bytes(section, LAYER_RECTANGLE_BYTES);
        const int16_t channel_count = read_be_s16(section);
        if (channel_count < 0 || channel_count > PSD_MAXIMUM_CHANNELS) {
            fail_damaged(file_name);
        }
        for (int16_t channel = 0; channel < channel_count; ++channel) {
            read_be_s16(section);
            channel_data_bytes += read_be_u32(section);
        }
        std::span<const uint8_t> blend = take_bytes(section, LAYER_BLEND_SIGNATURE.size());
        check_not_overrun(section, file_name);
        if (std::memcmp(blend.data(), LAYER_BLEND_SIGNATURE.data(), LAYER_BLEND_SIGNATURE.size()) != 0) {
            fatal_error("PSDREAD: File not a photoshop multi-layered psd format: %s", file_name);
        }
        skip_bytes(section, LAYER_BLEND_FIELDS_BYTES);
        skip_sized_block(section, file_name);
    }
    if (channel_data_bytes > get_bytes_left(section)) {
        fail_damaged(file_name);
    }
}

void skip_layer_and_mask_info(t_byte_cursor& cursor, const char* file_name)
{
    const uint32_t section_length = read_be_u32(cursor);
    std::span<const uint8_t> section_bytes = take_bytes(cursor, section_length);
    check_not_overrun(cursor, file_name);
    if (section_length == 0) {
        return;
    }
    t_byte_cursor section = make_byte_cursor(section_bytes);
    skip_layer_records(section, file_name);
}

// One channel of one row of the interleaved pixels.
struct t_channel_row {
    std::span<uint8_t> row;  // every channel of the row
    std::size_t channel;
    std::size_t channel_count;

    std::size_t width() const { return row.size() / channel_count; }
    uint8_t& at(std::size_t x) const { return row[x * channel_count + channel]; }
};

void decode_run_length_row(t_byte_cursor& cursor, const t_channel_row& target, const char* file_name)
{
    const std::size_t width = target.width();
    std::size_t x = 0;
    while (x < width) {
        std::span<const uint8_t> header = take_bytes(cursor, 1);
        check_not_overrun(cursor, file_name);
        const int32_t packet = static_cast<int8_t>(header[0]);
        if (packet == RUN_PACKET_NOTHING) {
            continue;
        }
        const bool literal = packet >= 0;
        const std::size_t count = static_cast<std::size_t>(literal ? packet + 1 : 1 - packet);
        if (count > width - x) {
            fatal_error("PSDREAD: Damaged run-length data: %s", file_name);
        }
        std::span<const uint8_t> data = take_bytes(cursor, literal ? count : 1);
        check_not_overrun(cursor, file_name);
        for (std::size_t i = 0; i < count; ++i) {
            target.at(x++) = literal ? data[i] : data[0];
        }
    }
}

void copy_raw_row(t_byte_cursor& cursor, const t_channel_row& target, const char* file_name)
{
    std::span<const uint8_t> data = take_bytes(cursor, target.width());
    check_not_overrun(cursor, file_name);
    for (std::size_t x = 0; x < data.size(); ++x) {
        target.at(x) = data[x];
    }
}

// The least number of bytes that the merged image of this header can take, so that a damaged
// size is refused before anything is allocated.
uint64_t get_least_image_bytes(const t_psd_header& header, uint16_t compression)
{
    const uint64_t rows = static_cast<uint64_t>(header.channel_count) * header.height;
    if (compression == PSD_COMPRESSION_RAW) {
        return rows * header.width;
    }
    const uint64_t packets_per_row = (header.width + MAXIMUM_PACKET_BYTES - 1) / MAXIMUM_PACKET_BYTES;
    return rows * (sizeof(uint16_t) + packets_per_row * MINIMUM_PACKET_SIZE);
}

uint8_t* read_merged_image(t_byte_cursor& cursor, const t_psd_header& header, const char* file_name)
{
    const uint16_t compression = read_be_u16(cursor);
    check_not_overrun(cursor, file_name);
    if (get_least_image_bytes(header, compression) > get_bytes_left(cursor)) {
        fail_damaged(file_name);
    }
    if (compression != PSD_COMPRESSION_RAW) {
        // The row byte counts; rows are decoded in sequence.
        skip_bytes(cursor, static_cast<std::size_t>(header.channel_count) * header.height * sizeof(uint16_t));
    }
    const std::size_t row_bytes = static_cast<std::size_t>(header.width) * header.channel_count;
    auto* pixels = static_cast<uint8_t*>(allocate_memory(row_bytes * header.height));
    for (int32_t channel = 0; channel < header.channel_count; ++channel) {
        for (uint32_t y = 0; y < header.height; ++y) {
            const t_channel_row target{std::span<uint8_t>(pixels + y * row_bytes, row_bytes),
                                       static_cast<std::size_t>(channel),
                                       static_cast<std::size_t>(header.channel_count)};
            if (compression == PSD_COMPRESSION_RAW) {
                copy_raw_row(cursor, target, file_name);
            } else {
                decode_run_length_row(cursor, target, file_name);
            }
        }
    }
    return pixels;
}

}  // namespace

t_psd_image read_psd_image(std::span<const uint8_t> file_data, const char* file_name)
{
    t_byte_cursor cursor = make_byte_cursor(file_data);
    const t_psd_header header = read_header(cursor, file_name);
    read_colour_mode_data(cursor, header, file_name);
    skip_sized_block(cursor, file_name);  // image resources
    skip_layer_and_mask_info(cursor, file_name);
    uint8_t* pixels = read_merged_image(cursor, header, file_name);
    return {pixels, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
            header.channel_count};
}

t_psd_image read_psd_file(const char* file_name)
{
    t_memory_file file{};
    safe_mopen(file_name, &file);
    const t_psd_image image =
        read_psd_image(std::span<const uint8_t>(file.data, static_cast<std::size_t>(file.size)), file_name);
    free_file_buffer(file.data);
    return image;
}

namespace {

constexpr std::size_t RGBA_BYTES_PER_PIXEL = 4;
constexpr std::size_t RGB_BYTES_PER_PIXEL = 3;
constexpr std::size_t INDEXED_ALPHA_BYTES_PER_PIXEL = 2;
constexpr int32_t MAXIMUM_WRITTEN_CHANNELS = 4;

// What a writer takes from each source pixel.
struct t_psd_source {
    const uint8_t* pixels;
    int32_t pitch;  // bytes from one row to the next
    std::size_t bytes_per_pixel;
    std::array<std::size_t, MAXIMUM_WRITTEN_CHANNELS> channel_bytes;  // byte of each channel in a pixel
    int32_t channel_count;
    t_psd_colour_mode mode;
};

struct t_psd_writer {
    std::FILE* stream;
    const char* file_name;
    bool failed;
};

void write_u32(t_psd_writer& writer, uint32_t value)
{
    writer.failed |= !write_be_u32(writer.stream, value);
}

void write_u16(t_psd_writer& writer, uint16_t value)
{
    writer.failed |= !write_be_u16(writer.stream, value);
}

void write_bytes(t_psd_writer& writer, std::span<const uint8_t> bytes)
{
    writer.failed |= std::fwrite(bytes.data(), 1, bytes.size(), writer.stream) != bytes.size();
}

void write_header(t_psd_writer& writer, const t_psd_source& source, int32_t width, int32_t height)
{
    write_bytes(writer, PSD_SIGNATURE);
    write_u16(writer, PSD_VERSION);
    constexpr std::array<uint8_t, PSD_RESERVED_BYTES> reserved{};
    write_bytes(writer, reserved);
    write_u16(writer, static_cast<uint16_t>(source.channel_count));
    write_u32(writer, static_cast<uint32_t>(height));
    write_u32(writer, static_cast<uint32_t>(width));
    write_u16(writer, PSD_BITS_PER_CHANNEL);
    write_u16(writer, source.mode);
    if (source.mode == PSD_MODE_INDEXED) {
        write_u32(writer, PALETTE_DATA_SIZE);
        std::array<uint8_t, PALETTE_DATA_SIZE> palette{};
        for (std::size_t i = 0; i < static_cast<std::size_t>(PSD_PALETTE_SIZE); ++i) {
            palette[i] = psd_shared_palette[i].red;
            palette[PSD_PALETTE_SIZE + i] = psd_shared_palette[i].green;
            palette[2 * PSD_PALETTE_SIZE + i] = psd_shared_palette[i].blue;
        }
        write_bytes(writer, palette);
    } else {
        write_u32(writer, 0);
    }
    write_u32(writer, 0);  // image resources
    write_u32(writer, 0);  // layer and mask information
    write_u16(writer, PSD_COMPRESSION_RUN_LENGTH);
}

void write_psd(const char* file_name, int32_t width, int32_t height, const t_psd_source& source)
{
    if (width <= 0 || height <= 0 || width > PSD_MAXIMUM_SIDE || height > PSD_MAXIMUM_SIDE) {
        fatal_error("PSDREAD: Unsupported image size (%d x %d): %s", width, height, file_name);
    }
    std::FILE* stream = safe_fopen(file_name, "wb");
    if (stream == nullptr) {
        fatal_error("PSDREAD: Unable to create file: %s", file_name);
    }
    t_psd_writer writer{stream, file_name, false};
    write_header(writer, source, width, height);

    const auto row_count = static_cast<std::size_t>(source.channel_count) * static_cast<std::size_t>(height);
    const long counts_position = std::ftell(stream);
    writer.failed |= safe_fseek(stream, static_cast<long>(row_count * sizeof(uint16_t)), SEEK_CUR) != 0;

    const auto row_width = static_cast<std::size_t>(width);
    auto* gathered = static_cast<uint8_t*>(allocate_memory(row_width));
    auto* packed = static_cast<uint8_t*>(allocate_memory(get_pack_bits_bound(row_width)));
    auto* packed_sizes = static_cast<uint16_t*>(allocate_memory(row_count * sizeof(uint16_t)));
    for (int32_t channel = 0; channel < source.channel_count; ++channel) {
        const std::size_t channel_byte = source.channel_bytes[static_cast<std::size_t>(channel)];
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.pixels + static_cast<std::ptrdiff_t>(y) * source.pitch;
            for (std::size_t x = 0; x < row_width; ++x) {
                gathered[x] = row[x * source.bytes_per_pixel + channel_byte];
            }
            const std::size_t size =
                pack_bits_row(std::span<const uint8_t>(gathered, row_width),
                              std::span<uint8_t>(packed, get_pack_bits_bound(row_width)));
            write_bytes(writer, std::span<const uint8_t>(packed, size));
            packed_sizes[static_cast<std::size_t>(channel) * static_cast<std::size_t>(height) +
                         static_cast<std::size_t>(y)] = static_cast<uint16_t>(size);
        }
    }
    writer.failed |= counts_position < 0 || safe_fseek(stream, counts_position, SEEK_SET) != 0;
    for (std::size_t i = 0; i < row_count; ++i) {
        write_u16(writer, packed_sizes[i]);
    }
    free_memory(packed_sizes);
    free_memory(packed);
    free_memory(gathered);
    writer.failed |= std::fflush(stream) != 0;
    safe_fclose(stream);
    if (writer.failed) {
        fatal_error("PSDREAD: Unable to write file: %s", file_name);
    }
}

// How far the literal run starting at start may go: up to 128 bytes, stopping before a byte
// that begins a run of three or a pair that ends the row.
std::size_t measure_literal(std::span<const uint8_t> source, std::size_t start)
{
    const std::size_t end = source.size();
    std::size_t length = 1;
    while (length < MAXIMUM_PACKET_BYTES && start + length < end) {
        const std::size_t next = start + length;
        const bool pair_ahead = next + 1 < end && source[next] == source[next + 1];
        if (pair_ahead && (next + 2 == end || source[next + 2] == source[next])) {
            break;
        }
        ++length;
    }
    return length;
}

std::size_t measure_run(std::span<const uint8_t> source, std::size_t start)
{
    std::size_t length = 1;
    while (length < MAXIMUM_PACKET_BYTES && start + length < source.size() &&
           source[start + length] == source[start]) {
        ++length;
    }
    return length;
}

}  // namespace

void write_psd_rgba(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels,
                    int32_t pitch)
{
    // Little-endian ARGB words keep blue, green, red, alpha in bytes 0 to 3.
    write_psd(file_name, width, height, {pixels, pitch, RGBA_BYTES_PER_PIXEL, {2, 1, 0, 3}, 4, PSD_MODE_RGB});
}

void write_psd_rgb(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels)
{
    write_psd(file_name, width, height,
              {pixels,
               static_cast<int32_t>(width * RGB_BYTES_PER_PIXEL),
               RGB_BYTES_PER_PIXEL,
               {0, 1, 2, 0},
               3,
               PSD_MODE_RGB});
}

void write_psd_gray(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels)
{
    write_psd(file_name, width, height, {pixels, width, 1, {0, 0, 0, 0}, 1, PSD_MODE_GRAYSCALE});
}

void write_psd_indexed_alpha(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels)
{
    write_psd(file_name, width, height,
              {pixels,
               static_cast<int32_t>(width * INDEXED_ALPHA_BYTES_PER_PIXEL),
               INDEXED_ALPHA_BYTES_PER_PIXEL,
               {0, 1, 0, 0},
               2,
               PSD_MODE_INDEXED});
}

std::size_t get_pack_bits_bound(std::size_t count)
{
    return count + (count + MAXIMUM_PACKET_BYTES - 1) / MAXIMUM_PACKET_BYTES;
}

std::size_t pack_bits_row(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    KVR_ASSERT(destination.size() >= get_pack_bits_bound(source.size()));
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < source.size()) {
        const std::size_t left = source.size() - in;
        const bool run = left >= 2 && source[in] == source[in + 1];
        if (run) {
            const std::size_t length = measure_run(source, in);
            destination[out++] = static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int32_t>(length)));
            destination[out++] = source[in];
            in += length;
        } else {
            const std::size_t length = measure_literal(source, in);
            destination[out++] = static_cast<uint8_t>(length - 1);
            for (std::size_t i = 0; i < length; ++i) {
                destination[out++] = source[in + i];
            }
            in += length;
        }
    }
    return out;
}

void save_display_as_psd(const char* file_name)
{
    std::vector<uint8_t> rgba;
    int32_t width = 0;
    int32_t height = 0;
    if (!host_gpu_read_frame(rgba, width, height)) {
        fatal_error("PSD: cannot read the display for %s", file_name);
    }
    // ARGB words as a locked display holds them: blue, green, red, alpha in memory.
    std::vector<uint8_t> words(rgba.size());
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        words[at] = rgba[at + 2];
        words[at + 1] = rgba[at + 1];
        words[at + 2] = rgba[at];
        words[at + 3] = rgba[at + 3];
    }
    write_psd_rgba(file_name, width, height, words.data(), width * 4);
}
