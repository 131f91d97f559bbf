#include "graphics/device/formats.h"

namespace {

struct t_format_pair {
    t_pixel_format code;
    t_host_pixel_format host;
};

constexpr t_format_pair FORMAT_PAIRS[] = {
    {FORMAT_A8R8G8B8, HOST_PIXEL_A8R8G8B8}, {FORMAT_X8R8G8B8, HOST_PIXEL_X8R8G8B8},
    {FORMAT_R5G6B5, HOST_PIXEL_R5G6B5},     {FORMAT_A1R5G5B5, HOST_PIXEL_A1R5G5B5},
    {FORMAT_A4R4G4B4, HOST_PIXEL_A4R4G4B4}, {FORMAT_DXT1, HOST_PIXEL_DXT1},
    {FORMAT_DXT3, HOST_PIXEL_DXT3},         {FORMAT_DXT5, HOST_PIXEL_DXT5},
};

}  // namespace

t_host_pixel_format host_format_of(t_pixel_format format)
{
    for (const t_format_pair& pair : FORMAT_PAIRS) {
        if (pair.code == format) {
            return pair.host;
        }
    }
    return HOST_PIXEL_NONE;
}

t_pixel_format pixel_format_of(t_host_pixel_format format)
{
    for (const t_format_pair& pair : FORMAT_PAIRS) {
        if (pair.host == format) {
            return pair.code;
        }
    }
    return FORMAT_UNKNOWN;
}
