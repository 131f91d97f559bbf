#include "graphics/engine3d/vertex_shaders.h"

#include <cstring>
#include <string>
#include <vector>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "platform/files/files.h"
#include "platform/log.h"

t_host_program* vertex_shaders[SHADER_COUNT];
t_effect_buffers effect_buffers;

namespace {

constexpr const char* SHADER_FILES[SHADER_COUNT] = {
    "shaders\\base.pcs",     "shaders\\spec.pcs",     "shaders\\basespec.pcs",
    "shaders\\envmap.pcs",   "shaders\\envrear.pcs",  "shaders\\envfront.pcs",
    "shaders\\bspecenv.pcs", "shaders\\luminous.pcs", "shaders\\shadow.pcs",
};

constexpr int32_t SCREEN_EFFECT_VERTEX_BYTES = 28;
constexpr int32_t WORLD_EFFECT_VERTEX_BYTES = 24;
constexpr int32_t POSITION_BYTES = 3 * sizeof(float);

t_vector3 slot_position(const t_3d_geometry_slot& slot)
{
    float xyz[3];
    std::memcpy(xyz, slot.words.data(), sizeof xyz);
    return {xyz[0], xyz[1], xyz[2]};
}

}  // namespace

t_host_program* create_vertex_shader_from_file(const char* name)
{
    if (file_exists(name) == 0) {
        return nullptr;
    }
    const int32_t size = get_file_size(name);
    std::string source(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::FILE* file = safe_fopen(name, "rb");
    if (file == nullptr) {
        fatal_error("Unable to create vertex shader: %s (no file record free)", name);
    }
    const std::size_t read = safe_fread(source.data(), 1, source.size(), file);
    safe_fclose(file);
    source.resize(read);
    std::string error;
    t_host_program* program = host_gpu_create_program(source.c_str(), error);
    if (program == nullptr) {
        fatal_error("Unable to create vertex shader: %s: %s", name, error.c_str());
    }
    return program;
}

void delete_vertex_shader(t_host_program* shader)
{
    if (shader != nullptr) {
        host_gpu_release_program(shader);
    }
}

void load_vertex_shaders()
{
    for (int32_t i = 0; i < SHADER_COUNT; ++i) {
        if (vertex_shaders[i] == nullptr) {
            vertex_shaders[i] = create_vertex_shader_from_file(SHADER_FILES[i]);
        }
    }
}

void release_vertex_shaders()
{
    for (t_host_program*& shader : vertex_shaders) {
        delete_vertex_shader(shader);
        shader = nullptr;
    }
}

void init_vertex_shaders()
{
    register_focus_change_function(release_vertex_shaders, load_vertex_shaders);
    load_vertex_shaders();
}

void create_effect_buffers()
{
    for (int32_t i = 0; i < 2; ++i) {
        effect_buffers.screen[i] =
            create_vertex_buffer(EFFECT_BUFFER_VERTICES * SCREEN_EFFECT_VERTEX_BYTES, BUFFER_USAGE_DYNAMIC);
        effect_buffers.world[i] =
            create_vertex_buffer(EFFECT_BUFFER_VERTICES * WORLD_EFFECT_VERTEX_BYTES, BUFFER_USAGE_DYNAMIC);
        effect_buffers.extra[i] = nullptr;
    }
}

void release_effect_buffers()
{
    for (int32_t i = 0; i < 2; ++i) {
        for (t_host_buffer** buffer : {&effect_buffers.screen[i], &effect_buffers.world[i]}) {
            if (*buffer != nullptr) {
                release_vertex_buffer(*buffer);
                *buffer = nullptr;
            }
        }
    }
}

void draw_effect_triangles(int32_t min_index, int32_t vertex_count, int32_t start_index, int32_t index_count)
{
    draw_indexed_triangle_list(min_index, vertex_count, start_index, index_count);
}

void bake_3d_object_geometry(t_3d_object_database& database, int32_t geometry_index,
                             const t_vector3& position)
{
    const t_3d_geometry_record& geometry = database.geometries[geometry_index];
    if (geometry.vertex_buffer == nullptr) {
        return;
    }
    const int32_t stride = geometry.vertex_buffer->stride;
    uint8_t* vertices = lock_geometry_vertices(geometry);
    for (const t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
        for (int32_t b = 0; b < part->batch_count; ++b) {
            const t_3d_primitive_batch& batch = part->batches[b];
            for (int32_t v = 0; v < batch.vertex_count; ++v) {
                const t_vector3 local = get_3d_vertex_position(batch, v);
                const float placed[3] = {local.x + position.x, local.y + position.y, local.z + position.z};
                std::memcpy(vertices + static_cast<std::ptrdiff_t>(batch.first_vertex + v) * stride, placed,
                            POSITION_BYTES);
            }
        }
    }
    unlock_geometry_vertices(geometry);
}

void link_track_sector_object(t_3d_object_id object, const t_vector3& position)
{
    if (object == NO_3D_OBJECT) {
        return;  // a sector without an object
    }
    const t_3d_object_record& record = *get_3d_object_record(object);
    const int32_t geometry_index = get_3d_id_index(record.main_geometry);
    if (geometry_index == NO_GEOMETRY_INDEX) {
        return;
    }
    t_3d_object_database& database = *get_3d_object_database(object);
    t_3d_geometry_record& geometry = *get_3d_geometry_record(record.main_geometry);
    geometry.flags |= GEOMETRY_FLAG_SECTOR_LINKED;
    geometry.translucent_flags |= GEOMETRY_FLAG_SECTOR_LINKED;
    // Kept by geometry: the buffers hold one copy of each geometry's vertices.
    const float words[4] = {position.x, position.y, position.z, 0.0f};
    std::memcpy(database.geometry_slots[geometry_index].words.data(), words, sizeof words);
    bake_3d_object_geometry(database, geometry_index, position);
}

void rebake_3d_objects(t_3d_object_database& database)
{
    if (database.geometry_slots == nullptr) {
        return;
    }
    for (int32_t g = 1; g < database.geometry_count; ++g) {
        const t_3d_geometry_record& geometry = database.geometries[g];
        if ((geometry.flags & geometry.translucent_flags & GEOMETRY_FLAG_SECTOR_LINKED) != 0) {
            bake_3d_object_geometry(database, g, slot_position(database.geometry_slots[g]));
        }
    }
}

int32_t get_3d_object_second_field(t_3d_object_id object)
{
    return static_cast<int16_t>(get_3d_object_record(object)->second_geometry);
}
