#include "ui/ui_object.h"

#include <array>
#include <cstring>

#include "graphics/device/screens.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui/ui_text_layout.h"

namespace {

struct t_ui_system {
    int32_t initialised;
    int32_t suspended;
    t_ui_object* records;  // the pool
    int32_t record_count;
    t_ui_object* free_head;
    t_ui_object* in_use_head;  // newest first
    int32_t in_use_count;
    int32_t live_objects;  // created less destroyed, reset after start-up
    std::array<t_ui_object*, NUM_UI_TYPES> templates;
    std::span<const char16_t* const> texts;  // the language texts by id
    bool shutdown_registered;
};

t_ui_system ui_system = {};

// The template lists: what every object of a type starts with.
const t_ui_attribute channel_defaults[] = {
    ui_float(UI_ATTR_COLOUR_DELAY, 0.0f),    ui_float(UI_ATTR_POSITION_DELAY, 0.0f),
    ui_float(UI_ATTR_SIZE_DELAY, 0.0f),      ui_float(UI_ATTR_COLOUR_TIME, 0.0f),
    ui_float(UI_ATTR_POSITION_TIME, 0.0f),   ui_float(UI_ATTR_SIZE_TIME, 0.0f),
    ui_float(UI_ATTR_COLOUR_DURATION, 1.0f), ui_float(UI_ATTR_POSITION_DURATION, 1.0f),
    ui_float(UI_ATTR_SIZE_DURATION, 1.0f),   ui_int(UI_ATTR_COLOUR_VALUE_TYPE, VALUE_TYPE_ONCE),
    ui_int(UI_ATTR_POSITION_VALUE_TYPE, 0),  ui_int(UI_ATTR_SIZE_VALUE_TYPE, VALUE_TYPE_ONCE),
};

void apply_list(t_ui_object* object, std::span<const t_ui_attribute> list)
{
    std::span<const t_ui_attribute> cursor = list;
    set_ui_object_attributes(object, cursor);
}

// AREA, BUTTON and LIST_BOX.
void apply_area_template(t_ui_object* object)
{
    const uint32_t text_colour = get_ui_default_text_colour();
    const auto red = static_cast<int32_t>((text_colour >> 16) & 0xFF);
    const auto green = static_cast<int32_t>((text_colour >> 8) & 0xFF);
    const auto blue = static_cast<int32_t>(text_colour & 0xFF);
    const auto alpha = static_cast<int32_t>(text_colour >> 24);
    const t_ui_attribute list[] = {
        ui_int(UI_ATTR_PROPAGATE_UP, 0),
        ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255),
        ui_int(UI_ATTR_VISIBLE, 1),
        ui_ints(UI_ATTR_MIRROR, 0, 0),
        ui_int(UI_ATTR_MAIN_FONT, 0),
        ui_rgba(UI_ATTR_TEXT_COLOUR, red, green, blue, alpha),
        ui_rgba(UI_ATTR_SECOND_TEXT_COLOUR_B, red, green, blue, alpha),
        ui_int(UI_ATTR_ALTERNATE, 0),
        ui_rgba(UI_ATTR_SECOND_TEXT_COLOUR, 255, 255, 255, 255),
        ui_rgba(UI_ATTR_THIRD_TEXT_COLOUR, 255, 255, 255, 255),
        ui_int(UI_ATTR_SECOND_FONT, UI_DEFAULT_FONT),
        ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY),
        ui_int(UI_ATTR_NUMBER, -1),
        ui_int(UI_ATTR_DISABLED, -1),
        ui_int(UI_ATTR_MODE, UI_MODE_ORDINARY),
        ui_int(UI_ATTR_RELAYOUT, 1),
        ui_rgba(UI_ATTR_THIRD_TEXT_COLOUR_B, red, green, blue, alpha),
        ui_int(UI_ATTR_THIRD_FONT, UI_DEFAULT_FONT),
        ui_int(UI_ATTR_HIGHLIGHT_STATE, 0),
        ui_int(UI_ATTR_JUSTIFICATION, 0),
        ui_int(UI_ATTR_WORD_WRAP, 0),
        ui_float(UI_ATTR_TAB_SPACING, 0.1f),
        ui_float(UI_ATTR_TEXT_SIZE, 0.0f),
        ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
        ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
        ui_floats(UI_ATTR_TEXT_OFFSET, 0.0f, 0.0f),
        ui_int(UI_ATTR_STRETCH, 1),
    };
    apply_list(object, list);
    apply_list(object, channel_defaults);
    if (object->ui_type == UI_TYPE_LIST_BOX) {
        apply_list(object, std::array{ui_float(UI_ATTR_LIST_BOX_VALUE, 0.0f)});
    }
}

// GRAPHIC, and with more MOVIE and SCREEN.
void apply_graphic_template(t_ui_object* object)
{
    const t_ui_attribute list[] = {
        ui_int(UI_ATTR_PROPAGATE_UP, 0),
        ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255),
        ui_int(UI_ATTR_VISIBLE, 1),
        ui_ints(UI_ATTR_MIRROR, 0, 0),
        ui_int(UI_ATTR_ALTERNATE, 0),
        ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY),
        ui_int(UI_ATTR_MODE, UI_MODE_ORDINARY),
        ui_int(UI_ATTR_RELAYOUT, 1),
        ui_int(UI_ATTR_HIGHLIGHT_STATE, 0),
        ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
        ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
        ui_int(UI_ATTR_STRETCH, 1),
    };
    apply_list(object, list);
    apply_list(object, channel_defaults);
    if (object->ui_type == UI_TYPE_MOVIE) {
        apply_list(object, std::array{ui_int(UI_ATTR_FILL_KIND, UI_FILL_MOVIE_FRAMES)});
    }
    if (object->ui_type == UI_TYPE_SCREEN) {
        apply_list(object, std::array{ui_int(UI_ATTR_NUMBER, -1), ui_int(UI_ATTR_DISABLED, -1),
                                      ui_int(UI_ATTR_MODE, UI_MODE_SCREEN_ENTER)});
    }
}

void apply_text_template(t_ui_object* object)
{
    const uint32_t text_colour = get_ui_default_text_colour();
    const auto red = static_cast<int32_t>((text_colour >> 16) & 0xFF);
    const auto green = static_cast<int32_t>((text_colour >> 8) & 0xFF);
    const auto blue = static_cast<int32_t>(text_colour & 0xFF);
    const auto alpha = static_cast<int32_t>(text_colour >> 24);
    const t_ui_attribute list[] = {
        ui_int(UI_ATTR_PROPAGATE_UP, 0),
        ui_int(UI_ATTR_VISIBLE, 1),
        ui_int(UI_ATTR_MAIN_FONT, UI_DEFAULT_FONT),  // a new text takes the font current when it is made
        ui_rgba(UI_ATTR_TEXT_COLOUR, red, green, blue, alpha),
        ui_int(UI_ATTR_ALTERNATE, 0),
        ui_int(UI_ATTR_SECOND_FONT, UI_DEFAULT_FONT),
        ui_rgba(UI_ATTR_SECOND_TEXT_COLOUR_B, red, green, blue, alpha),
        ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY),
        ui_int(UI_ATTR_NUMBER, -1),
        ui_int(UI_ATTR_DISABLED, -1),
        ui_int(UI_ATTR_MODE, UI_MODE_ORDINARY),
        ui_int(UI_ATTR_RELAYOUT, 1),
        ui_rgba(UI_ATTR_THIRD_TEXT_COLOUR_B, red, green, blue, alpha),
        ui_int(UI_ATTR_THIRD_FONT, UI_DEFAULT_FONT),
        ui_int(UI_ATTR_HIGHLIGHT_STATE, 0),
        ui_int(UI_ATTR_JUSTIFICATION, 0),
        ui_int(UI_ATTR_WORD_WRAP, 0),
        ui_float(UI_ATTR_TAB_SPACING, 0.1f),
        ui_float(UI_ATTR_TEXT_SIZE, 0.0f),
        ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
        ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
        ui_floats(UI_ATTR_TEXT_OFFSET, 0.0f, 0.0f),
    };
    apply_list(object, list);
    apply_list(object, channel_defaults);
}

t_ui_object* create_template(t_ui_type type)
{
    t_ui_object* object = create_ui_object(type, {});
    switch (type) {
    case UI_TYPE_AREA:
    case UI_TYPE_BUTTON:
    case UI_TYPE_LIST_BOX:
        apply_area_template(object);
        break;
    case UI_TYPE_TEXT:
        apply_text_template(object);
        break;
    default:
        apply_graphic_template(object);
        break;
    }
    return object;
}

void on_activate_app(int32_t active)
{
    if (active == 0 || ui_system.initialised == 0 || ui_system.suspended != 0) {
        return;
    }
    if (t_ui_object* screen = get_active_ui_screen()) {
        set_ui_relayout(screen);
    }
}

t_ui_object* take_record()
{
    t_ui_object* record = ui_system.free_head;
    if (record == nullptr) {
        // Callers build whole screens on the result: running out is a fault of the pool size.
        fatal_error("UI_SYS: no free UI object (all %d in use)", ui_system.record_count);
    }
    ui_system.free_head = record->pool_next;
    if (ui_system.free_head != nullptr) {
        ui_system.free_head->pool_prev = nullptr;
    }
    record->pool_prev = nullptr;
    record->pool_next = ui_system.in_use_head;
    if (ui_system.in_use_head != nullptr) {
        ui_system.in_use_head->pool_prev = record;
    }
    ui_system.in_use_head = record;
    ++ui_system.in_use_count;
    return record;
}

void release_record(t_ui_object* record)
{
    record->ui_type = UI_TYPE_UNKNOWN;
    record->data = nullptr;
    if (record->pool_prev != nullptr) {
        record->pool_prev->pool_next = record->pool_next;
    } else {
        ui_system.in_use_head = record->pool_next;
    }
    if (record->pool_next != nullptr) {
        record->pool_next->pool_prev = record->pool_prev;
    }
    record->stack_prev = record->stack_next = nullptr;
    record->stack_depth = 0;
    record->drawn_frame = 0;
    record->pool_prev = nullptr;
    record->pool_next = ui_system.free_head;
    if (ui_system.free_head != nullptr) {
        ui_system.free_head->pool_prev = record;
    }
    ui_system.free_head = record;
    --ui_system.in_use_count;
}

}  // namespace

void ui_sys_init(int32_t object_count)
{
    set_ui_object_defaults();
    ui_system.initialised = 1;
    ui_system.suspended = 0;
    ui_system.record_count = object_count;
    ui_system.records = static_cast<t_ui_object*>(
        allocate_memory(sizeof(t_ui_object) * static_cast<std::size_t>(object_count)));
    std::memset(static_cast<void*>(ui_system.records), 0,
                sizeof(t_ui_object) * static_cast<std::size_t>(object_count));
    ui_system.free_head = object_count > 0 ? &ui_system.records[0] : nullptr;
    for (int32_t i = 0; i < object_count; ++i) {
        ui_system.records[i].pool_prev = i > 0 ? &ui_system.records[i - 1] : nullptr;
        ui_system.records[i].pool_next = i + 1 < object_count ? &ui_system.records[i + 1] : nullptr;
    }
    ui_system.in_use_head = nullptr;
    ui_system.in_use_count = 0;
    ui_system.templates = {};
    register_ui_types();
    register_activate_app_callback(on_activate_app);
    set_texture_use_check(check_texture_not_in_ui_use);
    if (!ui_system.shutdown_registered) {
        ui_system.shutdown_registered = register_shutdown_function(ui_sys_shutdown) != 0;
    }
    for (const t_ui_type type : {UI_TYPE_AREA, UI_TYPE_GRAPHIC, UI_TYPE_MOVIE, UI_TYPE_BUTTON, UI_TYPE_SCREEN,
                                 UI_TYPE_LIST_BOX, UI_TYPE_TEXT}) {
        ui_system.templates[type] = create_template(type);
    }
}

void ui_sys_shutdown()
{
    if (ui_system.records == nullptr) {
        return;
    }
    ui_system.initialised = 0;
    // Destroying an object destroys its subtree, which changes the list: always take the head.
    while (ui_system.in_use_head != nullptr) {
        destroy_ui_object(ui_system.in_use_head);
    }
    ui_system.templates = {};
    set_texture_use_check(nullptr);
    free_memory(ui_system.records);
    ui_system.records = nullptr;
    ui_system.record_count = 0;
    ui_system.free_head = nullptr;
    ui_system.in_use_head = nullptr;
    ui_system.in_use_count = 0;
    ui_system.live_objects = 0;
}

int32_t is_ui_sys_initialised()
{
    return ui_system.initialised;
}

t_ui_object* create_ui_object(t_ui_type type, std::initializer_list<t_ui_attribute> attributes)
{
    return create_ui_object(type, std::span<const t_ui_attribute>(attributes.begin(), attributes.size()));
}

t_ui_object* create_ui_object(t_ui_type type, std::span<const t_ui_attribute> attributes)
{
    if (type <= UI_TYPE_UNKNOWN || type >= NUM_UI_TYPES) {
        fatal_error("UI_SYS: unknown ui type %d", type);
    }
    t_ui_object* object = take_record();
    std::span<const t_ui_attribute> cursor = attributes;
    get_ui_handlers(type).create(object, type, cursor);
    return object;
}

void destroy_ui_object(t_ui_object* object)
{
    if (object == nullptr || object->ui_type == UI_TYPE_UNKNOWN) {
        return;
    }
    forget_ui_screen(object);
    forget_current_ui_object(object);
    ui_ops(object).destroy(object);
    release_record(object);
}

int32_t get_ui_live_object_count()
{
    return ui_system.live_objects;
}

void reset_ui_live_object_count()
{
    ui_system.live_objects = 0;
}

void count_ui_object_created()
{
    ++ui_system.live_objects;
}

void count_ui_object_destroyed()
{
    --ui_system.live_objects;
}

int32_t count_ui_objects_in_use()
{
    return ui_system.in_use_count;
}

t_ui_object* get_newest_ui_object()
{
    return ui_system.in_use_head;
}

t_ui_object* get_ui_type_template(t_ui_type type)
{
    if (type == UI_TYPE_BASIC) {
        return ui_system.templates[UI_TYPE_AREA];
    }
    if (type <= UI_TYPE_UNKNOWN || type >= NUM_UI_TYPES) {
        return nullptr;
    }
    return ui_system.templates[type];
}

void copy_ui_template_data(t_ui_object* object)
{
    const t_ui_object* source = get_ui_type_template(object->ui_type);
    if (source == nullptr || source == object || source->data == nullptr) {
        return;
    }
    std::size_t bytes = get_ui_block_size(object->ui_type);
    if (object->ui_type == UI_TYPE_BASIC) {
        bytes = sizeof(t_ui_common);
    } else if (object->ui_type == UI_TYPE_BUTTON) {
        bytes = sizeof(t_ui_area_block);  // the neighbours stay zero
    }
    std::memcpy(static_cast<void*>(object->data), source->data, bytes);
    t_ui_common& c = ui_common(object);
    c.user_value = 0;
    c.parent = c.first_child = c.next_sibling = c.previous_sibling = nullptr;
    for (t_ui_channel& channel : c.channels) {
        channel.active = 0;
    }
    for (t_ui_function& action : c.actions) {
        action = nullptr;
    }
    // Owned resources are never shared with the template.
    if (bytes >= sizeof(t_ui_area_block)) {
        t_ui_area_block& area = *reinterpret_cast<t_ui_area_block*>(object->data);
        area.text = nullptr;
        area.text_capacity = 0;
        area.movie_load = nullptr;
    }
    if (object->ui_type == UI_TYPE_TEXT) {
        t_ui_text_block& text = *reinterpret_cast<t_ui_text_block*>(object->data);
        text.text = nullptr;
        text.text_capacity = 0;
    }
    if (object->ui_type == UI_TYPE_MOVIE) {
        reinterpret_cast<t_ui_movie_block*>(object->data)->movie_load = nullptr;
    }
}

bool is_ui_object_within(const t_ui_object* object, const t_ui_object* ancestor)
{
    for (const t_ui_object* at = object; at != nullptr; at = ui_common(at).parent) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

void link_ui_object(t_ui_object* object, t_ui_object* parent, t_ui_object* after_sibling)
{
    if (parent != nullptr && is_ui_object_within(parent, object)) {
        fatal_error("UI_SYS: a ui object cannot become a child of its own subtree");
    }
    // An object is in one list at a time: out of its old one first.
    if (ui_common(object).parent != nullptr) {
        unlink_ui_object(object);
    }
    if (after_sibling == object) {
        after_sibling = nullptr;
    }
    t_ui_common& c = ui_common(object);
    c.parent = parent;
    if (parent == nullptr) {
        return;
    }
    t_ui_common& p = ui_common(parent);
    if (after_sibling == nullptr) {
        c.previous_sibling = nullptr;
        c.next_sibling = p.first_child;
        if (p.first_child != nullptr) {
            ui_common(p.first_child).previous_sibling = object;
        }
        p.first_child = object;
        return;
    }
    t_ui_common& after = ui_common(after_sibling);
    c.previous_sibling = after_sibling;
    c.next_sibling = after.next_sibling;
    if (after.next_sibling != nullptr) {
        ui_common(after.next_sibling).previous_sibling = object;
    }
    after.next_sibling = object;
}

void unlink_ui_object(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.parent != nullptr && ui_common(c.parent).first_child == object) {
        ui_common(c.parent).first_child = c.next_sibling;
    }
    if (c.previous_sibling != nullptr) {
        ui_common(c.previous_sibling).next_sibling = c.next_sibling;
    }
    if (c.next_sibling != nullptr) {
        ui_common(c.next_sibling).previous_sibling = c.previous_sibling;
    }
    c.parent = c.next_sibling = c.previous_sibling = nullptr;
}

void set_ui_parent(t_ui_object* object, t_ui_object* parent)
{
    unlink_ui_object(object);
    if (parent != nullptr) {
        link_ui_object(object, parent, get_last_ui_child(parent));
    }
}

void add_ui_child_object(t_ui_object* parent, t_ui_object* child)
{
    set_ui_parent(child, parent);
    ui_ops(parent).child_added(parent, child);
}

t_ui_object* get_last_ui_child(const t_ui_object* object)
{
    t_ui_object* child = ui_common(object).first_child;
    while (child != nullptr && ui_common(child).next_sibling != nullptr) {
        child = ui_common(child).next_sibling;
    }
    return child;
}

t_ui_object* get_ui_child(const t_ui_object* object, int32_t index)
{
    if (index < 0) {
        return nullptr;
    }
    t_ui_object* child = ui_common(object).first_child;
    for (int32_t i = 0; child != nullptr && i < index; ++i) {
        child = ui_common(child).next_sibling;
    }
    return child;
}

namespace {

void restart_channel_in_subtree(t_ui_object* object, t_ui_channel_id channel)
{
    t_ui_channel& ch = ui_common(object).channels[channel];
    ch.time = 0.0f;
    ch.active = 1;
    for (t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        restart_channel_in_subtree(child, channel);
    }
}

void set_channel_field(t_ui_object* object, float seconds, float t_ui_channel::*field)
{
    for (t_ui_channel& channel : ui_common(object).channels) {
        channel.*field = seconds;
    }
}

}  // namespace

void restart_ui_object_animations(t_ui_object* object)
{
    restart_channel_in_subtree(object, UI_CHANNEL_COLOUR);
    restart_channel_in_subtree(object, UI_CHANNEL_POSITION);
    restart_channel_in_subtree(object, UI_CHANNEL_SIZE);
}

void scale_ui_tree_to_graphics(t_ui_object* object)
{
    for (t_ui_object* at = object; at != nullptr; at = ui_common(at).next_sibling) {
        if (ui_ops(at).get_picture_flag(at, UI_PICTURE_FLAG_AUTO_SIZE) != 0) {
            scale_ui_object_to_graphic(at);
        }
        if (t_ui_object* child = ui_common(at).first_child) {
            scale_ui_tree_to_graphics(child);
        }
    }
}

void scale_ui_object_to_graphic(t_ui_object* object)
{
    const t_ui_object* parent = ui_common(object).parent;
    const t_texture_graphic* picture = ui_ops(object).get_picture(object, UI_PICTURE_MAIN);
    if (parent == nullptr || picture == nullptr || texture_graphic_is_loaded(picture) == 0) {
        return;
    }
    int32_t picture_width = 0;
    int32_t picture_height = 0;
    get_texture_graphic_size(picture, picture_width, picture_height);
    const float parent_width = ui_common(parent).width;
    const float parent_height = ui_common(parent).height;
    const auto display_width = static_cast<float>(get_screen_width(nullptr));
    const auto display_height = static_cast<float>(get_screen_height(nullptr));
    const bool relative = ui_common(object).relative != 0;
    float width = ui_common(object).target_width;
    float height = ui_common(object).target_height;
    // A parent without a size leaves the fraction at zero.
    if (parent_width != 0.0f) {
        width = relative ? static_cast<float>(picture_width) / parent_width
                         : static_cast<float>(picture_width) * display_width / parent_width;
    }
    if (parent_height != 0.0f) {
        height = relative ? static_cast<float>(picture_height) / parent_height
                          : static_cast<float>(picture_height) * display_height / parent_height;
    }
    set_ui_size_all(object, width, height);
}

void set_ui_channel_times(t_ui_object* object, float seconds)
{
    set_channel_field(object, seconds, &t_ui_channel::time);
}

void set_ui_channel_delays(t_ui_object* object, float seconds)
{
    set_channel_field(object, seconds, &t_ui_channel::delay);
}

void set_ui_channel_durations(t_ui_object* object, float seconds)
{
    set_channel_field(object, seconds, &t_ui_channel::duration);
}

void set_ui_channel_delays_and_restart(t_ui_object* object, float seconds)
{
    set_ui_channel_delays(object, seconds);
    restart_ui_object_animations(object);
}

void set_ui_channel_durations_and_restart(t_ui_object* object, float seconds)
{
    set_ui_channel_durations(object, seconds);
    restart_ui_object_animations(object);
}

void check_texture_not_in_ui_use(const t_texture_graphic* graphic)
{
    if (graphic == nullptr) {
        return;
    }
    // Every object, not only one chain of siblings: a freed picture must not stay on any of them.
    for (t_ui_object* object = ui_system.in_use_head; object != nullptr; object = object->pool_next) {
        ui_ops(object).drop_picture(object, graphic);
    }
}

void set_ui_user_context(std::span<const char16_t* const> texts)
{
    ui_system.texts = texts;
}

std::span<const char16_t* const> get_ui_user_context()
{
    return ui_system.texts;
}

const char16_t* get_ui_context_text(int32_t text_id)
{
    if (text_id < 0 || static_cast<std::size_t>(text_id) >= ui_system.texts.size()) {
        return nullptr;
    }
    return ui_system.texts[static_cast<std::size_t>(text_id)];
}

void set_ui_suspended(int32_t suspended)
{
    ui_system.suspended = suspended;
}
