// The pixel-format codes the graphics engine stores in its screens and tables, and their
// mapping to the device's formats.
#pragma once

#include <cstdint>

#include "host/host_gpu.h"

constexpr uint32_t make_format_code(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

enum t_pixel_format : uint32_t {
    FORMAT_UNKNOWN = 0,
    FORMAT_R8G8B8 = 20,
    FORMAT_A8R8G8B8 = 21,
    FORMAT_X8R8G8B8 = 22,
    FORMAT_R5G6B5 = 23,
    FORMAT_X1R5G5B5 = 24,
    FORMAT_A1R5G5B5 = 25,
    FORMAT_A4R4G4B4 = 26,
    FORMAT_R3G3B2 = 27,
    FORMAT_A8 = 28,
    FORMAT_A8R3G3B2 = 29,
    FORMAT_X4R4G4B4 = 30,
    FORMAT_A8P8 = 40,
    FORMAT_P8 = 41,
    FORMAT_L8 = 50,
    FORMAT_A8L8 = 51,
    FORMAT_A4L4 = 52,
    FORMAT_V8U8 = 60,
    FORMAT_L6V5U5 = 61,
    FORMAT_X8L8V8U8 = 62,
    FORMAT_Q8W8V8U8 = 63,
    FORMAT_V16U16 = 64,
    FORMAT_W11V11U10 = 65,
    FORMAT_D16 = 80,
    FORMAT_D24S8 = 75,
    FORMAT_UYVY = make_format_code('U', 'Y', 'V', 'Y'),
    FORMAT_YUY2 = make_format_code('Y', 'U', 'Y', '2'),
    FORMAT_DXT1 = make_format_code('D', 'X', 'T', '1'),
    FORMAT_DXT2 = make_format_code('D', 'X', 'T', '2'),
    FORMAT_DXT3 = make_format_code('D', 'X', 'T', '3'),
    FORMAT_DXT4 = make_format_code('D', 'X', 'T', '4'),
    FORMAT_DXT5 = make_format_code('D', 'X', 'T', '5'),
};

// The device's format for a code; HOST_PIXEL_NONE for a format the device does not store.
t_host_pixel_format host_format_of(t_pixel_format format);
t_pixel_format pixel_format_of(t_host_pixel_format format);
