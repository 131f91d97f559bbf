// The event stack: the input layers of the game, each an entry whose callback binds its keys.
// The bindings in force are those of the topmost ordinary event and of every overlay above it.
// Game thread only. Also the 8-bit and 16-bit text conversions and the 3D engine's clip
// statistics hooks.
#pragma once

#include <cstdint>
#include <span>

// Registers the layer's key handlers; its address identifies the event.
using t_event_function = void (*)();

// The event function of one player's layer, for a binder that takes the player's key slot (0 or
// 1): each instantiation is a function of its own, so the two players' layers are two events.
template <void (*bind_keys)(int32_t player), int32_t player> void bind_player_keys()
{
    bind_keys(player);
}

void init_event_stack();

// An event already on the stack is brought back to the top by popping what lies above it.
// Otherwise an ordinary event replaces every binding and an overlay adds its own; an overlay
// with nothing beneath it is fatal. A null name becomes "Unnamed".
void push_event(t_event_function callback, const char* name);
void push_overlay_event(t_event_function callback, const char* name);

// Pops the top entry when the callback is null or the top's own, empties the input ring and
// rebuilds the bindings of the entries that remain (the last entry's stay in force).
void pop_event(t_event_function callback);

// Removes the entry wherever it lies and rebuilds the bindings; fatal when no ordinary event
// would remain.
void remove_overlay_event(t_event_function callback);

// True when the callback's entry is the top of the stack.
bool is_top_event(t_event_function callback);

// Both cut the text at the destination's size and always end it with a zero.
void ascii_to_wide(const char* source, std::span<char16_t> destination);
char* wide_to_ascii(const char16_t* source, std::span<char> destination);
int32_t wide_string_length(const char16_t* text);

// The 2D clipper keeps its counters; it hands in the function that zeroes them.
using t_clip_statistics_reset_function = void (*)();
void set_clip_statistics_reset_function(t_clip_statistics_reset_function function);
void init_clip_statistics();
// At the start of every 3D scene.
void reset_clip_statistics();
// At the end of every 3D scene; returns its argument.
int32_t report_clip_statistics(int32_t value);
