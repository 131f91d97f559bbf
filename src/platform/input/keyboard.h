// The keyboard and the mouse: the shell's key and mouse messages become input events, and a
// table records which keys are down.
//
// The controllers' start-up picks a mode: 1 reads a keyboard device once a frame, any other
// value reads window messages. This system has no separate keyboard device: the shell's key
// messages are the only source in both modes, so the mode changes nothing here. The messages
// arrive on the window thread and carry the game's key codes, so no translation is made; they
// are kept as a buffered device keeps its records and read by the game thread's poll, and the
// keyboard's own repeats are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "host/host_keys.h"
#include "host/host_window.h"

inline constexpr int32_t KEY_NAME_COUNT = 120;

// Seconds without input: every key event and controller record sets it to 0; the controllers'
// poll adds the frame time. Written on both threads.
extern std::atomic<float> input_idle_time;

// Registers the key-message handlers and the activation callback with the shell.
void init_keyboard();
// From then on key messages are ignored and every key counts as up.
void release_keyboard_device();
// Once a frame on the game thread: a STATE_HELD_DOWN event for every key still down since the
// last poll, then STATE_DOWN and STATE_UP events for the key changes since then.
void poll_keyboard();
// Whether the key is down now, its change read by the poll or not.
int32_t is_key_down(int32_t key_code);

// The handlers init_keyboard registers; the shell calls them on the window thread. A key-down
// or key-up is kept for the next poll; both return 0.
int32_t handle_key_message(const t_host_message& message);
// On losing the focus every key still marked down is released: the window hears no key-up
// for keys let go elsewhere.
void handle_keyboard_activation(int32_t active);

// The mouse: a cursor in display pixels and the two buttons on key slots 256 and 257. It is
// off until enabled, and the input pump drops its events while it is off.
void init_mouse();
void release_mouse_device();
// While enabled the graphics layer draws the software cursor.
void enable_mouse();
void disable_mouse();
int32_t is_mouse_enabled();
int32_t get_mouse_x();
int32_t get_mouse_y();
void set_mouse_x(int32_t x);
void set_mouse_y(int32_t y);
// The display's size in pixels; once set the cursor is kept inside it.
void set_mouse_display_size(int32_t width, int32_t height);
// The handler init_mouse registers for the shell's mouse messages.
int32_t handle_mouse_message(const t_host_message& message);

// The key names the console's "bind" knows ("ESCAPE", "F1", "KP_5", ...): null or -1 when the
// key or name has none; names are matched ignoring case.
const char* get_console_key_name(int32_t key_code);
int32_t find_key_by_name(std::string_view name);
