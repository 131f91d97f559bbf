// The textures an instance draws with, per detail level, and the texture-set substitution made
// before it is drawn.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_instance.h"

inline constexpr int32_t SCRATCH_TEXTURE_LIST_CAPACITY = 256;  // textures beyond are dropped

void build_3d_object_texture_lists(t_3d_object& instance);
void free_3d_object_texture_lists(t_3d_object& instance);

// The distinct textures of the whole object, in a scratch list that the next call overwrites.
t_screen* const* get_3d_object_opaque_textures(t_3d_object_id id, int32_t& count);
t_screen* const* get_3d_object_translucent_textures(t_3d_object_id id, int32_t& count);

// Points each texture that the object changes with its texture set at the variant of the
// instance's set. The change stays in the database until another instance overwrites it.
void apply_3d_texture_set(const t_3d_object& instance);
