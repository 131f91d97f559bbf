// Front-end widgets: picture boxes that show one frame of a picture strip, the full-width
// selector button, the title-bar movie, the picture-strip routines the HUD draws with, vertical
// centring, the bevel-frame draw hook, a key registration that binds nothing, and the value bars
// of the car set-up editor.
//
// Positions and sizes are fractions of the parent; lengths in the 640 x 480 layout are turned
// into display pixels. Colours given as words are A8R8G8B8.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

struct t_texture_graphic;

// ---- Picture boxes and small widgets

// A graphic one frame of the picture wide (the picture holds `frames` equal frames side by side)
// and one picture high, showing frame `shift`. A parent without size gives a box without size.
t_ui_object* create_picture_box(t_ui_object* parent, float x, float y, t_texture_graphic* picture,
                                int32_t frames, int32_t shift);
// The picture alignment x becomes -n: a picture box shows frame n.
void set_ui_object_negated_value(t_ui_object* object, int32_t n);
// A full-width button with two arrows that fade in.
t_ui_object* create_selector_button(t_ui_object* parent, t_ui_function press_action);
// Streams the movie into the title-bar frame.
void play_frame_movie(const char* file_name);
void centre_ui_object_vertically(t_ui_object* object);

// ---- Drawing from picture strips (display pixels)

// Frame `frame` (from 0) of a picture of `frames` equal frames side by side, tinted.
void draw_graphic_cell(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame, int32_t frames,
                       uint32_t colour);
// The same frame turned round left to right or top to bottom.
void draw_graphic_cell_ex(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame,
                          int32_t frames, uint32_t colour, int32_t mirror_x, int32_t mirror_y);
// The rectangle of the picture at (src_x, src_y), width x height pixels, drawn at (x, y).
void draw_graphic_part(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t src_x, int32_t src_y,
                       int32_t width, int32_t height, uint32_t colour);

// A draw hook: a raised bevel round the object that fades with its fill.
void draw_bevel_frame(t_ui_object* object, int32_t argument);
// An event registration that binds no key: pushed, it keeps every key from the layers below.
void bind_no_keys();

// ---- Car set-up bars

// The set-up editor moves its block of rows with this offset (a fraction of the panel).
void set_setup_row_offset(float offset);
float get_setup_row_offset();
// Rows are 0.09 apart and the block of `rows` rows is centred on 0.5.
float setup_row_y(int32_t row, int32_t rows);
// A value bar; the bars of one panel form a vertical ring for the highlight cursor.
t_ui_object* create_setup_bar(t_ui_object* parent, int32_t number, int32_t row, int32_t rows,
                              int32_t label_text, int32_t left_text, int32_t right_text,
                              t_ui_function press_action);
t_ui_object* create_setup_label(t_ui_object* parent, int32_t row, int32_t rows, int32_t text_id);
// Any out pointer may be null.
void get_setup_bar_parts(const t_ui_object* bar, t_ui_object** track, t_ui_object** fill,
                         t_ui_object** marker, t_ui_object** reference_mark);
// The bar's value, 0 to 1: the fill's width, with the marker at its end kept inside the track.
void set_setup_bar_value(t_ui_object* bar, float value);
// The stored or recommended value, shown as a thin mark.
void set_setup_bar_mark(t_ui_object* bar, float value);
// The select action: the highlighted and the normal look.
void setup_bar_highlight_notice(t_ui_object* bar, int32_t notice);
// The draw hooks of the bar and of its track.
void draw_setup_bar(t_ui_object* bar, int32_t argument);
void draw_setup_track_outline(t_ui_object* track, int32_t argument);
