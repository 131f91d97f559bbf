// 3dobjs.xbx (geometry records, batch headers, index runs) and 3dobjsp.xbx (vertex streams).
#include <cstdio>

#include "graphics/objects/database_file_reader.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_database_load.h"
#include "platform/files/files.h"

namespace {

constexpr const char* GEOMETRY_FILE = "3dobjs.xbx";
constexpr const char* VERTEX_FILE = "3dobjsp.xbx";

constexpr std::size_t GEOMETRY_RECORD_BYTES = 68;
constexpr std::size_t BATCH_HEADER_BYTES = 16;
constexpr uint32_t MAXIMUM_GEOMETRY_COUNT = OBJECT_ID_INDEX_MASK + 1;
constexpr std::size_t STREAM_ALIGNMENT = 4;
constexpr std::size_t POSITION_BYTES = 12;  // per vertex
constexpr std::size_t VERTEX_WORD_BYTES = 4;

// Byte layout of a geometry record; the pointer and buffer fields are not read.
constexpr std::size_t GEOMETRY_OPAQUE_POINTERS_BYTES = 12;
constexpr std::size_t GEOMETRY_TRANSLUCENT_POINTERS_BYTES = 12;
constexpr std::size_t GEOMETRY_BUFFER_FIELDS_BYTES = 8;
constexpr std::size_t BATCH_BUFFER_FIELDS_BYTES = 6;  // offsets 8 to 13, written by the buffer builder

constexpr uint32_t TEXTURE_INDEX_WORD_MASK = 0xFFFF;

struct t_stored_part {
    uint16_t batch_count;
};

void read_geometry_record(t_database_file_reader& reader, t_3d_geometry_record& geometry,
                          std::array<t_stored_part, 2>& parts)
{
    geometry.radius = read_file_float(reader);
    geometry.box.min_x = read_file_float(reader);
    geometry.box.max_x = read_file_float(reader);
    geometry.box.min_y = read_file_float(reader);
    geometry.box.max_y = read_file_float(reader);
    geometry.box.min_z = read_file_float(reader);
    geometry.box.max_z = read_file_float(reader);
    parts[0].batch_count = read_file_u16(reader);
    geometry.flags = static_cast<uint8_t>(read_file_u8(reader) & ~GEOMETRY_FLAGS_SET_AT_LOAD);
    skip_file_bytes(reader, 1 + GEOMETRY_OPAQUE_POINTERS_BYTES);
    parts[1].batch_count = read_file_u16(reader);
    geometry.translucent_flags = read_file_u8(reader);
    skip_file_bytes(reader, 1 + GEOMETRY_TRANSLUCENT_POINTERS_BYTES + GEOMETRY_BUFFER_FIELDS_BYTES);
}

uint16_t read_texture_index_word(t_database_file_reader& reader)
{
    const uint32_t word = read_file_u32(reader);
    if (word > TEXTURE_INDEX_WORD_MASK) {
        fail_database_file(reader, "texture index word");
    }
    return static_cast<uint16_t>(word);
}

void read_batch_header(t_database_file_reader& reader, t_3d_primitive_batch& batch)
{
    batch.flags = read_file_u8(reader);
    skip_file_bytes(reader, 1);
    batch.texture_index = read_file_u16(reader);
    batch.vertex_count = read_file_u16(reader);
    batch.index_run_count = read_file_u16(reader);
    skip_file_bytes(reader, BATCH_BUFFER_FIELDS_BYTES);
    batch.index_count = read_file_u16(reader);
    if (has_3d_batch_colour_word(batch.flags, batch.texture_index)) {
        batch.colour = read_file_u32(reader);
    }
    if ((batch.flags & BATCH_FLAG_SPECULAR) != 0) {
        batch.specular_colour = read_file_u32(reader);
    }
    if ((batch.flags & BATCH_FLAG_ENVIRONMENT) != 0) {
        batch.second_colour = read_file_u32(reader);
    }
    if ((batch.flags & BATCH_FLAG_SECOND_TEXTURE) != 0) {
        batch.second_texture_index = read_texture_index_word(reader);
    }
    if ((batch.flags & BATCH_FLAG_THIRD_TEXTURE) != 0) {
        batch.third_texture_index = read_texture_index_word(reader);
    }
}

// Every run lies inside the file, every index below the batch's vertex count, and the stored
// index count is what the strips give.
void read_index_runs(t_database_file_reader& reader, t_3d_primitive_batch& batch)
{
    const std::size_t start = reader.position;
    int32_t triangle_indices = 0;
    for (int32_t r = 0; r < batch.index_run_count; ++r) {
        const uint8_t* run = reader.data + reader.position;
        const uint16_t length = read_file_u16(reader);
        const uint8_t* indices = take_file_bytes(reader, static_cast<std::size_t>(length) * sizeof(uint16_t));
        for (int32_t i = 0; i < length; ++i) {
            if (load_u16(indices + static_cast<std::size_t>(i) * sizeof(uint16_t)) >= batch.vertex_count) {
                fail_database_file(reader, "vertex index");
            }
        }
        triangle_indices += count_3d_strip_triangle_indices(run);
    }
    if (triangle_indices != batch.index_count) {
        fail_database_file(reader, "index count");
    }
    batch.index_runs = batch.index_run_count > 0 ? reader.data + start : nullptr;
    batch.index_run_bytes = static_cast<uint32_t>(reader.position - start);
}

const uint8_t* take_stream(t_database_file_reader& vertices, std::size_t bytes)
{
    const std::size_t misalignment = vertices.position % STREAM_ALIGNMENT;
    if (misalignment != 0) {
        skip_file_bytes(vertices, STREAM_ALIGNMENT - misalignment);
    }
    return take_file_bytes(vertices, bytes);
}

void take_vertex_streams(t_database_file_reader& vertices, t_3d_primitive_batch& batch)
{
    const std::size_t n = batch.vertex_count;
    t_3d_vertex_streams& streams = batch.vertices;
    streams.positions = take_stream(vertices, n * POSITION_BYTES);
    streams.colours_or_normals = take_stream(vertices, n * VERTEX_WORD_BYTES);
    if (batch.texture_index != BATCH_UNTEXTURED) {
        streams.texture_coordinates = take_stream(vertices, n * VERTEX_WORD_BYTES);
    }
    if ((batch.flags & BATCH_FLAG_SECOND_TEXTURE) != 0) {
        streams.second_texture_coordinates = take_stream(vertices, n * VERTEX_WORD_BYTES);
    }
    if ((batch.flags & BATCH_FLAG_THIRD_TEXTURE) != 0) {
        streams.third_texture_coordinates = take_stream(vertices, n * VERTEX_WORD_BYTES);
    }
}

void check_read_whole(const t_database_file_reader& reader)
{
    if (get_file_bytes_left(reader) != 0) {
        fail_database_file(reader, "bytes after the last batch");
    }
}

}  // namespace

void read_3d_geometry_files(t_3d_object_database& database, const char* folder)
{
    char geometry_path[DATABASE_PATH_CAPACITY];
    make_database_path(geometry_path, folder, GEOMETRY_FILE);
    safe_mopen(geometry_path, &database.geometry_file);
    t_database_file_reader reader = make_database_file_reader(
        database.geometry_file.data, static_cast<std::size_t>(database.geometry_file.size),
        OBJECT_DATABASE_TAG, geometry_path);

    const uint32_t geometry_count = read_file_count(reader, MAXIMUM_GEOMETRY_COUNT, "geometry count");
    if (geometry_count * GEOMETRY_RECORD_BYTES > get_file_bytes_left(reader)) {
        fail_database_file(reader, "geometry count");
    }
    database.geometry_count = static_cast<int32_t>(geometry_count);
    database.geometries = allocate_database_array<t_3d_geometry_record>(geometry_count);
    std::size_t batch_count = 0;
    auto* parts = allocate_database_array<std::array<t_stored_part, 2>>(geometry_count);
    for (uint32_t g = 0; g < geometry_count; ++g) {
        read_geometry_record(reader, database.geometries[g], parts[g]);
        batch_count += parts[g][0].batch_count + parts[g][1].batch_count;
    }
    if (batch_count * BATCH_HEADER_BYTES > get_file_bytes_left(reader)) {
        fail_database_file(reader, "batch counts");
    }
    database.batch_count = static_cast<int32_t>(batch_count);
    database.batches = allocate_database_array<t_3d_primitive_batch>(batch_count);

    // The batch headers of every part in order, then their index runs in the same order.
    t_3d_primitive_batch* next_batch = database.batches;
    for (uint32_t g = 0; g < geometry_count; ++g) {
        t_3d_geometry_record& geometry = database.geometries[g];
        for (t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
            part->batch_count = part == &geometry.opaque ? parts[g][0].batch_count : parts[g][1].batch_count;
            part->batches = part->batch_count > 0 ? next_batch : nullptr;
            for (int32_t b = 0; b < part->batch_count; ++b) {
                read_batch_header(reader, *next_batch++);
            }
        }
    }
    // A file of no geometries has no part counts to free.
    if (parts != nullptr) {
        free_memory(parts);
    }
    for (int32_t b = 0; b < database.batch_count; ++b) {
        read_index_runs(reader, database.batches[b]);
    }
    check_read_whole(reader);

    char vertex_path[DATABASE_PATH_CAPACITY];
    make_database_path(vertex_path, folder, VERTEX_FILE);
    database.vertex_data = static_cast<const uint8_t*>(safe_readonly_mopen(vertex_path));
    database.vertex_data_bytes = get_mapped_file_size(database.vertex_data);
    t_database_file_reader vertices = make_database_file_reader(
        database.vertex_data, database.vertex_data_bytes, OBJECT_DATABASE_TAG, vertex_path);
    for (int32_t b = 0; b < database.batch_count; ++b) {
        take_vertex_streams(vertices, database.batches[b]);
    }
    check_read_whole(vertices);
}
