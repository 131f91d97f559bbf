// 3dobjdb.bin: the object definitions, coverage regions and cameras, read once and freed.
#include <cstring>

#include "graphics/objects/database_file_reader.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_database_load.h"
#include "graphics/objects/sub_objects.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace {

constexpr const char* DEFINITION_FILE = "3dobjdb.bin";
constexpr uint32_t DEFINITION_MARKER = 0xFFFFFFFF;
constexpr int32_t DEFINITION_MARKER_COUNT = 4;
constexpr std::size_t HEADER_SPARE_BYTES = 8;
constexpr uint32_t MAXIMUM_OBJECT_COUNT = OBJECT_ID_INDEX_MASK;  // records: count + 1
constexpr uint32_t MAXIMUM_BYTE_COUNT = 0xFF;
constexpr uint32_t MAXIMUM_SHORT_COUNT = 0xFFFF;
constexpr uint32_t MAXIMUM_GROUP_INDEX = 255;  // the quick search counts groups in 256 counters
constexpr uint32_t NODE_FILE_FLAG_BIT = 0x01;
constexpr uint32_t COMPOUND_FILE_FLAG_BIT = 0x01;
constexpr int32_t CAMERA_WORD_BLOCK_WORDS = 15;

// The fewest bytes the file spends on one item of each summed array, which bounds the header's
// sums by the file's size before anything is allocated.
constexpr std::size_t MINIMUM_DEFINITION_BYTES = 60;
constexpr std::size_t CAMERA_REFERENCE_BYTES = 8;
constexpr std::size_t LINK_BYTES = 32;
constexpr std::size_t LIGHT_BYTES = 80;
constexpr std::size_t EXTRA_RECORD_BYTES = 24;
constexpr std::size_t POINT_BYTES = 12;
constexpr std::size_t MINIMUM_NODE_BYTES = 40;
constexpr std::size_t PAIR_BYTES = 8;
constexpr std::size_t WORD_BYTES = 4;
constexpr std::size_t REGION_TRIANGLE_BYTES = 24;
constexpr std::size_t CAMERA_KEY_BYTES = 144;
constexpr std::size_t MINIMUM_CAMERA_BYTES = 12 + 60 + 28;

// A running cursor into one of the database's arrays, sized by the header.
struct t_array_cursor {
    uint32_t used;
    uint32_t capacity;
    const char* what;
};

struct t_definition_load {
    t_database_file_reader reader;
    t_3d_object_database* database;
    uint8_t* defined;  // one byte per object record
    t_array_cursor camera_references;
    t_array_cursor links;
    t_array_cursor lights;
    t_array_cursor extra_headers;
    t_array_cursor extra_records;
    t_array_cursor point_headers;
    t_array_cursor points;
    t_array_cursor nodes;
    t_array_cursor pairs;
    t_array_cursor level_geometries;
    t_array_cursor object_words;
    t_array_cursor detail_distances;
};

// An object's own share of the nodes and pair slots.
struct t_object_cursors {
    t_3d_sub_object_node* nodes;
    t_array_cursor node_cursor;
    t_3d_sub_object_pair* pairs;
    t_array_cursor pair_cursor;
};

uint32_t take(t_definition_load& load, t_array_cursor& cursor, uint32_t count)
{
    if (count > cursor.capacity - cursor.used) {
        fail_database_file(load.reader, cursor.what);
    }
    const uint32_t start = cursor.used;
    cursor.used += count;
    return start;
}

t_array_cursor read_header_sum(t_definition_load& load, std::size_t bytes_per_item, const char* what)
{
    const uint32_t maximum = static_cast<uint32_t>(load.reader.size / bytes_per_item);
    return {0, read_file_count(load.reader, maximum, what), what};
}

template <typename T> T* allocate_for(const t_array_cursor& cursor)
{
    return allocate_database_array<T>(cursor.capacity);
}

t_vector3 read_vector(t_database_file_reader& reader)
{
    t_vector3 v;
    v.x = read_file_float(reader);
    v.y = read_file_float(reader);
    v.z = read_file_float(reader);
    return v;
}

std::array<float, 4> read_colour(t_database_file_reader& reader)
{
    std::array<float, 4> colour;
    for (float& channel : colour) {
        channel = read_file_float(reader);
    }
    return colour;
}

t_3d_object_id read_geometry_id(t_definition_load& load)
{
    const uint32_t index = read_file_u32(load.reader);
    if (index >= static_cast<uint32_t>(load.database->geometry_count) && index != NO_GEOMETRY_INDEX) {
        fail_database_file(load.reader, "geometry index");
    }
    return make_3d_id(load.database->id, static_cast<int32_t>(index));
}

void read_header(t_definition_load& load)
{
    t_database_file_reader& reader = load.reader;
    t_3d_object_database& database = *load.database;
    const uint32_t object_count =
        read_file_count(reader,
                        std::min<uint32_t>(MAXIMUM_OBJECT_COUNT,
                                           static_cast<uint32_t>(reader.size / MINIMUM_DEFINITION_BYTES)),
                        "object count");
    load.camera_references = read_header_sum(load, CAMERA_REFERENCE_BYTES, "summed camera references");
    load.links = read_header_sum(load, LINK_BYTES, "summed links");
    load.lights = read_header_sum(load, LIGHT_BYTES, "summed lights");
    load.extra_headers = read_header_sum(load, EXTRA_RECORD_BYTES, "summed extra-record headers");
    load.extra_records = read_header_sum(load, EXTRA_RECORD_BYTES, "summed extra records");
    load.point_headers = read_header_sum(load, POINT_BYTES, "summed point lists");
    load.points = read_header_sum(load, POINT_BYTES, "summed points");
    load.nodes = read_header_sum(load, MINIMUM_NODE_BYTES, "summed nodes");
    load.pairs = read_header_sum(load, PAIR_BYTES, "summed pair slots");
    load.level_geometries = read_header_sum(load, WORD_BYTES, "summed level geometries");
    load.object_words = read_header_sum(load, WORD_BYTES, "summed object words");
    load.detail_distances = read_header_sum(load, WORD_BYTES, "summed detail distances");
    skip_file_bytes(reader, HEADER_SPARE_BYTES);

    database.object_record_count = static_cast<int32_t>(object_count) + 1;
    database.objects = allocate_database_array<t_3d_object_record>(database.object_record_count);
    load.defined = allocate_database_array<uint8_t>(database.object_record_count);
    database.camera_references = allocate_for<t_3d_camera_reference>(load.camera_references);
    database.links = allocate_for<t_3d_object_link>(load.links);
    database.lights = allocate_for<t_3d_scene_light>(load.lights);
    database.extra_record_headers = allocate_for<t_3d_object_extra_records>(load.extra_headers);
    database.extra_records = allocate_for<t_3d_object_extra_record>(load.extra_records);
    database.point_lists = allocate_for<t_3d_point_list>(load.point_headers);
    database.points = allocate_for<t_vector3>(load.points);
    database.nodes = allocate_for<t_3d_sub_object_node>(load.nodes);
    database.pairs = allocate_for<t_3d_sub_object_pair>(load.pairs);
    database.level_geometries = allocate_for<t_3d_object_id>(load.level_geometries);
    database.object_words = allocate_for<int32_t>(load.object_words);
    database.detail_distances = allocate_for<float>(load.detail_distances);
}

void read_lights(t_definition_load& load, t_3d_object_record& object)
{
    t_database_file_reader& reader = load.reader;
    const uint32_t count = read_file_count(reader, MAXIMUM_OBJECT_LIGHTS, "light count");
    t_3d_scene_light* lights = load.database->lights + take(load, load.lights, count);
    object.lights = count > 0 ? lights : nullptr;
    object.flags = static_cast<uint8_t>((object.flags & ~OBJECT_LIGHT_COUNT_MASK) | count);
    for (uint32_t i = 0; i < count; ++i) {
        t_3d_scene_light& light = lights[i];
        light.vector_a = read_vector(reader);
        light.vector_b = read_vector(reader);
        light.colour_1 = read_colour(reader);
        light.colour_2 = read_colour(reader);
        light.colour_3 = {};
        light.name_index = read_file_s32(reader);
        light.region_index = read_file_s32(reader);
        light.coverage_radius_squared = read_file_float(reader);
        light.coverage_centre = read_vector(reader);
        const t_3d_name_table& names = load.database->name_lists[NAME_LIST_LIGHTS];
        if (light.name_index < 0 || light.name_index >= names.count) {
            fail_database_file(reader, "light name index");
        }
    }
}

void read_extra_records(t_definition_load& load, t_3d_object_record& object)
{
    const uint32_t count = read_file_count(load.reader, load.extra_records.capacity, "extra record count");
    if (count == 0) {
        object.flags = static_cast<uint8_t>(object.flags & ~OBJECT_FLAG_EXTRA_RECORDS);
        return;
    }
    object.flags = static_cast<uint8_t>(object.flags | OBJECT_FLAG_EXTRA_RECORDS);
    t_3d_object_extra_records& header =
        load.database->extra_record_headers[take(load, load.extra_headers, 1)];
    header.count = static_cast<int32_t>(count);
    header.records = load.database->extra_records + take(load, load.extra_records, count);
    for (uint32_t i = 0; i < count; ++i) {
        t_3d_object_extra_record& record = header.records[i];
        for (int32_t& value : record.values) {
            value = read_file_s32(load.reader);
        }
        record.value = read_file_float(load.reader);
    }
    object.extra_records = &header;
}

void read_points(t_definition_load& load, t_3d_object_record& object)
{
    const uint32_t count = read_file_count(load.reader, load.points.capacity, "point count");
    if (count == 0) {
        return;
    }
    t_3d_point_list& header = load.database->point_lists[take(load, load.point_headers, 1)];
    header.count = static_cast<int32_t>(count);
    header.points = load.database->points + take(load, load.points, count);
    for (uint32_t i = 0; i < count; ++i) {
        header.points[i] = read_vector(load.reader);
    }
    object.point_list = &header;
}

void read_camera_references(t_definition_load& load, t_3d_object_record& object)
{
    const uint32_t count = read_file_count(load.reader, MAXIMUM_BYTE_COUNT, "camera reference count");
    object.camera_reference_count = static_cast<uint8_t>(count);
    t_3d_camera_reference* references =
        load.database->camera_references + take(load, load.camera_references, count);
    object.camera_references = count > 0 ? references : nullptr;
    const t_3d_name_table& names = load.database->name_lists[NAME_LIST_CAMERAS];
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t name_index = read_file_u32(load.reader);
        if (name_index >= static_cast<uint32_t>(names.count)) {
            fail_database_file(load.reader, "camera name index");
        }
        references[i].camera_id = make_3d_id(load.database->id, static_cast<int32_t>(name_index));
        references[i].camera_index = read_file_s32(load.reader);  // checked once the cameras are read
    }
}

void read_links(t_definition_load& load, t_3d_object_record& object)
{
    const uint32_t count = read_file_count(load.reader, MAXIMUM_SHORT_COUNT, "link count");
    object.link_count = static_cast<uint16_t>(count);
    t_3d_object_link* links = load.database->links + take(load, load.links, count);
    object.links = count > 0 ? links : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        t_3d_object_link& link = links[i];
        const uint32_t index = read_file_u32(load.reader);
        if (index >= static_cast<uint32_t>(load.database->object_record_count)) {
            fail_database_file(load.reader, "linked object index");
        }
        link.object_id = make_3d_id(load.database->id, static_cast<int32_t>(index));
        link.value_a = static_cast<int16_t>(read_file_u16(load.reader));
        link.value_b = static_cast<int16_t>(read_file_u16(load.reader));
        for (int32_t& word : link.words) {
            word = read_file_s32(load.reader);
        }
    }
}

void read_detail_distances(t_definition_load& load, t_3d_object_record& object)
{
    if ((read_file_u32(load.reader) & COMPOUND_FILE_FLAG_BIT) != 0) {
        object.flags = static_cast<uint8_t>(object.flags | OBJECT_FLAG_COMPOUND);
    }
    const uint32_t count = read_file_count(load.reader, MAXIMUM_BYTE_COUNT, "detail distance count");
    object.detail_distance_count = static_cast<uint8_t>(count);
    float* distances = load.database->detail_distances + take(load, load.detail_distances, count);
    object.detail_distances = count > 0 ? distances : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        distances[i] = read_file_float(load.reader);
    }
}

void read_object_words(t_definition_load& load, t_3d_object_record& object)
{
    const uint32_t count = read_file_count(load.reader, MAXIMUM_BYTE_COUNT, "object word count");
    object.object_word_count = static_cast<uint8_t>(count);
    int32_t* words = load.database->object_words + take(load, load.object_words, count);
    object.object_words = count > 0 ? words : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // Texture indexes: checked against the texture table where they are used.
        words[i] = static_cast<int32_t>(read_file_count(load.reader, MAXIMUM_SHORT_COUNT, "object word"));
    }
}

void read_pairs(t_definition_load& load, t_object_cursors& cursors, uint32_t count,
                t_3d_sub_object_pair*& pairs)
{
    pairs = count > 0 ? cursors.pairs + take(load, cursors.pair_cursor, count) : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        pairs[i].group_index =
            static_cast<uint16_t>(read_file_count(load.reader, MAXIMUM_GROUP_INDEX, "group index"));
        pairs[i].node_index =
            static_cast<uint16_t>(read_file_count(load.reader, MAXIMUM_BYTE_COUNT, "node index"));
    }
}

// Named pairs select the first `count` nodes of their block, which are the movable ones.
void check_pairs_name_first_nodes(t_definition_load& load, const t_3d_sub_object_pair* pairs, uint32_t count,
                                  uint32_t block_size)
{
    if (count > block_size) {
        fail_database_file(load.reader, "more named sub-objects than nodes");
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (pairs[i].node_index >= count) {
            fail_database_file(load.reader, "named sub-object beyond the named nodes");
        }
    }
}

void read_node_block(t_definition_load& load, t_object_cursors& cursors, t_3d_sub_object_node* block,
                     uint32_t count, t_3d_sub_object_node* parent, int32_t depth);

void read_node(t_definition_load& load, t_object_cursors& cursors, t_3d_sub_object_node& node,
               t_3d_sub_object_node* parent, int32_t depth)
{
    t_database_file_reader& reader = load.reader;
    node.geometry_id = read_geometry_id(load);
    const uint32_t flag_word = read_file_u32(reader);
    node.offset = read_vector(reader);
    node.angles = read_vector(reader);
    const uint32_t pair_count = read_file_count(reader, NODE_PAIR_COUNT_MASK, "node pair count");
    node.flags =
        static_cast<uint8_t>(pair_count | ((flag_word & NODE_FILE_FLAG_BIT) != 0 ? NODE_FLAG_FILE : 0));
    read_pairs(load, cursors, pair_count, node.pairs);
    const uint32_t child_count = read_file_count(reader, MAXIMUM_BYTE_COUNT, "child count");
    check_pairs_name_first_nodes(load, node.pairs, pair_count, child_count);
    node.child_count = static_cast<uint8_t>(child_count);
    node.parent = parent;
    node.children = nullptr;
    if (child_count > 0) {
        node.children = cursors.nodes + take(load, cursors.node_cursor, child_count);
        read_node_block(load, cursors, node.children, child_count, &node, depth + 1);
    }
}

void read_node_block(t_definition_load& load, t_object_cursors& cursors, t_3d_sub_object_node* block,
                     uint32_t count, t_3d_sub_object_node* parent, int32_t depth)
{
    if (depth > MAXIMUM_SUB_OBJECT_DEPTH) {
        fail_database_file(load.reader, "sub-objects nested too deeply");
    }
    for (uint32_t i = 0; i < count; ++i) {
        read_node(load, cursors, block[i], parent, depth);
    }
}

void read_levels(t_definition_load& load, t_3d_object_record& object, t_object_cursors& cursors)
{
    const uint32_t level_count = read_file_count(load.reader, MAXIMUM_BYTE_COUNT, "detail level count");
    object.detail_level_count = static_cast<uint8_t>(level_count);
    if ((object.flags & OBJECT_FLAG_COMPOUND) != 0) {
        t_3d_object_id* levels =
            load.database->level_geometries + take(load, load.level_geometries, level_count);
        object.level_geometries = level_count > 0 ? levels : nullptr;
        for (uint32_t i = 0; i < level_count; ++i) {
            levels[i] = read_geometry_id(load);
        }
        return;
    }
    check_pairs_name_first_nodes(load, object.named_pairs, object.named_sub_object_count, level_count);
    if (level_count > 0) {
        object.top_level_nodes = cursors.nodes + take(load, cursors.node_cursor, level_count);
        read_node_block(load, cursors, object.top_level_nodes, level_count, nullptr, 0);
    }
}

// Items 1 to 13 of one definition.
void read_definition(t_definition_load& load)
{
    t_database_file_reader& reader = load.reader;
    t_3d_object_database& database = *load.database;
    for (int32_t i = 0; i < DEFINITION_MARKER_COUNT; ++i) {
        if (read_file_u32(reader) != DEFINITION_MARKER) {
            fatal_error("3DOBJDB: 3d objects scene definitions file is corrupted (%s)", reader.file_name);
        }
    }
    const uint32_t index = read_file_u32(reader);
    if (index >= static_cast<uint32_t>(database.object_record_count) || load.defined[index] != 0) {
        fail_database_file(reader, "object index");
    }
    load.defined[index] = 1;
    t_3d_object_record& object = database.objects[index];
    read_lights(load, object);
    read_extra_records(load, object);
    read_points(load, object);
    read_camera_references(load, object);
    read_links(load, object);
    read_detail_distances(load, object);

    const uint32_t node_count = read_file_count(reader, MAXIMUM_SHORT_COUNT, "node count");
    const uint32_t pair_slot_count = read_file_count(reader, MAXIMUM_BYTE_COUNT, "pair slot count");
    object.node_count = static_cast<uint16_t>(node_count);
    object.pair_slot_count = static_cast<uint8_t>(pair_slot_count);
    t_object_cursors cursors{};
    cursors.nodes = database.nodes + take(load, load.nodes, node_count);
    cursors.node_cursor = {0, node_count, "nodes of an object"};
    cursors.pairs = database.pairs + take(load, load.pairs, pair_slot_count);
    cursors.pair_cursor = {0, pair_slot_count, "pair slots of an object"};

    read_object_words(load, object);
    object.main_geometry = read_geometry_id(load);
    const t_3d_object_id second = read_geometry_id(load);
    object.second_geometry = static_cast<uint16_t>(get_3d_id_index(second));
    if (object.second_geometry != NO_GEOMETRY_INDEX) {
        database.geometries[object.second_geometry].flags |= GEOMETRY_FLAG_SECOND_GEOMETRY;
    }
    object.third_geometry = static_cast<uint16_t>(get_3d_id_index(read_geometry_id(load)));
    const uint32_t named_count = read_file_count(reader, MAXIMUM_BYTE_COUNT, "named sub-object count");
    object.named_sub_object_count = static_cast<uint8_t>(named_count);
    read_pairs(load, cursors, named_count, object.named_pairs);
    read_levels(load, object, cursors);

    // The instance layout depends on both counts being exact.
    if (cursors.node_cursor.used != node_count) {
        fail_database_file(reader, "node count");
    }
    if (cursors.pair_cursor.used != pair_slot_count) {
        fail_database_file(reader, "pair slot count");
    }
    const t_3d_object_id id = make_3d_id(database.id, static_cast<int32_t>(index));
    initialise_scene_visible_sub_objects(id);
    initialise_scene_bounding_sub_objects(id);
}

void build_quick_search_tables(t_3d_object_database& database)
{
    t_3d_quick_search_sizes total{};
    for (int32_t i = 0; i < database.object_record_count; ++i) {
        const t_3d_quick_search_sizes sizes =
            initialise_scene_quick_sub_object_search(make_3d_id(database.id, i), nullptr);
        total.entries += sizes.entries;
        total.nodes += sizes.nodes;
    }
    database.quick_search_entries = allocate_database_array<t_3d_quick_search_entry>(total.entries);
    database.quick_search_nodes = allocate_database_array<t_3d_sub_object_node*>(total.nodes);
    t_3d_quick_search_block block{database.quick_search_entries, database.quick_search_nodes};
    for (int32_t i = 0; i < database.object_record_count; ++i) {
        initialise_scene_quick_sub_object_search(make_3d_id(database.id, i), &block);
    }
}

void read_regions(t_definition_load& load)
{
    t_database_file_reader& reader = load.reader;
    t_3d_object_database& database = *load.database;
    const uint32_t region_count = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / WORD_BYTES), "region count");
    t_array_cursor triangles{0, 0, "summed region triangles"};
    triangles.capacity = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / REGION_TRIANGLE_BYTES), triangles.what);
    database.region_count = static_cast<int32_t>(region_count);
    database.regions = allocate_database_array<t_3d_coverage_region>(region_count);
    database.region_triangles = allocate_for<t_3d_coverage_triangle>(triangles);
    for (uint32_t r = 0; r < region_count; ++r) {
        t_3d_coverage_region& region = database.regions[r];
        const uint32_t count = read_file_u32(reader);
        region.triangle_count = static_cast<int32_t>(count);
        region.triangles = database.region_triangles + take(load, triangles, count);
        for (uint32_t t = 0; t < count; ++t) {
            t_3d_coverage_triangle& triangle = region.triangles[t];
            for (float* value :
                 {&triangle.x0, &triangle.z0, &triangle.x1, &triangle.z1, &triangle.x2, &triangle.z2}) {
                *value = read_file_float(reader);
            }
        }
    }
    if (triangles.used != triangles.capacity) {
        fail_database_file(reader, triangles.what);
    }
}

int32_t read_region_index(t_definition_load& load)
{
    const int32_t index = read_file_s32(load.reader);
    if (index != NO_COVERAGE_REGION && (index < 0 || index >= load.database->region_count)) {
        fail_database_file(load.reader, "coverage region index");
    }
    return index;
}

void read_camera_words(t_database_file_reader& reader, t_3d_scene_camera& camera)
{
    camera.channel_weighting = read_file_u32(reader);
    camera.position = read_vector(reader);
    for (float* value : {&camera.parameter_a, &camera.parameter_b, &camera.parameter_c, &camera.parameter_d,
                         &camera.parameter_e, &camera.angle_a, &camera.angle_b}) {
        *value = read_file_float(reader);
    }
    camera.spare_word = read_file_u32(reader);
    camera.kind = read_file_s32(reader);
    camera.flag_a = read_file_u32(reader);
    camera.flag_b = read_file_u32(reader);
}

void read_camera_keys(t_database_file_reader& reader, t_3d_scene_camera& camera)
{
    for (int32_t k = 0; k < camera.key_count; ++k) {
        t_3d_camera_key& key = camera.keys[k];
        key.time = read_file_float(reader);
        for (t_3d_camera_channel_key& channel : key.channels) {
            channel.value = read_file_float(reader);
            channel.in_time = read_file_float(reader);
            channel.in_value = read_file_float(reader);
            channel.out_time = read_file_float(reader);
            channel.out_value = read_file_float(reader);
        }
    }
    for (int32_t c = 0; c < CAMERA_CHANNEL_COUNT; ++c) {
        camera.channels[c] = camera.keys[0].channels[c].value;
    }
}

void read_cameras(t_definition_load& load)
{
    t_database_file_reader& reader = load.reader;
    t_3d_object_database& database = *load.database;
    const uint32_t camera_count = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / MINIMUM_CAMERA_BYTES), "camera count");
    t_array_cursor keys{0, 0, "summed camera keys"};
    keys.capacity = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / CAMERA_KEY_BYTES), keys.what);
    t_array_cursor data{0, 0, "summed camera data bytes"};
    data.capacity = read_file_count(reader, static_cast<uint32_t>(get_file_bytes_left(reader)), data.what);
    database.camera_count = static_cast<int32_t>(camera_count);
    database.cameras = allocate_database_array<t_3d_scene_camera>(camera_count);
    database.camera_keys = allocate_for<t_3d_camera_key>(keys);
    database.camera_data = allocate_for<uint8_t>(data);
    static_assert(CAMERA_WORD_BLOCK_WORDS == 15, "word 0 and the 14 words of the record");
    for (uint32_t c = 0; c < camera_count; ++c) {
        t_3d_scene_camera& camera = database.cameras[c];
        camera.region_index = read_region_index(load);
        const uint32_t key_count = read_file_u32(reader);
        const uint32_t data_bytes = read_file_u32(reader);
        camera.key_count = static_cast<int32_t>(key_count);
        camera.keys = key_count > 0 ? database.camera_keys + take(load, keys, key_count) : nullptr;
        camera.data_bytes = static_cast<int32_t>(data_bytes);
        if (data_bytes > 0) {
            uint8_t* block = database.camera_data + take(load, data, data_bytes);
            std::memcpy(block, take_file_bytes(reader, data_bytes), data_bytes);
            camera.data = block;
        }
        read_camera_words(reader, camera);
        if (key_count > 0) {
            read_camera_keys(reader, camera);
        } else {
            for (float& value : camera.channels) {
                value = read_file_float(reader);
            }
        }
    }
    if (keys.used != keys.capacity || data.used != data.capacity) {
        fail_database_file(reader, "summed camera keys or data bytes");
    }
}

// References read before the regions and cameras they name.
void check_late_references(t_definition_load& load)
{
    const t_3d_object_database& database = *load.database;
    for (uint32_t i = 0; i < load.lights.used; ++i) {
        const int32_t region = database.lights[i].region_index;
        if (region < 0 || region >= database.region_count) {
            fail_database_file(load.reader, "light without a coverage region");
        }
    }
    for (uint32_t i = 0; i < load.camera_references.used; ++i) {
        const int32_t camera = database.camera_references[i].camera_index;
        if (camera < 0 || camera >= database.camera_count) {
            fail_database_file(load.reader, "camera reference");
        }
    }
}

void check_sums_used(t_definition_load& load)
{
    for (const t_array_cursor* cursor :
         {&load.camera_references, &load.links, &load.lights, &load.extra_headers, &load.extra_records,
          &load.point_headers, &load.points, &load.nodes, &load.pairs, &load.level_geometries,
          &load.object_words, &load.detail_distances}) {
        if (cursor->used != cursor->capacity) {
            fail_database_file(load.reader, cursor->what);
        }
    }
}

}  // namespace

void read_3d_object_definitions(t_3d_object_database& database, const char* folder)
{
    char path[DATABASE_PATH_CAPACITY];
    make_database_path(path, folder, DEFINITION_FILE);
    t_memory_file file{};
    safe_mopen(path, &file);
    t_definition_load load{};
    load.reader =
        make_database_file_reader(file.data, static_cast<std::size_t>(file.size), OBJECT_DATABASE_TAG, path);
    load.database = &database;
    read_header(load);
    for (int32_t i = 1; i < database.object_record_count; ++i) {
        read_definition(load);
    }
    check_sums_used(load);
    const t_3d_name_table& object_names = database.name_lists[NAME_LIST_OBJECTS];
    if (object_names.count > database.object_record_count) {
        fail_database_file(load.reader, "more object names than objects");
    }
    build_quick_search_tables(database);
    read_regions(load);
    read_cameras(load);
    if (get_file_bytes_left(load.reader) != 0) {
        fail_database_file(load.reader, "bytes after the cameras");
    }
    check_late_references(load);
    free_memory(load.defined);
    free_file_buffer(file.data);
}
