// Text layout and the thin drawing routines under every UI object: the UI clip rectangle, the
// clipped panel and picture, and the one routine that places and draws an object's text by its
// justification, with tab-separated fields and word wrap.
//
// The UI clip rectangle is the graphics layer's 2D clip rectangle: every UI draw is cut by it,
// and the tree drawing narrows it to each object's rectangle within its parent's.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ui_object.h"

struct t_ui_rect {
    float left;  // display pixels
    float top;
    float right;
    float bottom;
};

t_ui_rect get_ui_clip_rect();
void set_ui_clip_rect(const t_ui_rect& rect);
// Clamps the rectangle to the clip rectangle and to the current drawing surface, keeping right at
// least left and bottom at least top; 1 when anything changed.
int32_t clip_ui_rect(t_ui_rect& rect);

// Smaller than this a clipped panel or picture is not drawn.
inline constexpr float UI_MINIMUM_DRAWN_SIDE = 1.0f;  // pixels

// A flat rectangle in the colour (A8R8G8B8), blended below full alpha, cut by the clip rectangle.
void draw_ui_panel(float left, float top, float right, float bottom, uint32_t colour);
// The object's look in the clipped rectangle, tinted with its current fill colour: its highlight
// picture in highlight state 2 when it has one, else its main picture; a plain panel without one.
void draw_clipped_ui_box(float left, float top, float right, float bottom, const t_ui_object* object);
// The same, but nothing at all when the object has no loaded picture for its look.
void draw_clipped_ui_picture(float left, float top, float right, float bottom, const t_ui_object* object);

// The text justification types: horizontal and vertical placement in the rectangle.
enum t_ui_justification : int32_t {
    UI_JUSTIFY_CENTRE = 0,
    UI_JUSTIFY_LEFT = 1,
    UI_JUSTIFY_RIGHT = 2,
    UI_JUSTIFY_TOP_CENTRE = 3,
    UI_JUSTIFY_TOP_LEFT = 4,
    UI_JUSTIFY_TOP_RIGHT = 5,
    UI_JUSTIFY_BOTTOM_CENTRE = 6,
    UI_JUSTIFY_BOTTOM_LEFT = 7,
    UI_JUSTIFY_BOTTOM_RIGHT = 8,
};

// The default colours that new objects take, set once at the toolkit's start.
void set_ui_object_defaults();
uint32_t get_ui_default_text_colour();  // A8R8G8B8

// Selects the object's font and text colour for its look: the third font and colours while it is
// active (highlight state 1), the second with its alternate flag, the main font otherwise.
void set_ui_font_for_object(const t_ui_object* object);
// The text the object shows: its language text when it has a text id above 0, else its own; null
// for none.
const char16_t* get_ui_object_shown_text(const t_ui_object* object);

struct t_ui_text_origin {
    float x;  // whole display pixels
    float y;
};
// Where the text starts in the rectangle for the justification type, measured in the current font
// with the object's text offsets. A turned text (angle in radians) is placed by its turned extent,
// from the corner at which it starts. Fatal for a type outside 0..8.
t_ui_text_origin justify_ui_text(const t_ui_object* object, const char16_t* text, const t_ui_rect& rect,
                                 int32_t type, float angle);
// The longest start of `text` that fits `width` in the current font (at least one character, so
// that a word wider than the line still moves on) into `line`; `next` is the rest, null at the end.
// Returns the line's length, 0 at the end of the text.
int32_t next_wrapped_line(std::u16string& line, const char16_t* text, float width, const char16_t*& next);
// The characters up to the next tab or the end into `field`; `next` points after the tab, or is
// null at the end. Returns the field's length.
int32_t next_tab_field(std::u16string& field, const char16_t* text, const char16_t*& next);
// The smallest multiple of the distance not below x; x itself when the distance is not above 0.
float next_tab_stop(float x, float distance);

// Draws the object's text in the rectangle by its justification (fatal above 8); returns 1.
int32_t draw_ui_object_text(t_ui_object* object, float left, float top, float right, float bottom);
// A picture over the rectangle, tinted (A8R8G8B8), straight to the graphics layer's 2D draw, for
// the HUD and the widgets that draw outside UI objects; reversed corners turn it round.
void draw_ui_text(float left, float top, float right, float bottom, const t_texture_graphic* picture,
                  uint32_t colour);
