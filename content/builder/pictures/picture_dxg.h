// Pre-converted tile pictures (.dxg): a picture cut into power-of-two tiles, each DXT-compressed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// rgba: width x height straight red, green, blue, alpha bytes. Tiles are at most max_tile_side
// pixels a side (a power of two); with alpha the tiles are DXT3, without DXT1.
std::vector<uint8_t> make_dxg_file(std::span<const uint8_t> rgba, int32_t width, int32_t height, bool alpha,
                                   int32_t max_tile_side);

// Draws the builder's tiled test picture and writes it as graphics/tile_test.psd and .dxg.
bool build_tile_pictures(const std::filesystem::path& game_folder);
