// Coloured 3D lines and vectors (a marker object placed at a point and turned along a direction)
// that the race code queues for diagnosis, drawn every frame until they expire. Drawing expires
// the entries it has drawn whose time is over, so no entry outlives its frame's draw.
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

// Queued unless the direction is (0, 0, 0) or no loaded database has an object of that name
// (the first database in slot order that has one gives it). Lives `lifetime` seconds.
void add_timed_debug_vector(const char* object_name, const t_vector4& position, const t_vector4& direction,
                            float scale, float lifetime);
// Every queued vector as a temporary instance added to the current render list (none is drawn
// past the pool of temporary instances), then the old ones are expired.
void draw_timed_debug_vectors();
void expire_timed_debug_vectors();
int32_t count_timed_debug_vectors();
void free_timed_debug_vectors();
