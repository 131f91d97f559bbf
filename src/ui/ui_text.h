// The UI clip rectangle, the plain panel, and the drawing of an object's text line.
//
// The UI clip rectangle is the graphics layer's 2D clip rectangle: every UI draw is cut by it,
// and the tree drawing narrows it to each object's rectangle within its parent's.
#pragma once

#include <cstdint>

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

// A flat rectangle in the colour (A8R8G8B8), blended below full alpha, cut by the clip rectangle;
// nothing when less than a pixel is left.
void draw_ui_panel(float left, float top, float right, float bottom, uint32_t colour);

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
// highlighted, the second with its alternate flag, the main font otherwise.
void set_ui_font_for_object(const t_ui_object* object);
// The text the object shows: its language text when it has a text id, else its own; null for none.
const char16_t* get_ui_object_shown_text(const t_ui_object* object);
// Draws the object's text in the rectangle by its justification (fatal above 8); returns 1.
int32_t draw_ui_object_text(t_ui_object* object, float left, float top, float right, float bottom);

// A picture over the rectangle, tinted (A8R8G8B8), for the HUD and the widgets that draw outside
// UI objects; reversed corners turn it round.
void draw_ui_text(float left, float top, float right, float bottom, const t_texture_graphic* picture,
                  uint32_t colour);
