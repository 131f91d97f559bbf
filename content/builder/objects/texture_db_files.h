// The texture source of a 3D object database folder (textures.txt) and the writer of its
// textures.dxt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct t_source_texture {
    std::string name;
    int32_t code = 2;  // 1 or 5 opaque, 2 one-bit alpha, 3 alpha
    int32_t width = 16;
    int32_t height = 16;
    uint32_t flags = 0;  // entry flags; the variant count and set id are put in by the writer
    int32_t variants = 0;
    int32_t set_id = 0;
    // Drawn textures: their stored levels, made once by encode_texture_levels and shared by every
    // file that holds the texture. When set, the image fields below are not used.
    std::shared_ptr<const std::vector<uint8_t>> levels;
    int32_t kept_value = 0;
    int32_t cell = 0;                            // pixels of a checker square; 0 for one colour
    int32_t border = 0;                          // pixels of a frame in colour_b; 0 for none
    uint8_t colour_a[4] = {255, 255, 255, 255};  // r, g, b, alpha
    uint8_t colour_b[4] = {0, 0, 0, 255};
    // A drawn level 0 (width x height pixels of r, g, b, opacity), used instead of the colours
    // when not empty.
    std::vector<uint8_t> pixels;
};

inline constexpr uint32_t SOURCE_TEXTURE_NO_IMAGE = 0x001;
inline constexpr uint32_t SOURCE_TEXTURE_UNCOMPRESSED = 0x010;
inline constexpr uint32_t SOURCE_TEXTURE_BILINEAR = 0x080;
inline constexpr uint32_t SOURCE_TEXTURE_REDUCIBLE = 0x100;
inline constexpr uint32_t SOURCE_TEXTURE_VARIANTS = 0x1000;
inline constexpr int32_t SOURCE_TEXTURE_MAXIMUM_SIDE = 512;
inline constexpr int32_t SOURCE_TEXTURE_MINIMUM_LEVEL_SIDE = 4;

// False with a reason, naming the line, on a fault.
bool parse_texture_source(const std::string& text, std::vector<t_source_texture>& textures,
                          std::string& error);

// The stored levels of a texture whose level 0 is rgba (width x height straight red, green, blue,
// alpha bytes): every level from the largest down to a side of 4, in the texture's code and flags.
// quick: a faster, slightly coarser block fit, for textures made in bulk.
std::vector<uint8_t> encode_texture_levels(const t_source_texture& texture, std::span<const uint8_t> rgba,
                                           bool quick = false);

std::vector<uint8_t> make_texture_file(const std::vector<t_source_texture>& textures);
