// The common block that begins every UI object's data: geometry with its target and start
// values, relative placement, the three animation channels, the action slots, the sound, the
// re-layout mark, and the BASIC draw.
//
// Geometry: an object rests at its target position and size while the channel concerned is
// inactive; while it runs, the value blends from the start (0) to the target (1). Relative
// objects give fractions of their parent's current size (of the display's without a parent).
// Positions add the parent's current position.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

inline t_ui_common& ui_common(const t_ui_object* object)
{
    return *object->data;
}

// ---- Geometry

// Target and start together, and the current value; the channel concerned starts running.
void set_ui_position(t_ui_object* object, float x, float y);
void set_ui_target_position(t_ui_object* object, float x, float y);
void set_ui_start_position(t_ui_object* object, float x, float y);
void set_ui_size(t_ui_object* object, float width, float height);
void set_ui_target_size(t_ui_object* object, float width, float height);
void set_ui_start_size(t_ui_object* object, float width, float height);
// Sets the relative flag; the fractions become target and start.
void set_ui_relative_position(t_ui_object* object, float x, float y);
void set_ui_relative_size(t_ui_object* object, float width, float height);
// Target, start and current width and height at once, without starting the size channel.
void set_ui_size_all(t_ui_object* object, float width, float height);
void set_ui_relative(t_ui_object* object, int32_t relative);

// A width or height in the object's own terms as pixels: times the parent's (or display's)
// current size when the object is relative.
float get_ui_scaled_width(const t_ui_object* object, float width);
float get_ui_scaled_height(const t_ui_object* object, float height);
// The parent's current width and height, or the display's.
float get_ui_parent_width(const t_ui_object* object);
float get_ui_parent_height(const t_ui_object* object);

// The channels' computed values into the object, then its current rectangle.
void update_ui_object_values(t_ui_object* object);

// ---- Channels

// The value from the elapsed time: (time - delay) / duration, clamped to 0..1.
float get_ui_channel_value(const t_ui_object* object, t_ui_channel_id channel);
// One frame step of the colour, position or size channel; at its end the done action runs and the
// channel turns by its type.
void animate_basic_value(t_ui_object* object);
void animate_basic_position(t_ui_object* object);
void animate_basic_size(t_ui_object* object);
// The three steps, colour first.
void animate_ui_channels(t_ui_object* object);
void set_ui_channel_active(t_ui_object* object, t_ui_channel_id channel, int32_t active);
void set_ui_channel_value_type(t_ui_object* object, t_ui_channel_id channel, int32_t type);
// The frame step in seconds that the channels advance by: the frame time, or 0.05 s after a long
// frame (over 0.5 s).
float get_ui_frame_step();
inline constexpr float UI_LONG_FRAME = 0.5f;   // seconds
inline constexpr float UI_SHORT_STEP = 0.05f;  // seconds

// ---- Flags and state

// The re-layout count of the object and of every descendant becomes 2.
void set_ui_relayout(t_ui_object* object);
// The object's mark, then its parents' while each asks for it (propagate-up).
void set_ui_relayout_upwards(t_ui_object* object);
// Only a change has an effect: showing marks the object, hiding also its parent chain.
void set_ui_visible(t_ui_object* object, int32_t visible);
// A change marks the object for re-layout.
void set_ui_highlight_state(t_ui_object* object, int32_t state);

// ---- Actions and sound

void set_ui_action(t_ui_object* object, t_ui_action_slot slot, t_ui_function function);
t_ui_function get_ui_action(const t_ui_object* object, t_ui_action_slot slot);
// Each calls its slot with 0 when the slot is set.
void call_draw_hook(t_ui_object* object);
void call_colour_done_action(t_ui_object* object);
void call_position_done_action(t_ui_object* object);
void call_size_done_action(t_ui_object* object);
// The main action: fatal without one; marks the re-layout, sets the highlight state from the
// event, and calls the action when the object's mode is the event or any.
void call_ui_action_function(t_ui_object* object, int32_t event);
// The highlight cursor's call: only when the object's select filter is the event, 3 or 6.
void call_select_action(t_ui_object* object, int32_t event);
// Starts the object's sound when its sound event is the given one.
void play_ui_object_sound(t_ui_object* object, int32_t event);

// The BASIC draw, and the end of every type's draw: the re-layout count down by one, the draw
// hook, the draw sound.
void draw_basic_ui_object(t_ui_object* object);
void finish_ui_object_draw(t_ui_object* object);
