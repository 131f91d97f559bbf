// Photoshop pictures: the reader of the 8-bit subset the game's pictures use, and run-length
// writers for debugging.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t PSD_PALETTE_SIZE = 256;
inline constexpr int32_t PSD_MAXIMUM_SIDE = 30000;  // pixels, the format's own limit
inline constexpr int32_t PSD_MAXIMUM_CHANNELS = 56;

struct t_psd_palette_entry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t unused;
};
using t_psd_palette = std::array<t_psd_palette_entry, PSD_PALETTE_SIZE>;

// The colours of the last one-channel-index picture read: an indexed picture's palette, or
// the grey ramp after a grayscale one. The indexed writer saves it.
extern t_psd_palette psd_shared_palette;

// Interleaved 8-bit pixels: channel c of pixel (x, y) at ((y * width) + x) * channel_count + c.
// RGB gives red, green, blue; indexed the index; grayscale the grey level; any further channel
// follows (the first of them is alpha). The pixels come from allocate_memory and belong to the
// caller.
struct t_psd_image {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t channel_count;
};

// Every fault in the data is fatal with a "PSDREAD:" message naming the file.
t_psd_image read_psd_image(std::span<const uint8_t> file_data, const char* file_name);
t_psd_image read_psd_file(const char* file_name);

// The writers create the file and store the channels run-length packed.
// 32-bit ARGB words (little-endian), rows pitch bytes apart.
void write_psd_rgba(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels,
                    int32_t pitch);
// The display's picture: the host never locks the display, so the frame is read back from the
// device and written as write_psd_rgba writes. Fatal without a device.
void save_display_as_psd(const char* file_name);
// Red, green, blue bytes.
void write_psd_rgb(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels);
void write_psd_gray(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels);
// Index then alpha bytes; the palette is psd_shared_palette.
void write_psd_indexed_alpha(const char* file_name, int32_t width, int32_t height, const uint8_t* pixels);

// The largest packed size of a row of count bytes.
std::size_t get_pack_bits_bound(std::size_t count);
// Packs one row; destination holds at least get_pack_bits_bound(source.size()) bytes.
std::size_t pack_bits_row(std::span<const uint8_t> source, std::span<uint8_t> destination);
