// The frame's deferred glows: the light glows that the track drawing and the race view queue into
// the current view's glow source, drawn later by the engine's glow pass. A fixed pool, emptied
// once a frame; a glow that finds it full is dropped.
#pragma once

#include <cstdint>

#include "graphics/engine3d/glow_sprites.h"
#include "platform/maths/maths_vector.h"

inline constexpr int32_t DEFERRED_GLOW_CAPACITY = 128;  // glows a frame

enum t_deferred_glow_kind : int32_t {
    DEFERRED_GLOW_SUN = 0,
    DEFERRED_GLOW_CAMERA_FLASH = 1,
    DEFERRED_GLOW_HEADLIGHT = 2,
    DEFERRED_GLOW_BRAKE_LIGHT = 3,
    DEFERRED_GLOW_TRACK_LIGHT = 4,
};

void clear_deferred_glow_list();
// The source that queued glows are linked into (null: glows are dropped).
void set_deferred_glow_source(t_glow_source* source);
t_glow_source* get_deferred_glow_source();
// Links a glow in front of its kind's chain of the current source. A direction of zero length
// makes an undirected glow. Returns false when the pool is full or there is no source.
bool queue_deferred_glow(int32_t kind, const t_vector3& position, const t_vector3& direction, float size,
                         uint32_t colour);
int32_t get_deferred_glow_count();
