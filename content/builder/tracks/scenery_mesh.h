// Textured mesh pieces for the scenery: quads, boxes, cylinders and cones with texture
// coordinates in metres, added to one batch per texture of a geometry. Every triangle faces
// outward: a triangle (a, b, c) faces n when (b - a) x (c - a) points along n.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "objects/object_source.h"

using t_mesh_point = std::array<float, 3>;
using t_mesh_uv = std::array<float, 2>;

// The batch of the geometry that draws with this texture (added to source.textures when new);
// translucent batches are drawn after the opaque ones. luminous: the batch is its own light and
// takes colour (0xAARRGGBB) as it stands.
t_source_batch& get_scenery_batch(t_object_source& source, t_source_geometry& geometry,
                                  const std::string& texture, bool translucent = false);
t_source_batch& get_luminous_batch(t_object_source& source, t_source_geometry& geometry,
                                   const std::string& texture, uint32_t colour);
uint16_t find_or_add_texture(t_object_source& source, const std::string& texture);
// Puts the opaque batches first, as the geometry file lists them; call once a geometry is done.
void finish_scenery_geometry(t_source_geometry& geometry);

// A flat quad of corners in ring order, facing normal (the ring is turned round when it faces the
// other way).
void add_scenery_quad(t_source_batch& batch, std::array<t_mesh_point, 4> corners,
                      std::array<t_mesh_uv, 4> uvs, const t_mesh_point& normal);
// The same quad seen from both sides.
void add_scenery_card(t_source_batch& batch, const std::array<t_mesh_point, 4>& corners,
                      const std::array<t_mesh_uv, 4>& uvs, const t_mesh_point& normal);
// A box from low to high corner; the texture repeats every metres_per_repeat on each face (the
// faces' v runs down from the top edge). Faces named in skip_faces (bits: 1 -x, 2 +x, 4 bottom,
// 8 top, 16 -z, 32 +z) are left out.
void add_scenery_box(t_source_batch& batch, const t_mesh_point& low, const t_mesh_point& high,
                     float metres_per_repeat, uint32_t skip_faces = 0);
// A vertical tapered tube (a cone when top_radius is 0) standing on base, with a cap on top; u
// goes once round, v from top (0) to bottom (1).
void add_scenery_tube(t_source_batch& batch, const t_mesh_point& base, float bottom_radius, float top_radius,
                      float height, int sides, bool cap);
// A tube between two points (beams, struts), square in section.
void add_scenery_beam(t_source_batch& batch, const t_mesh_point& from, const t_mesh_point& to,
                      float thickness, float metres_per_repeat);

inline constexpr uint32_t BOX_SKIP_BOTTOM = 4;
