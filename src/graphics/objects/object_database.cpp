#include "graphics/objects/object_database.h"

#include <cstdio>
#include <cstring>

#include "graphics/objects/database_file_reader.h"
#include "graphics/objects/object_database_links.h"
#include "graphics/objects/object_database_load.h"
#include "graphics/objects/object_names.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

t_3d_object_database object_databases[OBJECT_DATABASE_SLOT_COUNT];

namespace {

constexpr const char* NAME_FILE = "bininfo.bin";
constexpr std::size_t VERTEX_POSITION_BYTES = 3 * sizeof(float);
constexpr std::size_t VERTEX_WORD_BYTES = 4;
constexpr std::size_t INDEX_BYTES = sizeof(uint16_t);

void release_all_device_buffers()
{
    for (t_3d_object_database& database : object_databases) {
        if (database.in_use != 0) {
            release_database_device_buffers(database);
        }
    }
}

void recreate_all_device_buffers()
{
    for (t_3d_object_database& database : object_databases) {
        if (database.in_use != 0) {
            create_database_device_buffers(database);
            recreate_database_effect_buffers(database);
        }
    }
}

t_3d_object_database& take_free_slot()
{
    for (int32_t slot = 0; slot < OBJECT_DATABASE_SLOT_COUNT; ++slot) {
        t_3d_object_database& database = object_databases[slot];
        if (database.in_use == 0) {
            database = {};
            database.in_use = 1;
            database.id = make_3d_id(slot << OBJECT_ID_INDEX_BITS, 0);
            return database;
        }
    }
    fatal_error("3DOBJDB: Trying to load a 3d object database, but no free databases!");
}

void read_name_file(t_3d_object_database& database, const char* folder)
{
    char path[DATABASE_PATH_CAPACITY];
    make_database_path(path, folder, NAME_FILE);
    t_memory_file file{};
    safe_mopen(path, &file);
    load_3d_object_export_info(database, file, path);
}

template <typename T> void free_array(T*& records)
{
    if (records != nullptr) {
        free_memory(records);
        records = nullptr;
    }
}

}  // namespace

void make_database_path(char (&path)[DATABASE_PATH_CAPACITY], const char* folder, const char* file)
{
    const int written = std::snprintf(path, sizeof path, "%s\\%s", folder, file);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof path) {
        fatal_error("3DOBJDB: Folder name too long: %s", folder);
    }
}

void set_3d_object_database_device_callbacks()
{
    for (t_3d_object_database& database : object_databases) {
        database = {};
    }
    register_database_focus_change_functions(release_all_device_buffers, recreate_all_device_buffers);
}

t_3d_object_id load_3d_object_database(const char* folder)
{
    t_3d_object_database& database = take_free_slot();
    std::snprintf(database.folder, sizeof database.folder, "%s", folder);
    read_name_file(database, folder);
    load_database_textures(database, folder);
    read_3d_geometry_files(database, folder);
    read_3d_object_definitions(database, folder);
    create_database_device_buffers(database);
    database.geometry_slots = allocate_database_array<t_3d_geometry_slot>(database.geometry_count);
    debug_log_printf("3DOBJDB: Loaded %s: %d objects, %d geometries, %d cameras", folder,
                     database.object_record_count - 1, database.geometry_count, database.camera_count);
    return database.id;
}

void free_3d_object_database(t_3d_object_id id)
{
    t_3d_object_database& database = *get_3d_object_database(id);
    release_database_device_buffers(database);
    free_array(database.geometry_slots);
    free_array(database.region_triangles);
    free_array(database.regions);
    free_array(database.camera_references);
    free_array(database.camera_data);
    free_array(database.links);
    free_array(database.lights);
    free_array(database.points);
    free_array(database.point_lists);
    free_array(database.extra_record_headers);
    free_array(database.extra_records);
    free_array(database.nodes);
    free_array(database.pairs);
    free_array(database.level_geometries);
    free_array(database.quick_search_entries);
    free_array(database.quick_search_nodes);
    free_array(database.object_words);
    free_array(database.detail_distances);
    free_array(database.objects);
    free_array(database.cameras);
    free_array(database.camera_keys);
    if (database.geometry_file.data != nullptr) {
        free_file_buffer(database.geometry_file.data);
    }
    free_array(database.batches);
    free_array(database.geometries);
    if (database.vertex_data != nullptr) {
        close_mapped_file(database.vertex_data);
    }
    release_database_textures(database);
    release_3d_object_export_info(database);
    database = {};
}

t_3d_object_database* get_3d_object_database(t_3d_object_id id)
{
    const int32_t slot = get_3d_id_slot(id);
    if (id == NO_3D_OBJECT || slot >= OBJECT_DATABASE_SLOT_COUNT || object_databases[slot].in_use == 0) {
        fatal_error("3DOBJID: Id %08x names no loaded 3d object database", static_cast<uint32_t>(id));
    }
    return &object_databases[slot];
}

t_3d_object_record* get_3d_object_record(t_3d_object_id id)
{
    t_3d_object_database& database = *get_3d_object_database(id);
    const int32_t index = get_3d_id_index(id);
    if (index >= database.object_record_count) {
        fatal_error("3DOBJID: Object %08x is not in %s", static_cast<uint32_t>(id), database.folder);
    }
    return &database.objects[index];
}

t_3d_geometry_record* get_3d_geometry_record(t_3d_object_id id)
{
    t_3d_object_database& database = *get_3d_object_database(id);
    const int32_t index = get_3d_id_index(id);
    if (index == NO_GEOMETRY_INDEX) {
        return nullptr;
    }
    if (index >= database.geometry_count) {
        fatal_error("3DOBJID: Geometry %08x is not in %s", static_cast<uint32_t>(id), database.folder);
    }
    return &database.geometries[index];
}

const t_3d_primitive_batch* next_3d_primitive_batch(const t_3d_primitive_batch* batch)
{
    return batch + 1;
}

bool has_3d_batch_colour_word(uint8_t flags, uint16_t texture_index)
{
    return texture_index == BATCH_UNTEXTURED || (flags & (BATCH_FLAG_COLOURED | BATCH_FLAG_LUMINOUS)) != 0;
}

t_vector3 get_3d_vertex_position(const t_3d_primitive_batch& batch, int32_t vertex)
{
    const uint8_t* at = batch.vertices.positions + static_cast<std::size_t>(vertex) * VERTEX_POSITION_BYTES;
    return {load_float(at), load_float(at + sizeof(float)), load_float(at + 2 * sizeof(float))};
}

uint32_t get_3d_vertex_colour_or_normal(const t_3d_primitive_batch& batch, int32_t vertex)
{
    const uint8_t* at =
        batch.vertices.colours_or_normals + static_cast<std::size_t>(vertex) * VERTEX_WORD_BYTES;
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

t_3d_stored_uv get_3d_vertex_uv(const uint8_t* stream, int32_t vertex)
{
    const uint8_t* at = stream + static_cast<std::size_t>(vertex) * VERTEX_WORD_BYTES;
    return {load_s16(at), load_s16(at + sizeof(int16_t))};
}

int32_t get_3d_index_run_length(const uint8_t* run)
{
    return load_u16(run);
}

uint16_t get_3d_index_run_index(const uint8_t* run, int32_t i)
{
    return load_u16(run + INDEX_BYTES + static_cast<std::size_t>(i) * INDEX_BYTES);
}

const uint8_t* next_3d_index_run(const uint8_t* run)
{
    return run + INDEX_BYTES + static_cast<std::size_t>(get_3d_index_run_length(run)) * INDEX_BYTES;
}

int32_t count_3d_strip_triangle_indices(const uint8_t* run)
{
    const int32_t length = get_3d_index_run_length(run);
    int32_t indices = 0;
    for (int32_t i = 2; i < length; ++i) {
        const uint16_t a = get_3d_index_run_index(run, i - 2);
        const uint16_t b = get_3d_index_run_index(run, i - 1);
        const uint16_t c = get_3d_index_run_index(run, i);
        if (a != b && b != c && a != c) {
            indices += 3;
        }
    }
    return indices;
}
