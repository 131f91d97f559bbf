// Managed, compressed and palettised texture screens; the filling of one locked texture level
// from 8-bit source pixels; the clip-rectangle fill and the depth-buffer clears.
#pragma once

#include <cstdint>
#include <span>

struct t_screen;

t_screen* create_managed_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels,
                                        int32_t user_value);
// DXT3 for the alpha kind, DXT1 for any other.
t_screen* create_compressed_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels);
// The device stores no palettised textures: the screen is made without a texture, and its
// locks fail.
t_screen* create_palettised_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels);

// Fill the locked level of the screen from width x height source pixels, which are halved in
// place (even columns, then even rows) down to the level's size. Returns 1 when filled; 0, with
// nothing written, when the screen is not locked, the source is shorter than its size says, or
// halving cannot reach the level's size.
// Three bytes a pixel (red, green, blue) into an opaque picture texture.
int32_t fill_texture_level_rgb(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen);
// Four bytes a pixel, the fourth ignored.
int32_t fill_texture_level_rgbx(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen);
// Four bytes a pixel, the fourth a transparency (alpha = 255 - it): into a one-bit-alpha texture,
// or into a full-alpha texture.
int32_t fill_texture_level_a1(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen);
int32_t fill_texture_level_alpha(std::span<uint8_t> source, int32_t width, int32_t height, t_screen* screen);

void fill_clip_rectangle(uint32_t argb);

// Nothing while the device is missing or lost.
void clear_z_buffer();
// To the z that the depth mapping gives the camera depth.
void clear_z_buffer_to_depth(float depth);
