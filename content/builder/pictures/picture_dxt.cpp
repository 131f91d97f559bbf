#include "pictures/picture_dxt.h"

#include <array>

#include <squish.h>

namespace {

constexpr std::array<int, 3> SQUISH_FORMAT_FLAGS = {squish::kDxt1, squish::kDxt3, squish::kDxt5};

}  // namespace

std::vector<uint8_t> compress_picture_dxt(std::span<const uint8_t> rgba, int32_t width, int32_t height,
                                          t_picture_dxt_format format, t_picture_dxt_fit fit)
{
    // The best of the encoder's fits unless asked otherwise: pictures are built once, drawn many
    // times.
    const int flags =
        SQUISH_FORMAT_FLAGS[format] |
        (fit == PICTURE_DXT_BEST_FIT ? squish::kColourIterativeClusterFit : squish::kColourClusterFit);
    std::vector<uint8_t> blocks(
        static_cast<std::size_t>(squish::GetStorageRequirements(width, height, flags)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), flags);
    return blocks;
}
