#include "ui/ui_basic.h"

#include "graphics/device/screens.h"
#include "platform/log.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "ui/ui_handlers.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr t_ui_action_slot CHANNEL_DONE_ACTIONS[NUM_UI_CHANNELS] = {
    UI_ACTION_COLOUR_DONE, UI_ACTION_POSITION_DONE, UI_ACTION_SIZE_DONE};

float blend(float start, float target, float value)
{
    return start + value * (target - start);
}

void call_ui_action_slot(t_ui_object* object, t_ui_action_slot slot, int32_t argument)
{
    if (t_ui_function function = ui_common(object).actions[slot]) {
        function(object, argument);
    }
}

// The position or size before the parent is added, in pixels.
float local_x(const t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    const float x = c.channels[UI_CHANNEL_POSITION].active != 0
                        ? blend(c.start_x, c.target_x, c.channels[UI_CHANNEL_POSITION].value)
                        : c.target_x;
    return get_ui_scaled_width(object, x);
}

float local_y(const t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    const float y = c.channels[UI_CHANNEL_POSITION].active != 0
                        ? blend(c.start_y, c.target_y, c.channels[UI_CHANNEL_POSITION].value)
                        : c.target_y;
    return get_ui_scaled_height(object, y);
}

// Recomputed up to the root, so that a parent moved this frame carries its children along.
float absolute_x(const t_ui_object* object)
{
    const t_ui_object* parent = ui_common(object).parent;
    return local_x(object) + (parent != nullptr ? absolute_x(parent) : 0.0f);
}

float absolute_y(const t_ui_object* object)
{
    const t_ui_object* parent = ui_common(object).parent;
    return local_y(object) + (parent != nullptr ? absolute_y(parent) : 0.0f);
}

void set_subtree_relayout(t_ui_object* object)
{
    for (t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        ui_common(child).relayout_count = UI_RELAYOUT_MARK;
        set_subtree_relayout(child);
    }
}

void animate_ui_channel(t_ui_object* object, t_ui_channel_id channel)
{
    t_ui_channel& ch = ui_common(object).channels[channel];
    const float step = get_ui_frame_step();
    bool at_end = false;
    switch (ch.value_type) {
    case VALUE_TYPE_ONCE:
    case VALUE_TYPE_LOOP:
    case VALUE_TYPE_FORWARD:
        ch.time += step;
        at_end = ch.time - ch.delay > ch.duration;
        break;
    case VALUE_TYPE_BACK:
        ch.time -= step;
        at_end = ch.time < 0.0f;
        break;
    default:
        fatal_error("BASIC: unknown t_value_type %d", ch.value_type);
    }
    if (!at_end) {
        return;
    }
    ch.value = get_ui_channel_value(object, channel);
    // The done action may re-parent or re-time the object: read the channel again afterwards.
    call_ui_action_slot(object, CHANNEL_DONE_ACTIONS[channel], 0);
    if (!is_ui_object_live(object)) {
        return;
    }
    play_ui_object_sound(object, UI_SOUND_CHANNEL_DONE);
    t_ui_channel& after = ui_common(object).channels[channel];
    switch (after.value_type) {
    case VALUE_TYPE_ONCE:
        after.active = 0;
        break;
    case VALUE_TYPE_LOOP:
        after.time = 0.0f;
        after.active = 1;
        break;
    case VALUE_TYPE_FORWARD:
        after.value_type = VALUE_TYPE_BACK;
        after.active = 1;
        break;
    case VALUE_TYPE_BACK:
        after.value_type = VALUE_TYPE_FORWARD;
        after.time = 0.0f;
        after.active = 1;
        break;
    default:
        fatal_error("BASIC: unknown t_value_type %d", after.value_type);
    }
}

}  // namespace

// ---- Geometry

void set_ui_position(t_ui_object* object, float x, float y)
{
    t_ui_common& c = ui_common(object);
    c.target_x = c.start_x = c.x = x;
    c.target_y = c.start_y = c.y = y;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_POSITION].active = 1;
}

void set_ui_target_position(t_ui_object* object, float x, float y)
{
    t_ui_common& c = ui_common(object);
    c.target_x = x;
    c.target_y = y;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_POSITION].active = 1;
}

void set_ui_start_position(t_ui_object* object, float x, float y)
{
    t_ui_common& c = ui_common(object);
    c.start_x = c.x = x;
    c.start_y = c.y = y;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_POSITION].active = 1;
}

void set_ui_size(t_ui_object* object, float width, float height)
{
    t_ui_common& c = ui_common(object);
    c.target_width = c.start_width = c.width = width;
    c.target_height = c.start_height = c.height = height;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_SIZE].active = 1;
}

void set_ui_target_size(t_ui_object* object, float width, float height)
{
    t_ui_common& c = ui_common(object);
    c.target_width = width;
    c.target_height = height;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_SIZE].active = 1;
}

void set_ui_start_size(t_ui_object* object, float width, float height)
{
    t_ui_common& c = ui_common(object);
    c.start_width = c.width = width;
    c.start_height = c.height = height;
    set_ui_relayout(object);
    c.channels[UI_CHANNEL_SIZE].active = 1;
}

void set_ui_relative_position(t_ui_object* object, float x, float y)
{
    t_ui_common& c = ui_common(object);
    c.relative = 1;
    c.target_x = c.start_x = x;
    c.target_y = c.start_y = y;
    c.x = x * get_ui_parent_width(object);
    c.y = y * get_ui_parent_height(object);
    set_ui_relayout(object);
}

void set_ui_relative_size(t_ui_object* object, float width, float height)
{
    t_ui_common& c = ui_common(object);
    c.relative = 1;
    c.target_width = c.start_width = width;
    c.target_height = c.start_height = height;
    c.width = width * get_ui_parent_width(object);
    c.height = height * get_ui_parent_height(object);
    set_ui_relayout(object);
}

void set_ui_size_all(t_ui_object* object, float width, float height)
{
    t_ui_common& c = ui_common(object);
    c.target_width = c.start_width = c.width = width;
    c.target_height = c.start_height = c.height = height;
    set_ui_relayout(object);
}

void set_ui_relative(t_ui_object* object, int32_t relative)
{
    ui_common(object).relative = relative != 0 ? 1 : 0;
}

float get_ui_scaled_width(const t_ui_object* object, float width)
{
    return ui_common(object).relative != 0 ? width * get_ui_parent_width(object) : width;
}

float get_ui_scaled_height(const t_ui_object* object, float height)
{
    return ui_common(object).relative != 0 ? height * get_ui_parent_height(object) : height;
}

float get_ui_parent_width(const t_ui_object* object)
{
    const t_ui_object* parent = ui_common(object).parent;
    return parent != nullptr ? ui_common(parent).width : static_cast<float>(get_screen_width(nullptr));
}

float get_ui_parent_height(const t_ui_object* object)
{
    const t_ui_object* parent = ui_common(object).parent;
    return parent != nullptr ? ui_common(parent).height : static_cast<float>(get_screen_height(nullptr));
}

void update_ui_object_values(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    for (int32_t channel = 0; channel < NUM_UI_CHANNELS; ++channel) {
        c.channels[channel].value = get_ui_channel_value(object, static_cast<t_ui_channel_id>(channel));
    }
    c.x = absolute_x(object);
    c.y = absolute_y(object);
    const t_ui_channel& size = c.channels[UI_CHANNEL_SIZE];
    const float width = size.active != 0 ? blend(c.start_width, c.target_width, size.value) : c.target_width;
    const float height =
        size.active != 0 ? blend(c.start_height, c.target_height, size.value) : c.target_height;
    c.width = get_ui_scaled_width(object, width);
    c.height = get_ui_scaled_height(object, height);
}

// ---- Channels

float get_ui_channel_value(const t_ui_object* object, t_ui_channel_id channel)
{
    const t_ui_channel& ch = ui_common(object).channels[channel];
    const float elapsed = ch.time - ch.delay;
    if (elapsed < 0.0f) {
        return 0.0f;
    }
    // A channel without a duration has finished as soon as its delay is over.
    if (ch.duration <= 0.0f) {
        return 1.0f;
    }
    const float value = elapsed / ch.duration;
    return value > 1.0f ? 1.0f : value;
}

float get_ui_frame_step()
{
    const float step = frame_timer.frame_time;
    return step > UI_LONG_FRAME ? UI_SHORT_STEP : step;
}

void animate_basic_value(t_ui_object* object)
{
    animate_ui_channel(object, UI_CHANNEL_COLOUR);
}

void animate_basic_position(t_ui_object* object)
{
    animate_ui_channel(object, UI_CHANNEL_POSITION);
}

void animate_basic_size(t_ui_object* object)
{
    animate_ui_channel(object, UI_CHANNEL_SIZE);
}

void animate_ui_channels(t_ui_object* object)
{
    animate_basic_value(object);
    if (is_ui_object_live(object)) {
        animate_basic_position(object);
    }
    if (is_ui_object_live(object)) {
        animate_basic_size(object);
    }
}

void set_ui_channel_active(t_ui_object* object, t_ui_channel_id channel, int32_t active)
{
    ui_common(object).channels[channel].active = active != 0 ? 1 : 0;
}

void set_ui_channel_value_type(t_ui_object* object, t_ui_channel_id channel, int32_t type)
{
    ui_common(object).channels[channel].value_type = static_cast<uint8_t>(type);
}

// ---- Flags and state

void set_ui_relayout(t_ui_object* object)
{
    ui_common(object).relayout_count = UI_RELAYOUT_MARK;
    set_subtree_relayout(object);
}

void set_ui_relayout_upwards(t_ui_object* object)
{
    set_ui_relayout(object);
    t_ui_object* current = object;
    while (ui_common(current).propagate_up != 0 && ui_common(current).parent != nullptr) {
        current = ui_common(current).parent;
        set_ui_relayout(current);
    }
}

void set_ui_visible(t_ui_object* object, int32_t visible)
{
    const uint8_t shown = visible != 0 ? 1 : 0;
    t_ui_common& c = ui_common(object);
    if (c.visible == shown) {
        return;
    }
    c.visible = shown;
    if (shown != 0) {
        set_ui_relayout(object);
    } else {
        set_ui_relayout_upwards(object);
    }
}

void set_ui_highlight_state(t_ui_object* object, int32_t state)
{
    const auto value = static_cast<uint8_t>(state & 3);
    if (ui_common(object).highlight_state != value) {
        ui_common(object).highlight_state = value;
        set_ui_relayout(object);
    }
}

// ---- Actions and sound

void set_ui_action(t_ui_object* object, t_ui_action_slot slot, t_ui_function function)
{
    ui_common(object).actions[slot] = function;
}

t_ui_function get_ui_action(const t_ui_object* object, t_ui_action_slot slot)
{
    return ui_common(object).actions[slot];
}

void call_draw_hook(t_ui_object* object)
{
    call_ui_action_slot(object, UI_ACTION_DRAW_HOOK, 0);
}

void call_colour_done_action(t_ui_object* object)
{
    call_ui_action_slot(object, UI_ACTION_COLOUR_DONE, 0);
}

void call_position_done_action(t_ui_object* object)
{
    call_ui_action_slot(object, UI_ACTION_POSITION_DONE, 0);
}

void call_size_done_action(t_ui_object* object)
{
    call_ui_action_slot(object, UI_ACTION_SIZE_DONE, 0);
}

void call_ui_action_function(t_ui_object* object, int32_t event)
{
    t_ui_common& c = ui_common(object);
    if (c.actions[UI_ACTION_MAIN] == nullptr) {
        fatal_error("AR_FNS: ***************** Trying to call a Null function ******************");
    }
    set_ui_relayout_upwards(object);
    c.highlight_state = event == UI_EVENT_HIGHLIGHT ? UI_HIGHLIGHT_ON : UI_HIGHLIGHT_NONE;
    if (c.mode == event || c.mode == UI_MODE_ANY) {
        c.actions[UI_ACTION_MAIN](object, event);
        if (is_ui_object_live(object)) {
            play_ui_object_sound(object, UI_SOUND_ACTION);
        }
    }
}

void call_select_action(t_ui_object* object, int32_t event)
{
    const t_ui_common& c = ui_common(object);
    if (c.actions[UI_ACTION_SELECT] == nullptr) {
        return;
    }
    if (c.select_filter == event || c.select_filter == UI_SELECT_FILTER_ANY ||
        c.select_filter == UI_SELECT_FILTER_ALL) {
        c.actions[UI_ACTION_SELECT](object, event);
    }
}

void play_ui_object_sound(t_ui_object* object, int32_t event)
{
    const t_ui_common& c = ui_common(object);
    if (c.sound_event == event && c.sound != nullptr) {
        start_sound_channel(c.sound, 0);
    }
}

// ---- Drawing

void finish_ui_object_draw(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count > 0) {
        --c.relayout_count;
    }
    call_draw_hook(object);
    if (is_ui_object_live(object)) {
        play_ui_object_sound(object, UI_SOUND_WHEN_DRAWN);
    }
}

void draw_basic_ui_object(t_ui_object* object)
{
    t_ui_common& c = ui_common(object);
    if (c.relayout_count == 0) {
        return;
    }
    if (c.propagate_up == 0) {
        if (c.highlight_state == UI_HIGHLIGHT_NONE && c.alternate != 0) {
            c.highlight_state = UI_HIGHLIGHT_ALTERNATE;
        }
        draw_ui_object_text(object, c.x, c.y, c.x + c.width, c.y + c.height);
    }
    finish_ui_object_draw(object);
}
