// Tables: results, standings, lap times and saved files shown as columns side by side.
//
// A table is no object of its own: it is a container of the calling screen holding table columns,
// each a LIST_BOX whose rows are that column's cells, and two table edges, strips of pictures
// above and below the columns with a scroll arrow. Sizes are fractions of the parent; fixed
// lengths are 640 x 480 layout units turned into display pixels. Screens build a table once and
// refill its columns (destroy_ui_object_children, then rows, then layout_table) when shown or paged.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

// The cells' font, and the room each side of a cell's text (layout units), for screens that size
// their columns to the texts.
inline constexpr int32_t TABLE_CELL_FONT = 1;
inline constexpr float TABLE_CELL_TEXT_MARGIN = 10.0f;

// A column at (x, y) of the given size, all fractions of the container, snapped to whole pixels;
// justification 0 centred, 1 left, 2 right; the picture may be null; colour is the box colour
// (A8R8G8B8).
t_ui_object* create_table(t_ui_object* container, float x, float y, float width, float height,
                          int32_t justification, t_texture_graphic* picture, uint32_t colour);

// A cell at the bottom of the column; every cell writer goes through it. Returns the row.
t_ui_object* add_table_row_text(t_ui_object* column, const char16_t* text);
// A heading row: no panel behind the text, the heading colour, left justified.
t_ui_object* add_table_row(t_ui_object* column, const char16_t* text);
// A number cell; "-" for 0 in dash mode.
t_ui_object* set_table_cell_number(t_ui_object* column, int32_t value);
// A race time cell.
t_ui_object* set_table_cell_time(t_ui_object* column, float seconds);
// A cell in its own text colour (A8R8G8B8).
t_ui_object* set_table_cell_colour(t_ui_object* column, const char16_t* text, uint32_t colour);

// Fill mode 1 (the start): rows fade in one after the other, the bottom edge with the last.
// Screens set 0 while they refill a table the user pages through, and 1 again after.
void set_table_fill_mode(int32_t flag);
int32_t get_table_fill_mode();
// Dash mode 1: a number cell of 0 shows "-". 0 at the start.
void set_table_dash_mode(int32_t flag);

// An edge strip of the container (top 1 above the columns, 0 below, mirrored); returns its root.
t_ui_object* create_table_edge(t_ui_object* container, int32_t top);
// Fits the edges to the container's visible columns: the top edge's lower side on the lower side
// of the first column's first row, the bottom edge below that column's last row. The bottom edge
// may be null.
void layout_table(t_ui_object* container, t_ui_object* top_edge, t_ui_object* bottom_edge);
// The edges' corners and arrow sized to their pictures and the middle piece fitted between.
void refresh_table_edges(t_ui_object* top_edge, t_ui_object* bottom_edge);
// The container's visible columns side by side, centred horizontally (the first 24 of them).
void centre_table_columns(t_ui_object* container);
// Shows (1) or hides (0) the edge's scroll arrow.
void set_table_edge_arrow(t_ui_object* edge, int32_t shown);
// Every child of the object fades in from clear white to white after the delay (seconds).
void fade_in_children(t_ui_object* object, float delay);

inline constexpr int32_t TABLE_MAXIMUM_CENTRED_COLUMNS = 24;
