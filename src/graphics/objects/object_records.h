// The records of a loaded 3D object database. The files are parsed into these native records:
// no pointer is read from or written into a file. Everything is owned by the database and lives
// until it is freed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/objects/object_id.h"
#include "platform/maths/maths_vector.h"
#include "platform/memory.h"

struct t_screen;            // a texture of the device layer
struct t_3d_device_buffer;  // a vertex or index buffer of the database's device buffers

// ---- Geometry: 3dobjs.xbx and 3dobjsp.xbx ----

inline constexpr uint16_t BATCH_UNTEXTURED = 0xFFFF;

// Flags of a primitive batch. Bits 1, 2 and an untextured batch carry a colour word; bits 3, 4, 6
// and 7 each carry one further word, in that order.
enum t_3d_batch_flag : uint8_t {
    BATCH_FLAG_FADE = 0x01,            // the colour is scaled by the drawing's fade
    BATCH_FLAG_COLOURED = 0x02,        // a colour word
    BATCH_FLAG_LUMINOUS = 0x04,        // a colour word; drawn as its own light
    BATCH_FLAG_SPECULAR = 0x08,        // a specular colour word; a specular pass
    BATCH_FLAG_ENVIRONMENT = 0x10,     // a second colour word; the two-pass or reflection pass
    BATCH_FLAG_SECOND_TEXTURE = 0x40,  // a second texture index word and coordinate stream
    BATCH_FLAG_THIRD_TEXTURE = 0x80,   // a third texture index word and coordinate stream
};

// The vertex streams of a batch inside the read-only mapping of 3dobjsp.xbx, 4 bytes per vertex
// unless stated. Read them through the accessors of object_database.h.
struct t_3d_vertex_streams {
    const uint8_t* positions;                   // three floats per vertex
    const uint8_t* colours_or_normals;          // r, g, b, unused (pre-lit) or nx, ny, nz as int8, 0
    const uint8_t* texture_coordinates;         // int16 u, v in 1/2048; null for an untextured batch
    const uint8_t* second_texture_coordinates;  // BATCH_FLAG_SECOND_TEXTURE, else null
    const uint8_t* third_texture_coordinates;   // BATCH_FLAG_THIRD_TEXTURE, else null
};

struct t_3d_primitive_batch {
    uint8_t flags;           // t_3d_batch_flag
    uint16_t texture_index;  // into the database's textures; BATCH_UNTEXTURED for none
    uint16_t vertex_count;
    uint16_t index_run_count;
    uint16_t index_count;  // three per non-degenerate triangle of the strips
    // The optional words; zero when absent.
    uint32_t colour;           // 0xAARRGGBB
    uint32_t specular_colour;  // 0xPPRRGGBB, P the specular power
    uint32_t second_colour;    // 0xAARRGGBB, A the reflectivity
    uint16_t second_texture_index;
    uint16_t third_texture_index;
    // index_run_count strips in the geometry file: a u16 count c, then c u16 vertex indices.
    const uint8_t* index_runs;
    uint32_t index_run_bytes;
    t_3d_vertex_streams vertices;
    // The batch's ranges in its geometry's device buffers, written by the buffer builder.
    uint16_t first_vertex;
    uint16_t first_index;
};

enum t_3d_geometry_flag : uint8_t {
    GEOMETRY_FLAG_PRELIT = 0x01,               // vertex colours; else normals and lighting
    GEOMETRY_FLAG_SPECULAR = 0x02,             // asks for the shaded specular pass
    GEOMETRY_FLAG_REFLECTIVE = 0x04,           // asks for the shaded environment pass
    GEOMETRY_FLAG_SECOND_COORDINATES = 0x08,   // some batch has a second texture
    GEOMETRY_FLAG_THIRD_COORDINATES = 0x10,    // some batch has a third texture
    GEOMETRY_FLAG_SECOND_GEOMETRY = 0x20,      // set at load: an object's second geometry
    GEOMETRY_FLAG_SECTOR_LINKED = 0x80,        // set by the track loader
    GEOMETRY_FLAGS_SET_AT_LOAD = 0x20 | 0x80,  // cleared when the file is read
};

// Six floats in geometry space, in this order.
struct t_3d_bounding_box {
    float min_x;
    float max_x;
    float min_y;
    float max_y;
    float min_z;
    float max_z;
};

struct t_3d_geometry_part {
    int32_t batch_count;
    t_3d_primitive_batch* batches;  // null when batch_count is 0
};

struct t_3d_geometry_record {
    float radius;
    t_3d_bounding_box box;
    uint8_t flags;              // t_3d_geometry_flag
    uint8_t translucent_flags;  // flags of the translucent part, kept for the effect buffers
    t_3d_geometry_part opaque;
    t_3d_geometry_part translucent;
    // Written by the buffer builder.
    t_3d_device_buffer* vertex_buffer;
    t_3d_device_buffer* index_buffer;
};

// Four words per geometry, zero at load; written by the track loader, read by the effect buffers.
struct t_3d_geometry_slot {
    std::array<uint32_t, 4> words;
};

// ---- Object definitions: 3dobjdb.bin ----

struct t_3d_scene_light {
    t_vector3 vector_a;  // the light's direction
    t_vector3 vector_b;
    t_vector3 coverage_centre;
    std::array<float, 4> colour_1;  // r, g, b, a in 0..1
    std::array<float, 4> colour_2;
    std::array<float, 4> colour_3;  // zero at load
    float coverage_radius_squared;
    int32_t name_index;    // into the light names
    int32_t region_index;  // into the coverage regions; always valid
};

// One triangle on the ground (x-z pairs).
struct t_3d_coverage_triangle {
    float x0;
    float z0;
    float x1;
    float z1;
    float x2;
    float z2;
};

struct t_3d_coverage_region {
    int32_t triangle_count;
    t_3d_coverage_triangle* triangles;
};

inline constexpr int32_t CAMERA_CHANNEL_COUNT = 7;  // position x, y, z; heading, pitch, roll; fov
inline constexpr int32_t NO_COVERAGE_REGION = -1;

struct t_3d_camera_channel_key {
    float value;
    float in_time;
    float in_value;
    float out_time;
    float out_value;
};

struct t_3d_camera_key {
    float time;
    std::array<t_3d_camera_channel_key, CAMERA_CHANNEL_COUNT> channels;
};

struct t_3d_scene_camera {
    uint32_t channel_weighting;                        // bit i for channel i
    std::array<float, CAMERA_CHANNEL_COUNT> channels;  // static values, or those of key 0
    t_vector3 position;                                // also the coverage centre
    float parameter_a;
    float parameter_b;
    float parameter_c;
    float parameter_d;
    float parameter_e;
    float angle_a;  // radians
    float angle_b;  // degrees
    uint32_t spare_word;
    int32_t kind;
    uint32_t flag_a;
    uint32_t flag_b;
    int32_t region_index;  // NO_COVERAGE_REGION or a valid region
    int32_t key_count;
    const uint8_t* data;  // the camera's data block, null when its length is 0
    int32_t data_bytes;
    t_3d_camera_key* keys;  // null without keys
};

struct t_3d_camera_reference {
    t_3d_object_id camera_id;  // a camera name id of this database
    int32_t camera_index;      // into the database's cameras; always valid
};

struct t_3d_object_link {
    t_3d_object_id object_id;  // an object of this database
    int32_t value_a;           // int16 in the file, sign-extended
    int32_t value_b;
    std::array<int32_t, 6> words;
};

struct t_3d_object_extra_record {
    std::array<int32_t, 5> values;
    float value;
};

struct t_3d_object_extra_records {
    int32_t count;
    t_3d_object_extra_record* records;
};

struct t_3d_point_list {
    int32_t count;
    t_vector3* points;
};

// A named sub-object: a group name index and a node (top-level index, or child index).
struct t_3d_sub_object_pair {
    uint16_t group_index;
    uint16_t node_index;
};

enum t_3d_node_flag : uint8_t {
    NODE_PAIR_COUNT_MASK = 0x3F,
    NODE_FLAG_VISIBLE = 0x40,  // the node or a descendant has geometry
    NODE_FLAG_FILE = 0x80,     // bit 0 of the file's flag word
};

inline constexpr uint8_t NODE_MARK_MOVABLE = 0x01;
// Sub-object trees deeper than this are refused as damaged.
inline constexpr int32_t MAXIMUM_SUB_OBJECT_DEPTH = 32;

struct t_3d_sub_object_node {
    t_3d_object_id geometry_id;  // index 0: no geometry
    uint8_t child_count;
    uint8_t flags;                   // t_3d_node_flag; low six bits the pair count P
    uint8_t mark;                    // NODE_MARK_MOVABLE
    t_3d_sub_object_pair* pairs;     // P pairs: the first P children are named and movable
    t_vector3 offset;                // from the parent, in the parent's axes
    t_vector3 angles;                // a, b, c: heading a, pitch -b, roll -c
    t_3d_sub_object_node* parent;    // null for a top-level node (a detail level)
    t_3d_sub_object_node* children;  // child_count nodes, null without children
};

// One group of an object's quick sub-object search table.
struct t_3d_quick_search_entry {
    int32_t group_index;
    int32_t node_count;
    t_3d_sub_object_node** nodes;
};

enum t_3d_object_flag : uint8_t {
    OBJECT_LIGHT_COUNT_MASK = 0x3F,
    OBJECT_FLAG_EXTRA_RECORDS = 0x40,
    OBJECT_FLAG_COMPOUND = 0x80,  // levels are geometry ids, no node tree
};

inline constexpr int32_t MAXIMUM_OBJECT_LIGHTS = OBJECT_LIGHT_COUNT_MASK;

struct t_3d_object_record {
    t_3d_object_id main_geometry;  // index 0: none
    uint16_t second_geometry;      // geometry index, 0 = none
    uint16_t third_geometry;       // used for collisions before the second and main ones
    uint16_t link_count;
    uint16_t node_count;  // K: all nodes of all levels
    uint8_t object_word_count;
    uint8_t camera_reference_count;
    uint8_t detail_level_count;  // V: top-level nodes, or level geometries of a compound object
    uint8_t detail_distance_count;
    uint8_t named_sub_object_count;  // R
    uint8_t quick_search_group_count;
    uint8_t pair_slot_count;                   // L: the movable nodes
    uint8_t flags;                             // t_3d_object_flag
    int32_t* object_words;                     // texture indexes that change with an instance's texture set
    t_3d_object_extra_records* extra_records;  // null without
    t_3d_point_list* point_list;               // null without
    t_3d_camera_reference* camera_references;
    t_3d_object_link* links;
    t_3d_quick_search_entry* quick_search;
    t_3d_scene_light* lights;
    float size;                             // the bounding radius
    float visible_distance;                 // the largest detail distance above 0.01, else 1000
    float* detail_distances;                // in file order, ascending; the last is the draw distance
    t_3d_sub_object_pair* named_pairs;      // R pairs (group, top-level node index)
    t_3d_sub_object_node* top_level_nodes;  // V nodes, null for a compound object
    t_3d_object_id* level_geometries;       // V geometry ids of a compound object
};

// ---- Names: bininfo.bin ----

enum t_3d_name_list : int32_t {
    NAME_LIST_OBJECTS,
    NAME_LIST_SUB_OBJECT_GROUPS,
    NAME_LIST_CAMERAS,
    NAME_LIST_TEXTURE_SETS,
    NAME_LIST_GROUPS,
    NAME_LIST_LIGHTS,
    NAME_LIST_COUNT
};

struct t_3d_name_table {
    int32_t count;
    const char** names;  // NUL-ended, inside the database's bininfo.bin buffer
};

// ---- Textures: textures.dxt, filled by the texture database ----

inline constexpr int32_t TEXTURE_NAME_BUCKET_COUNT = 256;

// Entry flags of textures.dxt that the object code reads.
inline constexpr uint32_t TEXTURE_ENTRY_FLAG_VARIANTS = 0x1000;
inline constexpr int32_t TEXTURE_ENTRY_VARIANT_COUNT_SHIFT = 16;
inline constexpr int32_t TEXTURE_ENTRY_SET_ID_SHIFT = 24;
inline constexpr uint32_t TEXTURE_ENTRY_BYTE_MASK = 0xFF;

struct t_3d_texture_entry {
    uint32_t flags;     // the file's entry flags
    t_screen* texture;  // created from the file; the handle may point at a variant instead
};

struct t_3d_texture_name_node {
    uint32_t hash;
    int32_t texture_index;
    t_3d_texture_name_node* next;
};

struct t_3d_texture_table {
    int32_t palette_count;
    uint8_t** palettes;  // 1024- or 64-byte palettes
    int32_t count;
    t_screen** handles;  // what get_3d_texture returns; null for entries without an image
    t_3d_texture_entry* entries;
    char** names;                      // upper-cased, in one buffer
    t_3d_texture_name_node** buckets;  // TEXTURE_NAME_BUCKET_COUNT heads
    t_3d_texture_name_node* nodes;     // count nodes
};

// ---- The database ----

struct t_3d_object_database {
    int32_t in_use;
    t_3d_object_id id;
    char folder[256];             // for messages
    t_memory_file geometry_file;  // 3dobjs.xbx, kept: the index runs are used in place
    int32_t object_record_count;  // the file's object count + 1
    t_3d_object_record* objects;
    int32_t geometry_count;
    t_3d_geometry_record* geometries;
    int32_t batch_count;
    t_3d_primitive_batch* batches;  // all batches, geometry by geometry, opaque then translucent
    t_3d_geometry_slot* geometry_slots;
    int32_t camera_count;
    t_3d_scene_camera* cameras;
    int32_t region_count;
    t_3d_coverage_region* regions;
    t_3d_coverage_triangle* region_triangles;
    t_3d_object_link* links;
    t_3d_scene_light* lights;
    t_3d_object_extra_records* extra_record_headers;
    t_3d_object_extra_record* extra_records;
    t_3d_point_list* point_lists;
    t_vector3* points;
    t_3d_camera_key* camera_keys;
    t_3d_camera_reference* camera_references;
    t_3d_sub_object_node* nodes;
    t_3d_sub_object_pair* pairs;
    t_3d_object_id* level_geometries;
    t_3d_quick_search_entry* quick_search_entries;
    t_3d_sub_object_node** quick_search_nodes;
    float* detail_distances;
    int32_t* object_words;
    const uint8_t* vertex_data;  // the read-only mapping of 3dobjsp.xbx
    std::size_t vertex_data_bytes;
    uint8_t* name_file;  // bininfo.bin, whole
    std::array<t_3d_name_table, NAME_LIST_COUNT> name_lists;
    t_3d_texture_table textures;
    uint8_t* camera_data;
};
