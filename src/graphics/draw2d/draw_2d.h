// Software drawing into a locked screen (pixels and lines), and the submission of screen-space
// polygons and lines into the vertex batches. Pixel writes into a locked screen are bounded by
// the locked level's size.
#pragma once

#include <cstdint>

#include "graphics/draw2d/polygon.h"

struct t_screen;

// Into the current screen while it is locked; nothing otherwise, or outside the locked level.
void put_pixel(int32_t x, int32_t y, uint32_t argb);
// Also nothing outside the integer clip rectangle (its edges are inside).
void put_pixel_clipped(int32_t x, int32_t y, uint32_t argb);
uint32_t get_pixel_16(int32_t x, int32_t y);
void put_pixel_16_raw(int32_t x, int32_t y, uint16_t pixel);
uint16_t get_pixel_16_raw(int32_t x, int32_t y);

// The flat colour and the cursor flag back to zero, at each graphics start.
void reset_2d_drawing_state();

// The software mouse cursor's flag; nothing draws that cursor, so it stays clear.
void clear_cursor_drawn_flag();
int32_t is_cursor_drawn();

// Into the current screen when it is locked (both ends included, bounded by the locked level),
// otherwise as a clipped screen-space line inside a device scene. Display pixels.
void draw_screen_line(float x0, float y0, float x1, float y1, uint32_t argb);
// The same with the coordinates as fractions of the display's width and height.
void draw_screen_line_fraction(float x0, float y0, float x1, float y1, uint32_t argb);

// Red, green, blue and alpha 0..255, each truncated.
void set_flat_colour(float red, float green, float blue, float alpha);
uint32_t get_flat_colour();

// Outcodes every node against the 2D clip rectangle and clips the list when it crosses an edge;
// null when nothing is left to draw. A two-node list is a line.
t_polygon_node* clip_screen_polygon(t_polygon_node* head);

// Polygon drawers: one vertex per node into the current triangle batch, as one fan.
void draw_flat_polygon(const t_polygon_node* head, uint32_t diffuse, uint32_t specular);
void draw_textured_polygon(const t_polygon_node* head, uint32_t diffuse, uint32_t specular);
// Node colours times the three factors, with the given alpha.
void draw_lit_polygon(const t_polygon_node* head, float red, float green, float blue, uint8_t alpha);
void draw_vertex_coloured_textured_polygon(const t_polygon_node* head);
void draw_fogged_textured_polygon(const t_polygon_node* head);
void draw_flat_colour_polygon(const t_polygon_node* head);
void draw_screen_textured_polygon(const t_polygon_node* head, const t_screen* screen);

// Line drawers: the node and its next into the current line batch.
void draw_flat_line(const t_polygon_node* head, uint32_t argb);
void draw_textured_line(const t_polygon_node* head, uint32_t argb);
void draw_lit_line(const t_polygon_node* head, float red, float green, float blue, uint8_t alpha);
