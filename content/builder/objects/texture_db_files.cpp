#include "objects/texture_db_files.h"

#include <algorithm>
#include <sstream>

#include "pictures/picture_dxt.h"

namespace {

constexpr int32_t PALETTE_ENTRIES = 256;
constexpr int32_t VARIANT_COUNT_SHIFT = 16;
constexpr int32_t SET_ID_SHIFT = 24;
constexpr int32_t CODE_ALPHA = 3;
constexpr int32_t CODE_OPAQUE_OLD = 1;
constexpr int32_t CODE_OPAQUE = 5;

void put_u32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int32_t shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

bool is_power_of_two(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Level 0 and its halvings down to a side of 4.
int32_t level_count(const t_source_texture& texture)
{
    int32_t levels = 1;
    while (std::min(texture.width, texture.height) >> levels >= SOURCE_TEXTURE_MINIMUM_LEVEL_SIDE) {
        ++levels;
    }
    return levels;
}

std::vector<uint8_t> draw_level_0(const t_source_texture& texture)
{
    if (texture.pixels.size() == static_cast<std::size_t>(texture.width) * texture.height * 4) {
        return texture.pixels;
    }
    std::vector<uint8_t> rgba(static_cast<std::size_t>(texture.width) * texture.height * 4);
    for (int32_t y = 0; y < texture.height; ++y) {
        for (int32_t x = 0; x < texture.width; ++x) {
            const bool framed = texture.border > 0 &&
                                (x < texture.border || y < texture.border ||
                                 x >= texture.width - texture.border || y >= texture.height - texture.border);
            const bool second =
                framed || (texture.cell > 0 && ((x / texture.cell) + (y / texture.cell)) % 2 == 1);
            std::copy_n(second ? texture.colour_b : texture.colour_a, 4,
                        rgba.begin() + (static_cast<std::ptrdiff_t>(y) * texture.width + x) * 4);
        }
    }
    return rgba;
}

std::vector<uint8_t> halve(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    const int32_t w = width / 2;
    const int32_t h = height / 2;
    std::vector<uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t c = 0; c < 4; ++c) {
                int32_t sum = 0;
                for (int32_t dy = 0; dy < 2; ++dy) {
                    for (int32_t dx = 0; dx < 2; ++dx) {
                        sum += rgba[((static_cast<std::size_t>(y) * 2 + dy) * width + x * 2 + dx) * 4 + c];
                    }
                }
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

// Stored pixels: r, g, b (codes 1 and 5) or r, g, b, transparency; or DXT blocks whose alpha
// is the opacity.
void put_level(std::vector<uint8_t>& out, const t_source_texture& texture, const std::vector<uint8_t>& rgba,
               int32_t width, int32_t height, t_picture_dxt_fit fit)
{
    if ((texture.flags & SOURCE_TEXTURE_UNCOMPRESSED) != 0) {
        const bool three = texture.code == CODE_OPAQUE || texture.code == CODE_OPAQUE_OLD;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            out.insert(out.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                       rgba.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            if (!three) {
                out.push_back(static_cast<uint8_t>(255 - rgba[i + 3]));
            }
        }
        return;
    }
    const std::vector<uint8_t> blocks = compress_picture_dxt(
        rgba, width, height, texture.code == CODE_ALPHA ? PICTURE_DXT3 : PICTURE_DXT1, fit);
    out.insert(out.end(), blocks.begin(), blocks.end());
}

bool read_colour(std::istringstream& words, uint8_t (&colour)[4])
{
    for (uint8_t& channel : colour) {
        int32_t value = -1;
        if (!(words >> value) || value < 0 || value > 255) {
            return false;
        }
        channel = static_cast<uint8_t>(value);
    }
    return true;
}

bool read_texture_line(std::istringstream& words, t_source_texture& texture, std::string& fault)
{
    std::string word;
    while (words >> word) {
        bool ok = true;
        if (word == "code") {
            ok = static_cast<bool>(words >> texture.code);
        } else if (word == "size") {
            ok = static_cast<bool>(words >> texture.width >> texture.height);
        } else if (word == "solid") {
            texture.cell = 0;
            ok = read_colour(words, texture.colour_a);
        } else if (word == "checker") {
            ok = (words >> texture.cell) && texture.cell > 0 && read_colour(words, texture.colour_a) &&
                 read_colour(words, texture.colour_b);
        } else if (word == "border") {
            ok = (words >> texture.border) && texture.border > 0 && read_colour(words, texture.colour_b);
        } else if (word == "uncompressed") {
            texture.flags |= SOURCE_TEXTURE_UNCOMPRESSED;
        } else if (word == "bilinear") {
            texture.flags |= SOURCE_TEXTURE_BILINEAR;
        } else if (word == "reducible") {
            texture.flags |= SOURCE_TEXTURE_REDUCIBLE;
        } else if (word == "no_image") {
            texture.flags |= SOURCE_TEXTURE_NO_IMAGE;
        } else if (word == "variants") {
            ok = (words >> texture.variants) && texture.variants > 0 && texture.variants < 256;
            texture.flags |= SOURCE_TEXTURE_VARIANTS;
        } else if (word == "set") {
            ok = (words >> texture.set_id) && texture.set_id >= 0 && texture.set_id < 256;
        } else if (word == "value") {
            ok = static_cast<bool>(words >> texture.kept_value);
        } else {
            fault = "unknown word " + word;
            return false;
        }
        if (!ok) {
            fault = "bad value after " + word;
            return false;
        }
    }
    if (texture.code != 1 && texture.code != 2 && texture.code != 3 && texture.code != 5) {
        fault = "format code must be 1, 2, 3 or 5";
        return false;
    }
    if (!is_power_of_two(texture.width) || !is_power_of_two(texture.height) ||
        texture.width > SOURCE_TEXTURE_MAXIMUM_SIDE || texture.height > SOURCE_TEXTURE_MAXIMUM_SIDE ||
        std::min(texture.width, texture.height) < SOURCE_TEXTURE_MINIMUM_LEVEL_SIDE) {
        fault = "sides must be powers of two from 4 to 512";
        return false;
    }
    return true;
}

}  // namespace

bool parse_texture_source(const std::string& text, std::vector<t_source_texture>& textures,
                          std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') {
            continue;
        }
        t_source_texture texture;
        std::string fault;
        if (keyword != "texture" || !(words >> texture.name)) {
            fault = "expected: texture NAME ...";
        } else {
            read_texture_line(words, texture, fault);
        }
        if (!fault.empty()) {
            error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
        textures.push_back(texture);
    }
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].variants > 0 &&
            i + static_cast<std::size_t>(textures[i].variants) >= textures.size()) {
            error = textures[i].name + ": more variants than textures follow";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> make_texture_file(const std::vector<t_source_texture>& textures)
{
    std::vector<uint8_t> out;
    // One 256-colour palette (a grey ramp), no 16-colour palettes, no skipped blocks.
    put_u32(out, 1);
    put_u32(out, 0);
    put_u32(out, 0);
    for (int32_t i = 0; i < PALETTE_ENTRIES; ++i) {
        out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    }
    put_u32(out, static_cast<uint32_t>(textures.size()));
    std::size_t name_bytes = 0;
    for (const t_source_texture& texture : textures) {
        name_bytes += texture.name.size() + 1;
    }
    put_u32(out, static_cast<uint32_t>(name_bytes));
    for (const t_source_texture& texture : textures) {
        const uint32_t flags = texture.flags |
                               static_cast<uint32_t>(texture.variants) << VARIANT_COUNT_SHIFT |
                               static_cast<uint32_t>(texture.set_id) << SET_ID_SHIFT;
        put_u32(out, flags);
        put_u32(out, static_cast<uint32_t>(texture.name.size() + 1));
        out.insert(out.end(), texture.name.begin(), texture.name.end());
        out.push_back(0);
        if ((texture.flags & SOURCE_TEXTURE_NO_IMAGE) != 0) {
            continue;
        }
        const int32_t levels = level_count(texture);
        for (uint32_t word : {static_cast<uint32_t>(texture.code), static_cast<uint32_t>(levels - 1), 0u,
                              static_cast<uint32_t>(texture.width), static_cast<uint32_t>(texture.height), 0u,
                              static_cast<uint32_t>(texture.kept_value)}) {
            put_u32(out, word);
        }
        if (texture.levels) {
            out.insert(out.end(), texture.levels->begin(), texture.levels->end());
        } else {
            const std::vector<uint8_t> stored = encode_texture_levels(texture, draw_level_0(texture));
            out.insert(out.end(), stored.begin(), stored.end());
        }
    }
    return out;
}

std::vector<uint8_t> encode_texture_levels(const t_source_texture& texture, std::span<const uint8_t> rgba,
                                           bool quick)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> level_pixels(rgba.begin(), rgba.end());
    int32_t width = texture.width;
    int32_t height = texture.height;
    const int32_t levels = level_count(texture);
    for (int32_t level = 0; level < levels; ++level) {
        put_level(out, texture, level_pixels, width, height,
                  quick ? PICTURE_DXT_QUICK_FIT : PICTURE_DXT_BEST_FIT);
        if (level + 1 < levels) {
            level_pixels = halve(level_pixels, width, height);
            width /= 2;
            height /= 2;
        }
    }
    return out;
}
