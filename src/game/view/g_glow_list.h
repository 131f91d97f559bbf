// The frame's deferred glows: the light glows that the track drawing and the race view queue into
// the current view's glow source, drawn later by the engine's glow pass. A fixed pool, emptied
// once a frame; a glow that finds it full is dropped.
#pragma once

#include <cstdint>

#include "graphics/engine3d/glow_sprites.h"
#include "platform/maths/maths_vector.h"

inline constexpr int32_t DEFERRED_GLOW_CAPACITY = 128;  // glows a frame

// Glow types; each draws with its glow slot's sprite.
enum t_deferred_glow_kind : int32_t {
    DEFERRED_GLOW_SUN = 0,
    DEFERRED_GLOW_UNUSED = 1,
    DEFERRED_GLOW_HEADLIGHT = 2,
    DEFERRED_GLOW_BRAKE_LIGHT = 3,
    DEFERRED_GLOW_TRACK_LIGHT = 4,  // grey track lights and camera flashes
};

// The engine's glow buffers and an empty list; once with the race view's objects.
void create_deferred_glow_list();
void release_deferred_glow_list();
void clear_deferred_glow_list();
// The source that queued glows are linked into (null: glows are dropped).
void set_deferred_glow_source(t_glow_source* source);
t_glow_source* get_deferred_glow_source();
// Links a glow in front of its type's chain of the current source. A glow with a direction (the
// way its light shines; none or zero length: undirected) fades as it turns from the eye. The sun's glow keeps
// its height for the reflection in the alpha mask. Returns false when the list is full, there is no source or
// the type is not a glow type.
bool queue_deferred_draw(int32_t type, uint32_t colour, const t_vector3& position, const t_vector3* direction,
                         float size);
int32_t get_deferred_glow_count();
