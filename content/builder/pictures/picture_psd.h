// Photoshop files as the game reads them: one merged 8-bit image, run-length packed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

enum t_psd_colour_mode_code : uint16_t {
    PSD_COLOUR_GRAYSCALE = 1,
    PSD_COLOUR_RGB = 3,
};

// Interleaved pixels: channel c of pixel (x, y) at (y * width + x) * channel_count + c.
struct t_picture_pixels {
    std::span<const uint8_t> bytes;
    int32_t width;
    int32_t height;
    int32_t channel_count;  // RGB: 3, or 4 with alpha; grayscale: 1, or 2 with alpha
    t_psd_colour_mode_code mode;
};

// Returns false when the file cannot be written.
bool write_picture_psd(const std::filesystem::path& path, const t_picture_pixels& picture);
