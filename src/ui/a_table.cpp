#include "ui/a_table.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/g_timetext.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_graphics.h"
#include "ui/a_pictures.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_list_box.h"

namespace {

constexpr float ROW_HEIGHT = 27.0f;  // layout units
constexpr float ROW_SPACING = 2.0f;  // layout units
constexpr float COLUMN_GAP = 2.0f;   // layout units between centred columns
constexpr float ARROW_X = 17.0f;     // layout units from the edge's left
constexpr float ARROW_Y = 10.0f;     // layout units from the edge's top
constexpr float ROW_FADE_SECONDS = 0.2f;
constexpr float ROW_FADE_STEP_SECONDS = 0.06f;  // the n-th row of a column waits n steps
constexpr float EDGE_FADE_SECONDS = 0.2f;
constexpr float PIXEL_NUDGE = 0.01f;  // keeps a snapped fraction on its pixel
constexpr float CENTRED_NUDGE = 0.1f;
constexpr int32_t NUMBER_TEXT_CAPACITY = 64;

// Entries of the front-end colour list that every table uses.
// Entries of the front-end colour list.
constexpr int32_t CELL_TEXT_COLOUR_ENTRY = 21;
constexpr int32_t HEADING_TEXT_COLOUR_ENTRY = 10;
constexpr int32_t HIGHLIGHTED_TEXT_COLOUR_ENTRY = 9;

uint32_t list_colour(int32_t entry)
{
    const t_ui_rgba c = get_ui_colour(entry);
    return make_ui_colour(c.red, c.green, c.blue, c.alpha);
}

enum t_edge_piece : int32_t {
    EDGE_LEFT_CORNER = 0,
    EDGE_RIGHT_CORNER = 1,
    EDGE_MIDDLE = 2,
    EDGE_ARROW = 3,
};

struct t_table_state {
    int32_t fill_mode = 1;
    int32_t dash_mode = 0;
};

t_table_state table;

// A part of a whole that may be 0 (a container not laid out yet): 0 then.
float fraction_of(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}

uint32_t without_alpha(uint32_t colour)
{
    return colour & 0x00FFFFFFU;
}

t_ui_attribute colour_attribute(t_ui_attribute_id id, uint32_t colour)
{
    return ui_rgba(id, static_cast<int32_t>((colour >> 16) & 0xFF),
                   static_cast<int32_t>((colour >> 8) & 0xFF), static_cast<int32_t>(colour & 0xFF),
                   static_cast<int32_t>(colour >> 24));
}

t_ui_attribute picture_attribute(t_ui_attribute_id id, t_texture_graphic* picture)
{
    return picture != nullptr ? ui_attr(id, picture) : ui_null(id);
}

float row_relative_height(const t_ui_object* column)
{
    return fraction_of(scale_y_to_display(ROW_HEIGHT), ui_common(column).height);
}

bool is_visible_column(const t_ui_object* object)
{
    return object->ui_type == UI_TYPE_LIST_BOX && ui_common(object).visible != 0;
}

float picture_height(const t_texture_graphic* picture)
{
    if (picture == nullptr) {
        return 0.0f;
    }
    int32_t width = 0;
    int32_t height = 0;
    get_texture_graphic_size(picture, width, height);
    return static_cast<float>(height);
}

t_ui_object* edge_piece(const t_ui_object* edge, t_edge_piece piece)
{
    return get_ui_child(edge, piece);
}

t_ui_object* create_edge_piece(t_ui_object* root, float x, float y, t_texture_graphic* picture,
                               int32_t mirror_x, int32_t mirror_y)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, root), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_int(UI_ATTR_AUTO_SIZE, 1), picture_attribute(UI_ATTR_PICTURE, picture),
                             ui_float(UI_ATTR_ALL_DURATIONS, EDGE_FADE_SECONDS),
                             ui_ints(UI_ATTR_MIRROR, mirror_x, mirror_y)});
}

void refresh_table_edge(t_ui_object* edge)
{
    t_ui_object* left = edge_piece(edge, EDGE_LEFT_CORNER);
    t_ui_object* right = edge_piece(edge, EDGE_RIGHT_CORNER);
    t_ui_object* middle = edge_piece(edge, EDGE_MIDDLE);
    t_ui_object* arrow = edge_piece(edge, EDGE_ARROW);
    if (left == nullptr || right == nullptr || middle == nullptr || arrow == nullptr) {
        return;
    }
    scale_ui_object_to_graphic(left);
    scale_ui_object_to_graphic(right);
    const float k = ui_common(left).target_width;
    set_ui_attributes(right, {ui_floats(UI_ATTR_RELATIVE_POSITION, 1.0f - k, ui_common(right).target_y)});
    set_ui_attributes(middle,
                      {ui_floats(UI_ATTR_RELATIVE_POSITION, k, ui_common(middle).target_y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f - k * 2.0f, ui_common(middle).target_height)});
    scale_ui_object_to_graphic(arrow);
}

// The bottom edge's place: below the column's last row and the row spacing, in whole pixels of
// the container, measured from the set values so that rows not drawn yet count.
float bottom_edge_fraction(const t_ui_object* column, float container_height)
{
    const t_ui_common& c = ui_common(column);
    const t_ui_object* last = get_last_ui_child(column);
    if (last == nullptr) {
        return c.target_y + c.target_height;
    }
    const t_ui_common& row = ui_common(last);
    const float column_top = c.target_y * container_height;
    const float column_height = c.target_height * container_height;
    const float row_top = column_top + row.target_y * column_height;
    const float row_height = row.target_height * column_height;
    const float b =
        std::floor(row_top) + std::ceil(row_height) + std::ceil(column_height * get_list_row_spacing(column));
    return fraction_of(b + PIXEL_NUDGE, container_height);
}

}  // namespace

t_ui_object* create_table(t_ui_object* container, float x, float y, float width, float height,
                          int32_t justification, t_texture_graphic* picture, uint32_t colour)
{
    const t_ui_common& parent = ui_common(container);
    const float snapped_width = fraction_of(std::floor(parent.width * width) + PIXEL_NUDGE, parent.width);
    const float snapped_height = fraction_of(std::floor(parent.height * height) + PIXEL_NUDGE, parent.height);
    t_ui_object* column = create_ui_object(
        UI_TYPE_LIST_BOX,
        {ui_attr(UI_ATTR_PARENT, container), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
         ui_floats(UI_ATTR_RELATIVE_SIZE, snapped_width, snapped_height),
         picture_attribute(UI_ATTR_PICTURE, picture), ui_int(UI_ATTR_JUSTIFICATION, justification),
         ui_int(UI_ATTR_PROPAGATE_UP, 1), colour_attribute(UI_ATTR_FILL_COLOUR, colour),
         colour_attribute(UI_ATTR_TEXT_COLOUR, list_colour(CELL_TEXT_COLOUR_ENTRY)),
         ui_int(UI_ATTR_TEXT_STYLE, 1)});
    if (column == nullptr) {
        return nullptr;
    }
    set_list_row_spacing(column, fraction_of(scale_y_to_display(ROW_SPACING), ui_common(column).height));
    return column;
}

t_ui_object* add_table_row_text(t_ui_object* column, const char16_t* text)
{
    t_ui_object* row =
        add_list_row(column, text, TABLE_CELL_FONT, list_colour(HIGHLIGHTED_TEXT_COLOUR_ENTRY), 0, nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const int32_t place = walk_ui_children(column);
    const t_ui_handlers& ops = ui_ops(column);
    const uint32_t fill = ops.get_current_colour(column, UI_COLOUR_FILL);
    const uint32_t text_colour = ops.get_current_colour(column, UI_COLOUR_TEXT);
    set_ui_attributes(
        row, {ui_int(UI_ATTR_PROPAGATE_UP, 0),
              ui_floats(UI_ATTR_TEXT_OFFSET,
                        fraction_of(scale_x_to_display(TABLE_CELL_TEXT_MARGIN), ui_common(row).width), 0.0f),
              ui_int(UI_ATTR_TEXT_STYLE, ops.get_text_flags_8(column)),
              ui_floats(UI_ATTR_RELATIVE_SIZE, ui_common(row).target_width, row_relative_height(column))});
    if (table.fill_mode != 0) {
        set_ui_attributes(row,
                          {colour_attribute(UI_ATTR_FILL_START_COLOUR, without_alpha(fill)),
                           colour_attribute(UI_ATTR_FILL_TARGET_COLOUR, fill),
                           ui_float(UI_ATTR_ALL_DURATIONS, ROW_FADE_SECONDS),
                           ui_float(UI_ATTR_ALL_DELAYS, static_cast<float>(place) * ROW_FADE_STEP_SECONDS),
                           colour_attribute(UI_ATTR_TEXT_START_COLOUR, without_alpha(text_colour)),
                           colour_attribute(UI_ATTR_TEXT_TARGET_COLOUR, text_colour)});
    } else {
        set_ui_attributes(row, {colour_attribute(UI_ATTR_FILL_COLOUR, fill),
                                colour_attribute(UI_ATTR_TEXT_COLOUR, text_colour)});
    }
    return row;
}

t_ui_object* add_table_row(t_ui_object* column, const char16_t* text)
{
    t_ui_object* row = add_table_row_text(column, text);
    if (row == nullptr) {
        return nullptr;
    }
    set_ui_attributes(
        row, {ui_floats(UI_ATTR_RELATIVE_SIZE, ui_common(row).target_width, row_relative_height(column)),
              ui_int(UI_ATTR_PROPAGATE_UP, 1)});
    if (table.fill_mode != 0) {
        set_ui_attributes(
            row, {colour_attribute(UI_ATTR_TEXT_START_COLOUR,
                                   without_alpha(list_colour(HEADING_TEXT_COLOUR_ENTRY))),
                  colour_attribute(UI_ATTR_TEXT_TARGET_COLOUR, list_colour(HEADING_TEXT_COLOUR_ENTRY))});
    } else {
        set_ui_attributes(row,
                          {colour_attribute(UI_ATTR_TEXT_COLOUR, list_colour(HEADING_TEXT_COLOUR_ENTRY))});
    }
    set_ui_attributes(row, {ui_null(UI_ATTR_DRAW_HOOK), ui_int(UI_ATTR_JUSTIFICATION, 1)});
    return row;
}

t_ui_object* set_table_cell_number(t_ui_object* column, int32_t value)
{
    if (table.dash_mode != 0 && value == 0) {
        return add_table_row_text(column, u"-");
    }
    char digits[NUMBER_TEXT_CAPACITY] = {};
    std::snprintf(digits, sizeof(digits), "%d", value);
    char16_t text[NUMBER_TEXT_CAPACITY] = {};
    for (int32_t i = 0; i + 1 < NUMBER_TEXT_CAPACITY && digits[i] != 0; ++i) {
        text[i] = static_cast<char16_t>(digits[i]);
    }
    return add_table_row_text(column, text);
}

t_ui_object* set_table_cell_time(t_ui_object* column, float seconds)
{
    char16_t text[RACE_TIME_TEXT_CAPACITY] = {};
    format_race_time_wide(text, seconds);
    return add_table_row_text(column, text);
}

t_ui_object* set_table_cell_colour(t_ui_object* column, const char16_t* text, uint32_t colour)
{
    t_ui_object* row = add_table_row_text(column, text);
    if (row == nullptr) {
        return nullptr;
    }
    set_ui_attributes(row, {colour_attribute(UI_ATTR_TEXT_START_COLOUR,
                                             table.fill_mode != 0 ? without_alpha(colour) : colour),
                            colour_attribute(UI_ATTR_TEXT_TARGET_COLOUR, colour)});
    return row;
}

void set_table_fill_mode(int32_t flag)
{
    table.fill_mode = flag;
}

int32_t get_table_fill_mode()
{
    return table.fill_mode;
}

void set_table_dash_mode(int32_t flag)
{
    table.dash_mode = flag;
}

t_ui_object* create_table_edge(t_ui_object* container, int32_t top)
{
    const int32_t mirror_y = top == 0 ? 1 : 0;
    t_ui_object* root = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, container), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
         ui_floats(
             UI_ATTR_RELATIVE_SIZE, 1.0f,
             fraction_of(picture_height(get_ui_graphic(UI_GRAPHIC_LB_CORN)), ui_common(container).height)),
         ui_int(UI_ATTR_STRETCH, 1), ui_int(UI_ATTR_PROPAGATE_UP, 1),
         ui_float(UI_ATTR_ALL_DURATIONS, EDGE_FADE_SECONDS), ui_ints(UI_ATTR_MIRROR, 0, mirror_y)});
    if (root == nullptr) {
        return nullptr;
    }
    t_ui_object* left = create_edge_piece(root, 0.0f, 0.0f, get_ui_graphic(UI_GRAPHIC_LB_CORN), 0, mirror_y);
    const float k = left != nullptr ? ui_common(left).target_width : 0.0f;
    create_edge_piece(root, 1.0f - k, 0.0f, get_ui_graphic(UI_GRAPHIC_LB_CORN), 1, mirror_y);
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, root), ui_floats(UI_ATTR_RELATIVE_POSITION, k, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f - k * 2.0f, 1.0f), ui_int(UI_ATTR_STRETCH, 1),
                      picture_attribute(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_LB_MID)),
                      ui_float(UI_ATTR_ALL_DURATIONS, EDGE_FADE_SECONDS),
                      ui_ints(UI_ATTR_MIRROR, 0, mirror_y)});
    if (t_ui_object* arrow =
            create_edge_piece(root, 0.1f, 0.0f, get_ui_graphic(UI_GRAPHIC_ARROW_UP), 0, mirror_y)) {
        set_ui_attributes(arrow, {ui_int(UI_ATTR_VISIBLE, 0)});
        const t_ui_common& r = ui_common(root);
        set_ui_attributes(
            arrow, {ui_floats(UI_ATTR_RELATIVE_POSITION, fraction_of(scale_x_to_display(ARROW_X), r.width),
                              fraction_of(scale_y_to_display(ARROW_Y), r.height))});
    }
    return root;
}

void layout_table(t_ui_object* container, t_ui_object* top_edge, t_ui_object* bottom_edge)
{
    const t_ui_object* first = nullptr;
    const t_ui_object* last = nullptr;
    for (const t_ui_object* child = ui_common(container).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        if (is_visible_column(child)) {
            first = first == nullptr ? child : first;
            last = child;
        }
    }
    if (first != nullptr) {
        const t_ui_common& f = ui_common(first);
        const t_ui_common& l = ui_common(last);
        const float width = l.target_x + l.target_width - f.target_x;
        const float edge_height = ui_common(top_edge).target_height;
        const float h = ui_common(container).height;
        const float top_y = std::floor(h * f.target_y) + std::floor(scale_y_to_display(ROW_HEIGHT)) -
                            std::ceil(ui_common(top_edge).height);
        set_ui_attributes(
            top_edge, {ui_floats(UI_ATTR_RELATIVE_POSITION, f.target_x, fraction_of(top_y + PIXEL_NUDGE, h)),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, edge_height)});
        if (bottom_edge != nullptr) {
            set_ui_attributes(bottom_edge, {ui_floats(UI_ATTR_RELATIVE_POSITION, f.target_x,
                                                      bottom_edge_fraction(first, h)),
                                            ui_floats(UI_ATTR_RELATIVE_SIZE, width, edge_height)});
            if (table.fill_mode != 0) {
                fade_in_children(bottom_edge,
                                 static_cast<float>(walk_ui_children(first)) * ROW_FADE_STEP_SECONDS);
            }
        }
    }
    refresh_table_edges(top_edge, bottom_edge);
}

void refresh_table_edges(t_ui_object* top_edge, t_ui_object* bottom_edge)
{
    for (t_ui_object* edge : {top_edge, bottom_edge}) {
        if (edge != nullptr) {
            refresh_table_edge(edge);
        }
    }
}

void centre_table_columns(t_ui_object* container)
{
    const float gap = std::floor(scale_x_to_display(COLUMN_GAP));
    const float w = std::ceil(ui_common(container).width);
    std::array<t_ui_object*, TABLE_MAXIMUM_CENTRED_COLUMNS> columns{};
    int32_t count = 0;
    float span = 0.0f;
    for (t_ui_object* child = ui_common(container).first_child;
         child != nullptr && count < TABLE_MAXIMUM_CENTRED_COLUMNS; child = ui_common(child).next_sibling) {
        if (is_visible_column(child)) {
            columns[static_cast<std::size_t>(count++)] = child;
            span += std::floor(ui_common(child).width) + gap;
        }
    }
    float x = std::floor(w * 0.5f - span * 0.5f);
    for (int32_t i = 0; i < count; ++i) {
        t_ui_common& c = ui_common(columns[static_cast<std::size_t>(i)]);
        c.target_x = c.start_x = fraction_of(x + CENTRED_NUDGE, w);
        c.x = ui_common(container).x + c.target_x * ui_common(container).width;
        set_ui_relayout(columns[static_cast<std::size_t>(i)]);
        x += std::floor(c.width) + gap;
    }
}

void set_table_edge_arrow(t_ui_object* edge, int32_t shown)
{
    if (t_ui_object* arrow = get_last_ui_child(edge)) {
        set_ui_attributes(arrow, {ui_int(UI_ATTR_VISIBLE, shown)});
    }
}

void fade_in_children(t_ui_object* object, float delay)
{
    for (t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        set_ui_attributes(child, {ui_rgba(UI_ATTR_FILL_START_COLOUR, 255, 255, 255, 0),
                                  ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, 255),
                                  ui_float(UI_ATTR_ALL_DELAYS, delay)});
        restart_ui_object_animations(child);
    }
}
