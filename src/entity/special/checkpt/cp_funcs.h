// Checkpoints cut every lap into nine equal parts. Each one times the splits of the cars heading
// for it, which it holds as the parent of its LIST_TYPE_CHECKPOINT, and lies at index x 1/9 of
// the lap from the line. The race entity lists them in index order.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// The lap fraction between two checkpoints, in single precision as every comparison uses it.
inline constexpr float CHECKPOINT_SPACING = 1.0f / 9.0f;

void register_checkpoint_entity_class();

// The nine checkpoints on the session's track, under the race entity; returns checkpoint 0.
// Needs the race entity and the session's track data.
t_entity* create_checkpoints();
// Checkpoint 0, or null when the race has none.
t_entity* find_first_checkpoint();
// The checkpoint that a car at lap fraction x is heading for: the nearest one ahead of x, the
// line counting as 1.0 in the second half of the lap. Every x in [0, 1) has one. A negative x
// finds checkpoint 0 when it lies within one spacing behind the line, else null; so does an x
// of 1 or more, or a race without checkpoints.
t_entity* find_next_checkpoint(float x);
