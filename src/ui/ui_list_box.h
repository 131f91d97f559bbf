// LIST_BOX, a framed AREA whose children are rows of text stacked from the top and drawn cut at
// the box's edges, so that a list longer than the box shows only the part inside it.
//
// Rows are placed in fractions of the box (their relative flag is set); the tree drawing clips
// each row to the box's rectangle.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// Adds an AREA row under the list box with the box's fonts, colours, justification, text offset
// and tab spacing, its width and a height from the font, at the top of the free space below the
// rows there are. A negative font takes the box's main font; the highlighted text colour is
// A8R8G8B8; `next_sibling` is a raw link and may be null. Accepting the row runs the list box's
// main action with the row's place among its children. Returns the row.
t_ui_object* add_list_row(t_ui_object* list_box, const char16_t* text, int32_t font,
                          uint32_t highlighted_text_colour, int32_t number, t_ui_object* next_sibling);

// Destroys every child of the object and lays the object out again.
void destroy_ui_object_children(t_ui_object* object);
// The number of children, 0 for none.
int32_t walk_ui_children(const t_ui_object* object);

// The extra space below the rows, a fraction of the box's height.
void set_list_row_spacing(t_ui_object* list_box, float spacing);
float get_list_row_spacing(const t_ui_object* list_box);
// The rows' extent below the box's top in pixels, less one pixel, plus the row spacing; 0 for an
// empty list.
float get_list_content_height(const t_ui_object* list_box);
// The rows' extent in whole pixels plus the row spacing, as a fraction of the box's height; 0 for
// an empty list or a box of no height.
float get_list_fill_fraction(const t_ui_object* list_box);
