#include "ui/ui_handlers.h"

#include <array>
#include <cstring>

#include "platform/log.h"
#include "platform/memory.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"

namespace {

std::array<t_ui_handlers, NUM_UI_TYPES> ui_handlers;

constexpr std::array<std::size_t, NUM_UI_TYPES> UI_BLOCK_SIZES = {
    0,                            // UNKNOWN
    sizeof(t_ui_area_block),      // AREA
    sizeof(t_ui_common),          // BASIC
    sizeof(t_ui_button_block),    // BUTTON
    sizeof(t_ui_graphic_block),   // GRAPHIC
    sizeof(t_ui_movie_block),     // MOVIE
    sizeof(t_ui_text_block),      // TEXT
    sizeof(t_ui_screen_block),    // SCREEN
    sizeof(t_ui_list_box_block),  // LIST_BOX
};

void create_unknown(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& /*attributes*/)
{
    object->ui_type = type;
}

void create_basic(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes)
{
    create_ui_block(object, type, attributes);
}

void destroy_basic(t_ui_object* object)
{
    destroy_ui_block(object);
}

}  // namespace

t_ui_handlers& get_ui_handlers(t_ui_type type)
{
    return ui_handlers[static_cast<std::size_t>(type)];
}

std::size_t get_ui_block_size(t_ui_type type)
{
    return UI_BLOCK_SIZES[static_cast<std::size_t>(type)];
}

void create_ui_block(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes)
{
    count_ui_object_created();
    object->ui_type = type;
    const std::size_t bytes = get_ui_block_size(type);
    void* block = allocate_memory(bytes);
    std::memset(block, 0, bytes);
    object->data = static_cast<t_ui_common*>(block);
    copy_ui_template_data(object);
    set_ui_object_attributes(object, attributes);
}

void destroy_ui_block(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.parent != nullptr && ui_common(c.parent).first_child == object) {
        ui_common(c.parent).first_child = c.next_sibling;
    }
    // Off the screen draw list.
    if (object->stack_prev != nullptr) {
        object->stack_prev->stack_next = object->stack_next;
    }
    if (object->stack_next != nullptr) {
        object->stack_next->stack_prev = object->stack_prev;
    }
    object->stack_prev = object->stack_next = nullptr;
    if (c.previous_sibling != nullptr) {
        ui_common(c.previous_sibling).next_sibling = c.next_sibling;
    }
    if (c.next_sibling != nullptr) {
        ui_common(c.next_sibling).previous_sibling = c.previous_sibling;
    }
    c.parent = c.next_sibling = c.previous_sibling = nullptr;
    // Each child's own destroy moves the first-child link on.
    while (c.first_child != nullptr) {
        destroy_ui_object(c.first_child);
    }
    free_memory(object->data);
    object->data = nullptr;
    count_ui_object_destroyed();
}

void register_basic_ui_type(t_ui_type slot)
{
    t_ui_handlers& h = get_ui_handlers(slot);
    h.create = create_basic;
    h.destroy = destroy_basic;
    h.draw = draw_basic_ui_object;
    h.draw_tree = draw_ui_subtree;
}

void register_ui_types()
{
    ui_handlers.fill(t_ui_handlers{});
    for (t_ui_handlers& handlers : ui_handlers) {
        handlers.create = create_unknown;
    }
    register_area_ui_type(UI_TYPE_AREA);
    register_basic_ui_type(UI_TYPE_BASIC);
    register_button_ui_type(UI_TYPE_BUTTON);
    register_movie_ui_type(UI_TYPE_MOVIE);
    register_graphic_ui_type(UI_TYPE_GRAPHIC);
    register_text_ui_type(UI_TYPE_TEXT);
    register_screen_ui_type(UI_TYPE_SCREEN);
    register_list_box_ui_type(UI_TYPE_LIST_BOX);
}
