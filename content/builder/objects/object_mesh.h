// Named primitives that the object sources build their geometry from. Each adds vertices and
// strips to a batch; every triangle faces outward (clockwise seen from outside).
#pragma once

#include <array>

#include "objects/object_source.h"

using t_mesh_vector = std::array<float, 3>;

// A box of the given sides centred on `at`: six faces of one strip each.
void add_mesh_box(t_source_batch& batch, const t_mesh_vector& size, const t_mesh_vector& at,
                  const std::array<uint8_t, 3>& colour);
// A closed cylinder along the axis (0 x, 1 y, 2 z): one strip per side face, one triangle per
// cap segment.
void add_mesh_cylinder(t_source_batch& batch, float radius, float length, int sides, int axis,
                       const t_mesh_vector& at, const std::array<uint8_t, 3>& colour);
// A level rectangle facing up, of sides x and z.
void add_mesh_plane(t_source_batch& batch, float size_x, float size_z, const t_mesh_vector& at,
                    const std::array<uint8_t, 3>& colour);
// Four corners in ring order, facing up (or down): the strip r0, r1, r3, r2, whose first
// triangle is turned to face that way.
void add_mesh_quad(t_source_batch& batch, const std::array<t_mesh_vector, 4>& ring, bool facing_up,
                   const std::array<uint8_t, 3>& colour);
