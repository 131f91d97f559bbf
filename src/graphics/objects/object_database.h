// The 3D object databases: up to four folders of exported 3D data loaded at once, reached through
// t_3d_object_id values.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"
#include "platform/maths/maths_vector.h"

// The four slots; a slot is loaded while its in-use word is nonzero.
extern t_3d_object_database object_databases[OBJECT_DATABASE_SLOT_COUNT];

// Once at start-up: clears the slots and joins the databases to the device's loss and restore.
void set_3d_object_database_device_callbacks();

// Folder: a path without a trailing separator. Returns the database id (low half 0). Any fault
// in the files is fatal and names the file.
t_3d_object_id load_3d_object_database(const char* folder);
// Any id of the database. Its instances must have been destroyed.
void free_3d_object_database(t_3d_object_id id);

// The getters refuse ids outside the loaded databases and their tables with a fatal error.
t_3d_object_database* get_3d_object_database(t_3d_object_id id);
t_3d_object_record* get_3d_object_record(t_3d_object_id id);
// Null for index 0 (no geometry).
t_3d_geometry_record* get_3d_geometry_record(t_3d_object_id id);
// The batches of a geometry part lie one after the other.
const t_3d_primitive_batch* next_3d_primitive_batch(const t_3d_primitive_batch* batch);

// True when the batch carries a colour word (untextured, or flag bit 1 or 2).
bool has_3d_batch_colour_word(uint8_t flags, uint16_t texture_index);

// The stored vertex streams of a batch (vertex below its vertex count).
t_vector3 get_3d_vertex_position(const t_3d_primitive_batch& batch, int32_t vertex);
// r, g, b, unused (pre-lit geometry) or three int8 normal components and a zero byte (lit).
uint32_t get_3d_vertex_colour_or_normal(const t_3d_primitive_batch& batch, int32_t vertex);
struct t_3d_stored_uv {
    int16_t u;  // 1/2048
    int16_t v;
};
// stream: one of the batch's coordinate stream pointers, not null.
t_3d_stored_uv get_3d_vertex_uv(const uint8_t* stream, int32_t vertex);

// Index runs: a u16 count c, then c u16 vertex indices; the next run follows at once.
int32_t get_3d_index_run_length(const uint8_t* run);
uint16_t get_3d_index_run_index(const uint8_t* run, int32_t i);
const uint8_t* next_3d_index_run(const uint8_t* run);
// Three for each triple of the strip with three distinct indices.
int32_t count_3d_strip_triangle_indices(const uint8_t* run);
