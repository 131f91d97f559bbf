// Drawing routines that cut one frame or one rectangle out of a picture, for the head-up display
// and the front end's widgets. Pictures are drawn at their layout size scaled to the display;
// positions are display pixels; a null picture draws nothing.
//
// Only the picture-strip routines are here yet.
#pragma once

#include <cstdint>

struct t_texture_graphic;

// Frame `frame` (from 0) of a picture made of `frames` equal frames side by side, at (x, y),
// tinted with the colour word.
void draw_graphic_cell(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame, int32_t frames,
                       uint32_t colour);
// The same, mirrored left to right or top to bottom; the same frame shows.
void draw_graphic_cell_ex(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame,
                          int32_t frames, uint32_t colour, int32_t mirror_x, int32_t mirror_y);
// The width x height rectangle of the picture, at its display size, that starts at (source_x,
// source_y), at (x, y).
void draw_graphic_part(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t source_x,
                       int32_t source_y, int32_t width, int32_t height, uint32_t colour);
