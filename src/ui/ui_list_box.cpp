#include "ui/ui_list_box.h"

#include <algorithm>
#include <cmath>

#include "graphics/pictures/texture_fonts.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_block_handlers.h"
#include "ui/ui_handlers.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr float ROW_EXTRA_HEIGHT = 4.0f;  // pixels below the font height

t_ui_list_box_block& list_block(const t_ui_object* object)
{
    return ui_block<t_ui_list_box_block>(object);
}

// A part of a whole that may be 0 (a box not laid out yet): 0 then.
float fraction_of(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}

struct t_row_extent {
    float top;  // display pixels
    float height;
};

// A row's rectangle from its set values, so that rows not drawn yet count too.
t_row_extent row_extent(const t_ui_object* row)
{
    const t_ui_common& c = ui_common(row);
    const t_ui_common& box = ui_common(c.parent);
    if (c.relative != 0) {
        return {box.y + c.target_y * box.height, c.target_height * box.height};
    }
    return {box.y + c.target_y, c.target_height};
}

void run_row_action(t_ui_object* row, int32_t /*event*/)
{
    set_ui_relayout_upwards(row);
    t_ui_object* list_box = ui_common(row).parent;
    if (list_box == nullptr) {
        return;
    }
    int32_t place = 0;
    for (const t_ui_object* child = ui_common(list_box).first_child; child != nullptr && child != row;
         child = ui_common(child).next_sibling) {
        ++place;
    }
    if (t_ui_function action = get_ui_action(list_box, UI_ACTION_MAIN)) {
        action(list_box, place);
    }
}

void draw_list_box(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0 || c.width == 0.0f || c.height == 0.0f) {
        return;
    }
    const t_ui_list_box_block& block = list_block(object);
    if (const t_texture_graphic* picture = choose_block_picture<t_ui_area_block>(object);
        picture != nullptr && texture_graphic_is_loaded(picture) != 0) {
        draw_ui_object_picture(object, picture,
                               get_block_current_colour<t_ui_area_block>(object, UI_COLOUR_FILL),
                               {block.area.stretch, block.area.mirror_x, block.area.mirror_y,
                                block.area.picture_align_x, block.area.picture_align_y});
    } else if (c.propagate_up == 0) {
        draw_clipped_ui_box(c.x, c.y, c.x + c.width, c.y + c.height, object);
    }
    finish_ui_object_draw(object);
}

float get_row_spacing(const t_ui_object* object)
{
    return list_block(object).row_spacing;
}

void set_row_spacing(t_ui_object* object, float spacing)
{
    list_block(object).row_spacing = spacing;
}

}  // namespace

t_ui_object* add_list_row(t_ui_object* list_box, const char16_t* text, int32_t font,
                          uint32_t highlighted_text_colour, int32_t number, t_ui_object* next_sibling)
{
    const t_ui_handlers& ops = ui_ops(list_box);
    const t_ui_common& box = ui_common(list_box);
    float below = 0.0f;  // fraction of the box
    for (const t_ui_object* child = box.first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        const t_row_extent extent = row_extent(child);
        below = std::max(below, fraction_of(extent.top + extent.height - box.y, box.height));
    }
    const int32_t main_font = font < 0 ? ops.get_font(list_box, UI_FONT_MAIN) : font;
    float row_height = ROW_EXTRA_HEIGHT;
    if (font_is_loaded(main_font) != 0) {
        save_text_state();
        set_font(main_font);
        row_height += get_font_height();
        restore_text_state();
    }
    t_ui_object* row = create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, list_box), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, below),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, fraction_of(row_height, box.height)),
         ui_int(UI_ATTR_MAIN_FONT, main_font),
         ui_int(UI_ATTR_SECOND_FONT, ops.get_font(list_box, UI_FONT_SECOND)),
         ui_int(UI_ATTR_THIRD_FONT, ops.get_font(list_box, UI_FONT_THIRD)),
         ui_int(UI_ATTR_JUSTIFICATION, ops.get_justification(list_box)),
         ui_floats(UI_ATTR_TEXT_OFFSET, ops.get_text_offset_x(list_box), ops.get_text_offset_y(list_box)),
         ui_float(UI_ATTR_TAB_SPACING, ops.get_tab_spacing(list_box)), ui_int(UI_ATTR_MODE, UI_MODE_ANY),
         ui_flag(UI_ATTR_ROW), ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(run_row_action))});
    if (row == nullptr) {
        return nullptr;
    }
    t_ui_handlers& row_ops = ui_ops(row);
    for (int32_t pair = UI_COLOUR_FILL; pair < NUM_UI_COLOUR_PAIRS; ++pair) {
        for (const t_ui_colour_end end : {UI_COLOUR_TARGET, UI_COLOUR_START}) {
            row_ops.set_colour(row, static_cast<t_ui_colour_pair>(pair), end,
                               ops.get_colour(list_box, static_cast<t_ui_colour_pair>(pair), end), 0);
        }
    }
    row_ops.set_colour(row, UI_COLOUR_SECOND_TEXT, UI_COLOUR_TARGET, highlighted_text_colour, 0);
    row_ops.set_colour(row, UI_COLOUR_SECOND_TEXT, UI_COLOUR_START, highlighted_text_colour, 0);
    row_ops.set_text(row, text);
    ui_common(row).number = number;
    if (next_sibling != nullptr) {
        set_ui_attributes(row, {ui_attr(UI_ATTR_NEXT_SIBLING, next_sibling)});
    }
    set_ui_relayout_upwards(list_box);
    return row;
}

void destroy_ui_object_children(t_ui_object* object)
{
    while (t_ui_object* child = ui_common(object).first_child) {
        destroy_ui_object(child);
    }
    set_ui_relayout(object);
}

int32_t walk_ui_children(const t_ui_object* object)
{
    int32_t count = 0;
    for (const t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        ++count;
    }
    return count;
}

void set_list_row_spacing(t_ui_object* list_box, float spacing)
{
    ui_ops(list_box).set_list_box_value(list_box, spacing);
}

float get_list_row_spacing(const t_ui_object* list_box)
{
    return ui_ops(list_box).get_list_box_value(list_box);
}

float get_list_content_height(const t_ui_object* list_box)
{
    const t_ui_common& box = ui_common(list_box);
    if (box.first_child == nullptr) {
        return 0.0f;
    }
    float lowest = box.y;
    for (const t_ui_object* row = box.first_child; row != nullptr; row = ui_common(row).next_sibling) {
        const t_row_extent extent = row_extent(row);
        lowest = std::max(lowest, extent.top + extent.height);
    }
    return lowest - box.y - 1.0f + get_list_row_spacing(list_box) * box.height;
}

float get_list_fill_fraction(const t_ui_object* list_box)
{
    const t_ui_common& box = ui_common(list_box);
    if (box.first_child == nullptr || box.height == 0.0f) {
        return 0.0f;
    }
    float lowest = std::floor(box.y);
    for (const t_ui_object* row = box.first_child; row != nullptr; row = ui_common(row).next_sibling) {
        const t_row_extent extent = row_extent(row);
        lowest = std::max(lowest, std::floor(extent.top) + std::ceil(extent.height));
    }
    return (lowest - std::floor(box.y) + box.height * get_list_row_spacing(list_box)) / box.height;
}

void register_list_box_ui_type(t_ui_type slot)
{
    register_area_ui_type(slot);
    t_ui_handlers& h = get_ui_handlers(slot);
    h.draw = draw_list_box;
    h.get_list_box_value = get_row_spacing;
    h.set_list_box_value = set_row_spacing;
}
