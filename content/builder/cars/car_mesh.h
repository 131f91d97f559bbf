// Smooth-shaded surfaces for the car models: lofts of cross-sections, lathes of profiles and
// ellipsoids, gathered per material and turned into the object database's batches.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "objects/object_source.h"

using t_vec3 = std::array<float, 3>;
using t_vec2 = std::array<float, 2>;

t_vec3 operator+(const t_vec3& a, const t_vec3& b);
t_vec3 operator-(const t_vec3& a, const t_vec3& b);
t_vec3 operator*(const t_vec3& a, float s);
float dot3(const t_vec3& a, const t_vec3& b);
t_vec3 cross3(const t_vec3& a, const t_vec3& b);
t_vec3 normalise3(const t_vec3& v);

// How a batch is drawn.
struct t_car_material {
    uint16_t texture = 0xFFFF;     // 0xFFFF untextured
    uint32_t colour = 0xFFFFFFFF;  // 0xAARRGGBB; alpha below 255 with translucent
    bool translucent = false;
    bool luminous = false;  // its own light
    uint32_t specular = 0;  // 0xPPRRGGBB, 0 for none
    uint32_t reflect = 0;   // 0xAARRGGBB, A the reflectivity, 0 for none
};

struct t_mesh_vertex {
    t_vec3 position;
    t_vec3 normal;  // unit, outward
    t_vec2 uv;
};

// Triangles of one material. Vertices are shared by index.
struct t_mesh_part {
    t_car_material material;
    std::vector<t_mesh_vertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// The parts of one geometry, one per material. A part stays where it is as others are added.
struct t_mesh {
    std::deque<t_mesh_part> parts;
    t_mesh_part& part(const t_car_material& material);
};

uint32_t add_mesh_vertex(t_mesh_part& part, const t_mesh_vertex& vertex);
// Winds the triangle so that it faces along its vertices' normals (clockwise seen from outside).
void add_mesh_triangle(t_mesh_part& part, uint32_t a, uint32_t b, uint32_t c);

// A grid of vertices, rows x columns, in row order; quads join neighbours. With close_columns
// the last column joins the first.
void add_mesh_grid(t_mesh_part& part, const std::vector<t_mesh_vertex>& grid, int rows, int columns,
                   bool close_columns);

// Normals of a row-major grid of positions from its neighbours; `outward` picks the sign.
std::vector<t_vec3> grid_normals(const std::vector<t_vec3>& positions, int rows, int columns,
                                 bool wrap_columns,
                                 const std::function<t_vec3(int row, int column)>& outward);

// A surface of revolution about the x axis: profile points (x, radius) in order, `sides`
// segments round. The normals come from the profile's tangent turned a quarter: with
// outward_sign 1 a profile running toward +x faces away from the axis. uv from the callback
// (profile index, angle in radians, position about the centre).
void add_lathe(t_mesh_part& part, const std::vector<t_vec2>& profile, int sides, const t_vec3& centre,
               float outward_sign,
               const std::function<t_vec2(int index, float angle, const t_vec3& local)>& uv);

// An ellipsoid of radii r centred on c, uv spherical (u around y, v from the top).
void add_ellipsoid(t_mesh_part& part, const t_vec3& centre, const t_vec3& radii, int rings, int sides,
                   const t_vec2& uv_min = {0.0f, 0.0f}, const t_vec2& uv_max = {1.0f, 1.0f});

// A tube along a polyline with an elliptical section (radii across: sideways, up).
void add_tube(t_mesh_part& part, const std::vector<t_vec3>& path, float radius_side, float radius_up,
              int sides);

// Mirrors every part in x (the left-hand twin of a right-hand part).
t_mesh mirrored_x(const t_mesh& mesh);
void append_mesh(t_mesh& into, const t_mesh& from, const t_vec3& offset = {0.0f, 0.0f, 0.0f});

// The geometry flags and batches of the object database; false when a batch would not fit its
// 16-bit vertex count.
bool mesh_to_geometry(const t_mesh& mesh, const std::string& name, t_source_geometry& geometry);
int32_t count_mesh_vertices(const t_mesh& mesh);
