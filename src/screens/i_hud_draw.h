// Drawing steps that the HUD panels share: texts in a font and colour, pictures at their layout
// size, and numbers made of the big digit pictures. Display pixels; a null picture draws nothing.
#pragma once

#include <cstdint>

struct t_texture_graphic;

// The HUD lies over the 3D scene: its pictures and texts pass every depth test.
void begin_hud_drawing();

// The text's width and the font's height in display pixels, in the font.
float hud_text_width(const char16_t* text, int32_t font);
float hud_font_height(int32_t font);

// Draws the text with its top left at (x, y); returns its width.
float draw_hud_text(const char16_t* text, float x, float y, int32_t font, uint32_t colour);
// Centred on x, top at y.
void draw_hud_text_centred(const char16_t* text, float x, float y, int32_t font, uint32_t colour);
// Right-aligned to x.
void draw_hud_text_right(const char16_t* text, float x, float y, int32_t font, uint32_t colour);

// The picture's size scaled from layout pixels to the display; 0 for none.
float hud_picture_width(const t_texture_graphic* picture);
float hud_picture_height(const t_texture_graphic* picture);
// The picture at its display size, top left at (x, y).
void draw_hud_picture(const t_texture_graphic* picture, float x, float y, uint32_t colour);

// A number of one or two digits (0 to 99; others are clamped) in the big digit pictures, top left
// at (x, y); returns its width.
float draw_big_number(int32_t number, float x, float y, uint32_t colour);
float big_number_width(int32_t number);
float big_digit_height();
