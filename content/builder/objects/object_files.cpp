#include "objects/object_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr uint16_t UNTEXTURED = 0xFFFF;
constexpr uint8_t BATCH_COLOUR_FLAGS = 0x02 | 0x04;
constexpr uint8_t BATCH_SPECULAR = 0x08;
constexpr uint8_t BATCH_ENVIRONMENT = 0x10;
constexpr uint8_t BATCH_SECOND_TEXTURE = 0x40;
constexpr uint8_t BATCH_THIRD_TEXTURE = 0x80;
constexpr uint8_t GEOMETRY_PRELIT = 0x01;
constexpr uint32_t DEFINITION_MARKER = 0xFFFFFFFF;
constexpr uint32_t COMPOUND_FLAG = 0x01;
constexpr float NORMAL_SCALE = 127.0f;
constexpr float UV_SCALE = 2048.0f;
constexpr std::size_t GEOMETRY_POINTER_BYTES = 12;
constexpr std::size_t GEOMETRY_BUFFER_BYTES = 8;
constexpr std::size_t BATCH_BUFFER_BYTES = 6;
constexpr std::size_t HEADER_SPARE_BYTES = 8;
constexpr std::size_t STREAM_ALIGNMENT = 4;

struct t_writer {
    std::vector<uint8_t> bytes;
};

void put_bytes(t_writer& writer, const void* data, std::size_t count)
{
    const auto* at = static_cast<const uint8_t*>(data);
    writer.bytes.insert(writer.bytes.end(), at, at + count);
}

void put_u8(t_writer& writer, uint8_t value)
{
    writer.bytes.push_back(value);
}

// Little-endian, byte by byte.
void put_u16(t_writer& writer, uint16_t value)
{
    put_u8(writer, static_cast<uint8_t>(value & 0xFF));
    put_u8(writer, static_cast<uint8_t>(value >> 8));
}

void put_u32(t_writer& writer, uint32_t value)
{
    put_u16(writer, static_cast<uint16_t>(value & 0xFFFF));
    put_u16(writer, static_cast<uint16_t>(value >> 16));
}

void put_s32(t_writer& writer, int32_t value)
{
    put_u32(writer, static_cast<uint32_t>(value));
}

void put_float(t_writer& writer, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(writer, bits);
}

template <std::size_t N> void put_floats(t_writer& writer, const std::array<float, N>& values)
{
    for (float value : values) {
        put_float(writer, value);
    }
}

void put_zeros(t_writer& writer, std::size_t count)
{
    writer.bytes.insert(writer.bytes.end(), count, 0);
}

void align(t_writer& writer)
{
    while (writer.bytes.size() % STREAM_ALIGNMENT != 0) {
        put_u8(writer, 0);
    }
}

// ---- geometry ----

bool has_colour_word(const t_source_batch& batch)
{
    return batch.texture == UNTEXTURED || (batch.flags & BATCH_COLOUR_FLAGS) != 0;
}

int32_t count_triangle_indices(const t_source_batch& batch)
{
    int32_t count = 0;
    for (const std::vector<uint16_t>& strip : batch.strips) {
        for (std::size_t i = 2; i < strip.size(); ++i) {
            const uint16_t a = strip[i - 2], b = strip[i - 1], c = strip[i];
            if (a != b && b != c && a != c) {
                count += 3;
            }
        }
    }
    return count;
}

struct t_geometry_bounds {
    std::array<float, 6> box;  // min x, max x, min y, max y, min z, max z
    float radius;              // from the geometry's origin
};

t_geometry_bounds measure(const t_source_geometry& geometry)
{
    t_geometry_bounds bounds{};
    bool first = true;
    for (const t_source_batch& batch : geometry.batches) {
        for (const t_source_vertex& vertex : batch.vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                const float value = vertex.position[axis];
                float& low = bounds.box[axis * 2];
                float& high = bounds.box[axis * 2 + 1];
                low = first ? value : std::min(low, value);
                high = first ? value : std::max(high, value);
            }
            first = false;
            const auto& p = vertex.position;
            bounds.radius = std::max(bounds.radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        }
    }
    return bounds;
}

uint16_t count_batches(const t_source_geometry& geometry, bool translucent)
{
    return static_cast<uint16_t>(
        std::count_if(geometry.batches.begin(), geometry.batches.end(),
                      [&](const t_source_batch& b) { return b.translucent == translucent; }));
}

void put_geometry_record(t_writer& writer, const t_source_geometry& geometry)
{
    const t_geometry_bounds bounds = measure(geometry);
    put_float(writer, bounds.radius);
    put_floats(writer, bounds.box);
    put_u16(writer, count_batches(geometry, false));
    put_u8(writer, geometry.flags);
    put_u8(writer, 0);
    put_zeros(writer, GEOMETRY_POINTER_BYTES);
    put_u16(writer, count_batches(geometry, true));
    put_u8(writer, geometry.translucent_flags);
    put_u8(writer, 0);
    put_zeros(writer, GEOMETRY_POINTER_BYTES + GEOMETRY_BUFFER_BYTES);
}

void put_batch_header(t_writer& writer, const t_source_batch& batch)
{
    put_u8(writer, batch.flags);
    put_u8(writer, 0);
    put_u16(writer, batch.texture);
    put_u16(writer, static_cast<uint16_t>(batch.vertices.size()));
    put_u16(writer, static_cast<uint16_t>(batch.strips.size()));
    put_zeros(writer, BATCH_BUFFER_BYTES);
    put_u16(writer, static_cast<uint16_t>(count_triangle_indices(batch)));
    if (has_colour_word(batch)) {
        put_u32(writer, batch.colour);
    }
    if ((batch.flags & BATCH_SPECULAR) != 0) {
        put_u32(writer, batch.specular_colour);
    }
    if ((batch.flags & BATCH_ENVIRONMENT) != 0) {
        put_u32(writer, batch.second_colour);
    }
    if ((batch.flags & BATCH_SECOND_TEXTURE) != 0) {
        put_u32(writer, batch.second_texture);
    }
    if ((batch.flags & BATCH_THIRD_TEXTURE) != 0) {
        put_u32(writer, batch.third_texture);
    }
}

int16_t pack_uv(float value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value * UV_SCALE), -32767L, 32767L));
}

int8_t pack_normal(float value)
{
    return static_cast<int8_t>(std::clamp(std::lround(value * NORMAL_SCALE), -127L, 127L));
}

void put_uv_stream(t_writer& writer, const t_source_batch& batch)
{
    align(writer);
    for (const t_source_vertex& vertex : batch.vertices) {
        put_u16(writer, static_cast<uint16_t>(pack_uv(vertex.uv[0])));
        put_u16(writer, static_cast<uint16_t>(pack_uv(vertex.uv[1])));
    }
}

void put_vertex_streams(t_writer& writer, const t_source_batch& batch, bool prelit)
{
    align(writer);
    for (const t_source_vertex& vertex : batch.vertices) {
        put_floats(writer, vertex.position);
    }
    align(writer);
    for (const t_source_vertex& vertex : batch.vertices) {
        for (int i = 0; i < 3; ++i) {
            put_u8(writer, prelit ? vertex.colour[i] : static_cast<uint8_t>(pack_normal(vertex.normal[i])));
        }
        put_u8(writer, 0);
    }
    if (batch.texture != UNTEXTURED) {
        put_uv_stream(writer, batch);
    }
    // The second and third textures share the first texture's coordinates in our sources.
    if ((batch.flags & BATCH_SECOND_TEXTURE) != 0) {
        put_uv_stream(writer, batch);
    }
    if ((batch.flags & BATCH_THIRD_TEXTURE) != 0) {
        put_uv_stream(writer, batch);
    }
}

// ---- definitions ----

struct t_sums {
    uint32_t camera_references, links, lights, extra_headers, extras, point_headers, points, nodes, pairs,
        level_geometries, words, distances;
};

uint32_t count_nodes(const std::vector<t_source_node>& nodes)
{
    uint32_t count = static_cast<uint32_t>(nodes.size());
    for (const t_source_node& node : nodes) {
        count += count_nodes(node.children);
    }
    return count;
}

uint32_t count_named(const std::vector<t_source_node>& nodes)
{
    return static_cast<uint32_t>(
        std::count_if(nodes.begin(), nodes.end(), [](const t_source_node& node) { return node.group >= 0; }));
}

uint32_t count_pairs(const std::vector<t_source_node>& nodes)
{
    uint32_t count = 0;
    for (const t_source_node& node : nodes) {
        count += count_named(node.children) + count_pairs(node.children);
    }
    return count;
}

uint32_t count_pair_slots(const t_source_object& object)
{
    return count_named(object.levels) + count_pairs(object.levels);
}

t_sums sum_definitions(const t_object_source& source)
{
    t_sums sums{};
    for (const t_source_object& object : source.objects) {
        sums.camera_references += static_cast<uint32_t>(object.camera_references.size());
        sums.links += static_cast<uint32_t>(object.links.size());
        sums.lights += static_cast<uint32_t>(object.lights.size());
        sums.extra_headers += object.extras.empty() ? 0 : 1;
        sums.extras += static_cast<uint32_t>(object.extras.size());
        sums.point_headers += object.points.empty() ? 0 : 1;
        sums.points += static_cast<uint32_t>(object.points.size());
        sums.nodes += count_nodes(object.levels);
        sums.pairs += count_pair_slots(object);
        sums.level_geometries += static_cast<uint32_t>(object.level_geometries.size());
        sums.words += static_cast<uint32_t>(object.words.size());
        sums.distances += static_cast<uint32_t>(object.distances.size());
    }
    return sums;
}

void put_named_pairs(t_writer& writer, const std::vector<t_source_node>& nodes)
{
    // Named nodes come first, so pair i names node i.
    for (uint32_t i = 0; i < count_named(nodes); ++i) {
        put_u32(writer, static_cast<uint32_t>(nodes[i].group));
        put_u32(writer, i);
    }
}

void put_node(t_writer& writer, const t_source_node& node)
{
    put_u32(writer, static_cast<uint32_t>(node.geometry));
    put_u32(writer, node.flag_word);
    put_floats(writer, node.offset);
    put_floats(writer, node.angles);
    put_u32(writer, count_named(node.children));
    put_named_pairs(writer, node.children);
    put_u32(writer, static_cast<uint32_t>(node.children.size()));
    for (const t_source_node& child : node.children) {
        put_node(writer, child);
    }
}

void put_light(t_writer& writer, const t_source_light& light)
{
    put_floats(writer, light.vector_a);
    put_floats(writer, light.vector_b);
    put_floats(writer, light.colour_1);
    put_floats(writer, light.colour_2);
    put_s32(writer, light.name);
    put_s32(writer, light.region);
    put_float(writer, light.radius_squared);
    put_floats(writer, light.centre);
}

void put_definition(t_writer& writer, const t_source_object& object, uint32_t index)
{
    for (int i = 0; i < 4; ++i) {
        put_u32(writer, DEFINITION_MARKER);
    }
    put_u32(writer, index);
    put_u32(writer, static_cast<uint32_t>(object.lights.size()));
    for (const t_source_light& light : object.lights) {
        put_light(writer, light);
    }
    put_u32(writer, static_cast<uint32_t>(object.extras.size()));
    for (const t_source_extra& extra : object.extras) {
        for (int32_t value : extra.values) {
            put_s32(writer, value);
        }
        put_float(writer, extra.value);
    }
    put_u32(writer, static_cast<uint32_t>(object.points.size()));
    for (const auto& point : object.points) {
        put_floats(writer, point);
    }
    put_u32(writer, static_cast<uint32_t>(object.camera_references.size()));
    for (const t_source_camera_reference& reference : object.camera_references) {
        put_s32(writer, reference.name);
        put_s32(writer, reference.camera);
    }
    put_u32(writer, static_cast<uint32_t>(object.links.size()));
    for (const t_source_link& link : object.links) {
        put_s32(writer, link.object);
        put_u16(writer, static_cast<uint16_t>(link.values[0]));
        put_u16(writer, static_cast<uint16_t>(link.values[1]));
        for (int32_t word : link.words) {
            put_s32(writer, word);
        }
    }
    put_u32(writer, object.compound ? COMPOUND_FLAG : 0);
    put_u32(writer, static_cast<uint32_t>(object.distances.size()));
    for (float distance : object.distances) {
        put_float(writer, distance);
    }
    put_u32(writer, count_nodes(object.levels));
    put_u32(writer, count_pair_slots(object));
    put_u32(writer, static_cast<uint32_t>(object.words.size()));
    for (int32_t word : object.words) {
        put_s32(writer, word);
    }
    put_s32(writer, object.main_geometry);
    put_s32(writer, object.second_geometry);
    put_s32(writer, object.third_geometry);
    put_u32(writer, count_named(object.levels));
    put_named_pairs(writer, object.levels);
    if (object.compound) {
        put_u32(writer, static_cast<uint32_t>(object.level_geometries.size()));
        for (int32_t geometry : object.level_geometries) {
            put_s32(writer, geometry);
        }
    } else {
        put_u32(writer, static_cast<uint32_t>(object.levels.size()));
        for (const t_source_node& level : object.levels) {
            put_node(writer, level);
        }
    }
}

void put_regions(t_writer& writer, const t_object_source& source)
{
    uint32_t triangles = 0;
    for (const t_source_region& region : source.regions) {
        triangles += static_cast<uint32_t>(region.triangles.size());
    }
    put_u32(writer, static_cast<uint32_t>(source.regions.size()));
    put_u32(writer, triangles);
    for (const t_source_region& region : source.regions) {
        put_u32(writer, static_cast<uint32_t>(region.triangles.size()));
        for (const auto& triangle : region.triangles) {
            put_floats(writer, triangle);
        }
    }
}

void put_cameras(t_writer& writer, const t_object_source& source)
{
    uint32_t keys = 0;
    uint32_t data_bytes = 0;
    for (const t_source_camera& camera : source.cameras) {
        keys += static_cast<uint32_t>(camera.keys.size());
        data_bytes += static_cast<uint32_t>(camera.data.size());
    }
    put_u32(writer, static_cast<uint32_t>(source.cameras.size()));
    put_u32(writer, keys);
    put_u32(writer, data_bytes);
    for (const t_source_camera& camera : source.cameras) {
        put_s32(writer, camera.region);
        put_u32(writer, static_cast<uint32_t>(camera.keys.size()));
        put_u32(writer, static_cast<uint32_t>(camera.data.size()));
        put_bytes(writer, camera.data.data(), camera.data.size());
        // The 15-word block.
        put_u32(writer, camera.weighting);
        put_floats(writer, camera.position);
        put_floats(writer, camera.parameters);
        put_floats(writer, camera.angles);
        put_u32(writer, 0);
        put_s32(writer, camera.kind);
        put_u32(writer, camera.flags[0]);
        put_u32(writer, camera.flags[1]);
        for (const t_source_camera_key& key : camera.keys) {
            put_float(writer, key.time);
            for (int32_t channel = 0; channel < SOURCE_CAMERA_CHANNELS; ++channel) {
                // Value, then the in and out tangents (flat unless the source gives them).
                put_float(writer, key.values[channel]);
                put_floats(writer, key.tangents[channel]);
            }
        }
        if (camera.keys.empty()) {
            put_floats(writer, camera.static_values);
        }
    }
}

bool write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

std::vector<uint8_t> make_name_file(const t_object_source& source)
{
    std::size_t offset = 0;
    for (const auto& list : source.names) {
        offset += 4 + 4 * list.size();
    }
    t_writer writer;
    std::vector<uint8_t> text;
    for (const auto& list : source.names) {
        put_u32(writer, static_cast<uint32_t>(list.size()));
        for (const std::string& name : list) {
            put_u32(writer, static_cast<uint32_t>(offset + text.size()));
            text.insert(text.end(), name.begin(), name.end());
            text.push_back(0);
        }
    }
    put_bytes(writer, text.data(), text.size());
    return writer.bytes;
}

std::vector<uint8_t> make_geometry_file(const t_object_source& source)
{
    t_writer writer;
    put_u32(writer, static_cast<uint32_t>(source.geometries.size()));
    for (const t_source_geometry& geometry : source.geometries) {
        put_geometry_record(writer, geometry);
    }
    for (const t_source_geometry& geometry : source.geometries) {
        for (const t_source_batch& batch : geometry.batches) {
            put_batch_header(writer, batch);
        }
    }
    for (const t_source_geometry& geometry : source.geometries) {
        for (const t_source_batch& batch : geometry.batches) {
            for (const std::vector<uint16_t>& strip : batch.strips) {
                put_u16(writer, static_cast<uint16_t>(strip.size()));
                for (uint16_t index : strip) {
                    put_u16(writer, index);
                }
            }
        }
    }
    return writer.bytes;
}

std::vector<uint8_t> make_vertex_file(const t_object_source& source)
{
    t_writer writer;
    for (const t_source_geometry& geometry : source.geometries) {
        for (const t_source_batch& batch : geometry.batches) {
            put_vertex_streams(writer, batch, (geometry.flags & GEOMETRY_PRELIT) != 0);
        }
    }
    return writer.bytes;
}

std::vector<uint8_t> make_definition_file(const t_object_source& source)
{
    const t_sums sums = sum_definitions(source);
    t_writer writer;
    put_u32(writer, static_cast<uint32_t>(source.objects.size()));
    for (uint32_t sum : {sums.camera_references, sums.links, sums.lights, sums.extra_headers, sums.extras,
                         sums.point_headers, sums.points, sums.nodes, sums.pairs, sums.level_geometries,
                         sums.words, sums.distances}) {
        put_u32(writer, sum);
    }
    put_zeros(writer, HEADER_SPARE_BYTES);
    for (std::size_t i = 0; i < source.objects.size(); ++i) {
        put_definition(writer, source.objects[i], static_cast<uint32_t>(i));
    }
    put_regions(writer, source);
    put_cameras(writer, source);
    return writer.bytes;
}

bool write_object_database_files(const t_object_source& source, const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return write_bytes(folder / "bininfo.bin", make_name_file(source)) &&
           write_bytes(folder / "3dobjs.xbx", make_geometry_file(source)) &&
           write_bytes(folder / "3dobjsp.xbx", make_vertex_file(source)) &&
           write_bytes(folder / "3dobjdb.bin", make_definition_file(source));
}
