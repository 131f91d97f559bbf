// The nine vertex shaders of the shaded materials, the track effects' dynamic vertex buffers, and
// static track objects baked into their database's vertex buffers at their placed positions.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"
#include "host/host_gpu.h"
#include "platform/maths/maths_vector.h"

enum t_vertex_shader_id : int32_t {
    SHADER_BASE = 0,
    SHADER_SPEC,
    SHADER_BASESPEC,
    SHADER_ENVMAP,
    SHADER_ENVREAR,
    SHADER_ENVFRONT,
    SHADER_BSPECENV,
    SHADER_LUMINOUS,
    SHADER_SHADOW,
    SHADER_COUNT
};

// The constant registers the shaders read (four floats each). Registers 0 and 1 and the fog
// register are written with the scene transforms, the rest by the per-material drawing.
enum t_shader_register : int32_t {
    SHADER_REGISTER_ZERO_ONE = 0,          // (0, 0, 0, 1)
    SHADER_REGISTER_HALVES = 1,            // (1, 0.5, 2, 1)
    SHADER_REGISTER_AMBIENT = 2,           // the light's ambient colour (r, g, b, 1)
    SHADER_REGISTER_CLIP_MATRIX = 3,       // 3-6: object to clip space, one column per register
    SHADER_REGISTER_CAMERA_MATRIX = 7,     // 7-10: object to camera space, likewise
    SHADER_REGISTER_LIGHT_DIRECTION = 11,  // object space, pointing away from the light
    SHADER_REGISTER_EYE = 12,         // the camera's position in object space; shadow: the light direction
    SHADER_REGISTER_FOG = 13,         // (start, end, 1 / (end - start), 0), camera depth
    SHADER_REGISTER_DIFFUSE = 14,     // material colour, 0..1
    SHADER_REGISTER_REFLECTION = 15,  // (facing reflection, grazing extra, specular exponent, specular scale)
    SHADER_REGISTER_LIGHT_COLOUR = 16,  // the light's diffuse colour (r, g, b, 1)
    SHADER_REGISTER_SPECULAR = 17,      // specular colour times the light colour, w 1
};

inline constexpr int32_t EFFECT_BUFFER_VERTICES = 96;

extern t_host_program* vertex_shaders[SHADER_COUNT];  // null: not loaded (the file is missing)

// Registers the release and load with the device's loss and restore, and loads once.
void init_vertex_shaders();
void load_vertex_shaders();
void release_vertex_shaders();
// Null when the file does not exist; a shader that does not compile is fatal.
t_host_program* create_vertex_shader_from_file(const char* name);
void delete_vertex_shader(t_host_program* shader);

// Two screen-space and two world-space buffers of 96 vertices each.
struct t_effect_buffers {
    t_host_buffer* screen[2];  // position and 1/w, colour, uv: 28 bytes a vertex
    t_host_buffer* world[2];   // position, colour, uv: 24 bytes a vertex
    void* extra[2];
};
extern t_effect_buffers effect_buffers;
void create_effect_buffers();
void release_effect_buffers();
void draw_effect_triangles(int32_t min_index, int32_t vertex_count, int32_t start_index, int32_t index_count);

// Bakes an object of a track sector at its placed position; the geometry keeps the position.
void link_track_sector_object(t_3d_object_id object, const t_vector3& position);
void bake_3d_object_geometry(t_3d_object_database& database, int32_t geometry_index,
                             const t_vector3& position);
// Bakes every linked geometry again (its buffers were made anew).
void rebake_3d_objects(t_3d_object_database& database);
// The signed 16-bit second field of an object's record.
int32_t get_3d_object_second_field(t_3d_object_id object);
