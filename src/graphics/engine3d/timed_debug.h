// Coloured 3D lines that the race code queues for diagnosis, drawn into the 3D engine's debug
// lines every frame until they expire. Drawing expires the entries it has drawn whose time is
// over, so no entry outlives its frame's draw.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

// Lives until the first frame drawn at least 0.001 ms after now.
void add_timed_debug_line(const t_vector4& a, const t_vector4& b, uint32_t colour);
// Hands every queued line to the debug lines, then expires the old ones.
void draw_timed_debug_lines();
// Removes and frees every line whose expiry is below the timer's reading, keeping the order.
void expire_timed_debug_lines();
int32_t count_timed_debug_lines();
void free_timed_debug_lines();
