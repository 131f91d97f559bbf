#include "objects/object_source.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sstream>

#include "objects/object_mesh.h"

namespace {

constexpr uint16_t UNTEXTURED = 0xFFFF;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
constexpr int DEFAULT_CYLINDER_SIDES = 8;
constexpr int MAXIMUM_CYLINDER_SIDES = 64;
// The first link value of a sub-object that never moves (0xFFFF in the file).
constexpr int16_t NOT_MOVABLE_LINK = -1;

// Batch and geometry flag bits, as the database format defines them.
constexpr uint8_t BATCH_FADE = 0x01;
constexpr uint8_t BATCH_COLOURED = 0x02;
constexpr uint8_t BATCH_LUMINOUS = 0x04;
constexpr uint8_t BATCH_SPECULAR = 0x08;
constexpr uint8_t BATCH_ENVIRONMENT = 0x10;
constexpr uint8_t BATCH_SECOND_TEXTURE = 0x40;
constexpr uint8_t BATCH_THIRD_TEXTURE = 0x80;
constexpr uint8_t GEOMETRY_PRELIT = 0x01;
constexpr uint8_t GEOMETRY_SPECULAR = 0x02;
constexpr uint8_t GEOMETRY_REFLECTIVE = 0x04;
constexpr uint8_t GEOMETRY_SECOND_COORDINATES = 0x08;
constexpr uint8_t GEOMETRY_THIRD_COORDINATES = 0x10;
constexpr uint32_t NODE_FILE_FLAG = 0x01;

using t_words = std::vector<std::string>;

struct t_parse_error {
    std::string text;
};

struct t_parser {
    std::vector<t_words> lines;
    std::vector<int> line_numbers;
    std::size_t next;
    t_object_source* source;
};

[[noreturn]] void fail(const t_parser& parser, const std::string& text)
{
    const int line = parser.next > 0 && parser.next <= parser.line_numbers.size()
                         ? parser.line_numbers[parser.next - 1]
                         : 0;
    throw t_parse_error{"line " + std::to_string(line) + ": " + text};
}

float to_float(const t_parser& parser, const std::string& word)
{
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') {
        fail(parser, "not a number: " + word);
    }
    return value;
}

long to_integer(const t_parser& parser, const std::string& word)
{
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0') {
        fail(parser, "not a whole number: " + word);
    }
    return value;
}

// The option's values: the count words after the keyword at words[at].
const std::string& value_at(const t_parser& parser, const t_words& words, std::size_t at)
{
    if (at >= words.size()) {
        fail(parser, "missing value after " + words[0]);
    }
    return words[at];
}

template <std::size_t N>
std::array<float, N> floats_at(const t_parser& parser, const t_words& words, std::size_t& at)
{
    std::array<float, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = to_float(parser, value_at(parser, words, ++at));
    }
    return values;
}

int32_t find_name(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
}

int32_t find_or_add_name(std::vector<std::string>& names, const std::string& name)
{
    const int32_t found = find_name(names, name);
    if (found >= 0) {
        return found;
    }
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

int32_t find_geometry(const t_parser& parser, const std::string& name)
{
    const auto& geometries = parser.source->geometries;
    for (std::size_t i = 1; i < geometries.size(); ++i) {
        if (geometries[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    fail(parser, "unknown geometry " + name);
}

uint16_t find_texture(const t_parser& parser, const std::string& name)
{
    const int32_t index = find_name(parser.source->textures, name);
    if (index < 0) {
        fail(parser, "unknown texture " + name);
    }
    return static_cast<uint16_t>(index);
}

int32_t find_region(const t_parser& parser, const std::string& name)
{
    const auto& regions = parser.source->regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    fail(parser, "unknown region " + name);
}

uint32_t pack_colour(const std::array<float, 4>& rgba)
{
    uint32_t word = 0;
    for (int shift : {16, 8, 0}) {
        word |= static_cast<uint32_t>(std::clamp(rgba[(16 - shift) / 8], 0.0f, 255.0f)) << shift;
    }
    return word | static_cast<uint32_t>(std::clamp(rgba[3], 0.0f, 255.0f)) << 24;
}

const t_words& next_line(t_parser& parser)
{
    if (parser.next >= parser.lines.size()) {
        fail(parser, "missing end");
    }
    return parser.lines[parser.next++];
}

// ---- geometry ----

void parse_primitive(t_parser& parser, const t_words& words, t_source_geometry& geometry)
{
    std::size_t at = 0;
    t_source_batch batch{};
    batch.texture = UNTEXTURED;
    batch.colour = OPAQUE_WHITE;
    if (words[0] == "translucent") {
        batch.translucent = true;
        ++at;
    }
    const std::string kind = value_at(parser, words, at);
    std::array<float, 3> size{1.0f, 1.0f, 1.0f};
    std::array<float, 3> position{};
    std::array<uint8_t, 3> shade{255, 255, 255};
    float radius = 0.5f;
    float length = 1.0f;
    int sides = DEFAULT_CYLINDER_SIDES;
    int axis = 1;
    std::array<float, 12> corners{};
    bool facing_up = true;
    while (++at < words.size()) {
        const std::string& option = words[at];
        if (option == "size") {
            if (kind == "plane") {
                const auto sides_xz = floats_at<2>(parser, words, at);
                size = {sides_xz[0], 0.0f, sides_xz[1]};
            } else {
                size = floats_at<3>(parser, words, at);
            }
        } else if (option == "at") {
            position = floats_at<3>(parser, words, at);
        } else if (option == "corners") {
            corners = floats_at<12>(parser, words, at);
        } else if (option == "down") {
            facing_up = false;
        } else if (option == "radius") {
            radius = floats_at<1>(parser, words, at)[0];
        } else if (option == "length") {
            length = floats_at<1>(parser, words, at)[0];
        } else if (option == "sides") {
            sides = static_cast<int>(to_integer(parser, value_at(parser, words, ++at)));
        } else if (option == "axis") {
            const std::string& name = value_at(parser, words, ++at);
            axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
            if (axis < 0) {
                fail(parser, "axis is x, y or z");
            }
        } else if (option == "texture") {
            batch.texture = find_texture(parser, value_at(parser, words, ++at));
        } else if (option == "colour") {
            batch.colour = pack_colour(floats_at<4>(parser, words, at));
            batch.flags |= BATCH_COLOURED;
        } else if (option == "shade") {
            const auto rgb = floats_at<3>(parser, words, at);
            shade = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                     static_cast<uint8_t>(rgb[2])};
        } else if (option == "luminous") {
            batch.flags |= BATCH_LUMINOUS;
        } else if (option == "fade") {
            batch.flags |= BATCH_FADE;
        } else if (option == "specular") {
            batch.specular_colour = pack_colour(floats_at<4>(parser, words, at));
            batch.flags |= BATCH_SPECULAR;
        } else if (option == "reflect") {
            batch.second_colour = pack_colour(floats_at<4>(parser, words, at));
            batch.flags |= BATCH_ENVIRONMENT;
        } else if (option == "second_texture") {
            batch.second_texture = find_texture(parser, value_at(parser, words, ++at));
            batch.flags |= BATCH_SECOND_TEXTURE;
            geometry.flags |= GEOMETRY_SECOND_COORDINATES;
        } else if (option == "third_texture") {
            batch.third_texture = find_texture(parser, value_at(parser, words, ++at));
            batch.flags |= BATCH_THIRD_TEXTURE;
            geometry.flags |= GEOMETRY_THIRD_COORDINATES;
        } else {
            fail(parser, "unknown option " + option);
        }
    }
    if (kind == "box") {
        add_mesh_box(batch, size, position, shade);
    } else if (kind == "cylinder") {
        if (sides < 3 || sides > MAXIMUM_CYLINDER_SIDES) {
            fail(parser, "a cylinder has 3 to 64 sides");
        }
        add_mesh_cylinder(batch, radius, length, sides, axis, position, shade);
    } else if (kind == "plane") {
        add_mesh_plane(batch, size[0], size[2], position, shade);
    } else if (kind == "quad") {
        std::array<t_mesh_vector, 4> ring;
        for (std::size_t i = 0; i < 4; ++i) {
            ring[i] = {corners[i * 3] + position[0], corners[i * 3 + 1] + position[1],
                       corners[i * 3 + 2] + position[2]};
        }
        add_mesh_quad(batch, ring, facing_up, shade);
    } else {
        fail(parser, "unknown primitive " + kind);
    }
    geometry.batches.push_back(std::move(batch));
}

void parse_geometry(t_parser& parser, const t_words& header)
{
    t_source_geometry geometry{};
    geometry.name = value_at(parser, header, 1);
    for (std::size_t i = 2; i < header.size(); ++i) {
        if (header[i] == "prelit") {
            geometry.flags |= GEOMETRY_PRELIT;
        } else if (header[i] == "lit") {
        } else if (header[i] == "specular") {
            geometry.flags |= GEOMETRY_SPECULAR;
        } else if (header[i] == "reflective") {
            geometry.flags |= GEOMETRY_REFLECTIVE;
        } else {
            fail(parser, "unknown geometry option " + header[i]);
        }
    }
    for (const t_words* words = &next_line(parser); (*words)[0] != "end"; words = &next_line(parser)) {
        parse_primitive(parser, *words, geometry);
    }
    // Opaque batches first, then translucent ones, as the geometry file lists them.
    std::stable_partition(geometry.batches.begin(), geometry.batches.end(),
                          [](const t_source_batch& batch) { return !batch.translucent; });
    parser.source->geometries.push_back(std::move(geometry));
}

// ---- objects ----

void partition_named_first(std::vector<t_source_node>& nodes)
{
    std::stable_partition(nodes.begin(), nodes.end(),
                          [](const t_source_node& node) { return node.group >= 0; });
}

t_source_node parse_node(t_parser& parser, const t_words& header)
{
    t_source_node node{};
    node.group = -1;
    for (std::size_t at = 1; at < header.size(); ++at) {
        const std::string& option = header[at];
        if (option == "named") {
            node.group = find_or_add_name(parser.source->names[SOURCE_SUB_OBJECT_GROUP_NAMES],
                                          value_at(parser, header, ++at));
        } else if (option == "geometry") {
            node.geometry = find_geometry(parser, value_at(parser, header, ++at));
        } else if (option == "at") {
            node.offset = floats_at<3>(parser, header, at);
        } else if (option == "angles") {
            node.angles = floats_at<3>(parser, header, at);
        } else if (option == "flag") {
            node.flag_word = NODE_FILE_FLAG;
        } else {
            fail(parser, "unknown node option " + option);
        }
    }
    for (const t_words* words = &next_line(parser); (*words)[0] != "end"; words = &next_line(parser)) {
        if ((*words)[0] != "node") {
            fail(parser, "a node holds only nodes");
        }
        node.children.push_back(parse_node(parser, *words));
    }
    partition_named_first(node.children);
    return node;
}

void parse_light(t_parser& parser, const t_words& words, t_source_object& object)
{
    t_source_light light{};
    light.name = find_or_add_name(parser.source->names[SOURCE_LIGHT_NAMES], value_at(parser, words, 1));
    light.region = -1;
    light.colour_1 = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t at = 2; at < words.size(); ++at) {
        const std::string& option = words[at];
        if (option == "region") {
            light.region = find_region(parser, value_at(parser, words, ++at));
        } else if (option == "direction") {
            light.vector_a = floats_at<3>(parser, words, at);
        } else if (option == "vector_b") {
            light.vector_b = floats_at<3>(parser, words, at);
        } else if (option == "colour") {
            light.colour_1 = floats_at<4>(parser, words, at);
        } else if (option == "colour2") {
            light.colour_2 = floats_at<4>(parser, words, at);
        } else if (option == "radius") {
            const float radius = floats_at<1>(parser, words, at)[0];
            light.radius_squared = radius * radius;
        } else if (option == "centre") {
            light.centre = floats_at<3>(parser, words, at);
        } else {
            fail(parser, "unknown light option " + option);
        }
    }
    if (light.region < 0) {
        fail(parser, "every light needs a region");
    }
    object.lights.push_back(light);
}

void parse_link(t_parser& parser, const t_words& words, t_source_object& object)
{
    t_source_link link{};
    link.object_name = value_at(parser, words, 1);
    bool has_values = false;
    for (std::size_t at = 2; at < words.size(); ++at) {
        if (words[at] == "values") {
            has_values = true;
            for (int16_t& value : link.values) {
                value = static_cast<int16_t>(to_integer(parser, value_at(parser, words, ++at)));
            }
        } else if (words[at] == "words") {
            for (int32_t& word : link.words) {
                word = static_cast<int32_t>(to_integer(parser, value_at(parser, words, ++at)));
            }
        } else if (words[at] == "at" || words[at] == "angles") {
            // A sub-object of a track group: position, then angles, as float words.
            const std::size_t first = words[at] == "at" ? 0 : 3;
            const auto values = floats_at<3>(parser, words, at);
            for (std::size_t i = 0; i < 3; ++i) {
                link.words[first + i] = std::bit_cast<int32_t>(values[i]);
            }
            if (!has_values) {
                link.values = {NOT_MOVABLE_LINK, 0};
            }
        } else if (words[at] == "template") {
            link.template_name = value_at(parser, words, ++at);
            has_values = true;
        } else {
            fail(parser, "unknown link option " + words[at]);
        }
    }
    object.links.push_back(link);
}

void parse_object_line(t_parser& parser, const t_words& words, t_source_object& object)
{
    const std::string& command = words[0];
    std::size_t at = 0;
    if (command == "main" || command == "second" || command == "third") {
        const int32_t geometry = find_geometry(parser, value_at(parser, words, 1));
        (command == "main"     ? object.main_geometry
         : command == "second" ? object.second_geometry
                               : object.third_geometry) = geometry;
    } else if (command == "distances") {
        for (std::size_t i = 1; i < words.size(); ++i) {
            object.distances.push_back(to_float(parser, words[i]));
        }
    } else if (command == "words") {
        for (std::size_t i = 1; i < words.size(); ++i) {
            object.words.push_back(find_texture(parser, words[i]));
        }
    } else if (command == "compound") {
        object.compound = true;
    } else if (command == "level_geometry") {
        object.level_geometries.push_back(find_geometry(parser, value_at(parser, words, 1)));
    } else if (command == "level") {
        object.levels.push_back(parse_node(parser, words));
    } else if (command == "light") {
        parse_light(parser, words, object);
    } else if (command == "camera") {
        const int32_t camera =
            find_name(parser.source->names[SOURCE_CAMERA_NAMES], value_at(parser, words, 1));
        if (camera < 0) {
            fail(parser, "unknown camera " + words[1]);
        }
        object.camera_references.push_back({camera, camera});
    } else if (command == "link") {
        parse_link(parser, words, object);
    } else if (command == "point") {
        object.points.push_back(floats_at<3>(parser, words, at));
    } else if (command == "extra") {
        t_source_extra extra{};
        for (int32_t& value : extra.values) {
            value = static_cast<int32_t>(to_integer(parser, value_at(parser, words, ++at)));
        }
        extra.value = to_float(parser, value_at(parser, words, ++at));
        object.extras.push_back(extra);
    } else {
        fail(parser, "unknown object line " + command);
    }
}

void parse_object(t_parser& parser, const t_words& header)
{
    t_source_object object{};
    object.name = value_at(parser, header, 1);
    for (const t_words* words = &next_line(parser); (*words)[0] != "end"; words = &next_line(parser)) {
        parse_object_line(parser, *words, object);
    }
    if (object.compound ? !object.levels.empty() : !object.level_geometries.empty()) {
        fail(parser, "a compound object has level geometries, an ordinary one levels");
    }
    partition_named_first(object.levels);
    parser.source->names[SOURCE_OBJECT_NAMES].push_back(object.name);
    parser.source->objects.push_back(std::move(object));
}

// ---- regions and cameras ----

void parse_region(t_parser& parser, const t_words& header)
{
    t_source_region region{value_at(parser, header, 1), {}};
    for (const t_words* words = &next_line(parser); (*words)[0] != "end"; words = &next_line(parser)) {
        if ((*words)[0] != "triangle") {
            fail(parser, "a region holds only triangles");
        }
        std::size_t at = 0;
        std::array<float, 6> t = floats_at<6>(parser, *words, at);
        // The game's inside test wants (x0, z0), (x1, z1), (x2, z2) turning this way round.
        const float turn = (t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0]);
        if (turn > 0.0f) {
            std::swap(t[2], t[4]);
            std::swap(t[3], t[5]);
        }
        region.triangles.push_back(t);
    }
    parser.source->regions.push_back(std::move(region));
}

void parse_camera(t_parser& parser, const t_words& header)
{
    t_source_camera camera{};
    camera.name = value_at(parser, header, 1);
    camera.region = -1;
    camera.weighting = (1u << SOURCE_CAMERA_CHANNELS) - 1;
    for (std::size_t at = 2; at < header.size(); ++at) {
        const std::string& option = header[at];
        if (option == "region") {
            camera.region = find_region(parser, value_at(parser, header, ++at));
        } else if (option == "kind") {
            camera.kind = static_cast<int32_t>(to_integer(parser, value_at(parser, header, ++at)));
        } else if (option == "weighting") {
            camera.weighting = static_cast<uint32_t>(to_integer(parser, value_at(parser, header, ++at)));
        } else if (option == "position") {
            camera.position = floats_at<3>(parser, header, at);
        } else if (option == "parameters") {
            camera.parameters = floats_at<5>(parser, header, at);
        } else if (option == "angles") {
            camera.angles = floats_at<2>(parser, header, at);
        } else if (option == "flags") {
            for (uint32_t& flag : camera.flags) {
                flag = static_cast<uint32_t>(to_integer(parser, value_at(parser, header, ++at)));
            }
        } else if (option == "data") {
            while (at + 1 < header.size()) {
                camera.data.push_back(static_cast<uint8_t>(to_integer(parser, header[++at])));
            }
        } else {
            fail(parser, "unknown camera option " + option);
        }
    }
    for (const t_words* words = &next_line(parser); (*words)[0] != "end"; words = &next_line(parser)) {
        std::size_t at = 0;
        if ((*words)[0] == "key") {
            t_source_camera_key key{};
            key.time = floats_at<1>(parser, *words, at)[0];
            key.values = floats_at<SOURCE_CAMERA_CHANNELS>(parser, *words, at);
            camera.keys.push_back(key);
        } else if ((*words)[0] == "static") {
            camera.static_values = floats_at<SOURCE_CAMERA_CHANNELS>(parser, *words, at);
        } else {
            fail(parser, "a camera holds key and static lines");
        }
    }
    parser.source->names[SOURCE_CAMERA_NAMES].push_back(camera.name);
    parser.source->cameras.push_back(std::move(camera));
}

void add_names(t_parser& parser, const t_words& words, std::vector<std::string>& names)
{
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (find_name(names, words[i]) >= 0) {
            fail(parser, "name listed twice: " + words[i]);
        }
        names.push_back(words[i]);
    }
}

void resolve_links(t_parser& parser)
{
    for (t_source_object& object : parser.source->objects) {
        for (t_source_link& link : object.links) {
            link.object = find_name(parser.source->names[SOURCE_OBJECT_NAMES], link.object_name);
            if (link.object < 0) {
                throw t_parse_error{"object " + object.name + ": unknown linked object " + link.object_name};
            }
            if (!link.template_name.empty()) {
                const int32_t movable =
                    find_name(parser.source->names[SOURCE_OBJECT_NAMES], link.template_name);
                if (movable < 0) {
                    throw t_parse_error{"object " + object.name + ": unknown template " + link.template_name};
                }
                link.values[0] = static_cast<int16_t>(movable);
            }
        }
    }
    if (parser.source->names[SOURCE_LIGHT_NAMES].empty()) {
        throw t_parse_error{"a database needs at least one light name"};
    }
}

void split_lines(const std::string& text, t_parser& parser)
{
    std::istringstream stream(text);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words_stream(line);
        t_words words;
        for (std::string word; words_stream >> word;) {
            words.push_back(word);
        }
        if (!words.empty()) {
            parser.lines.push_back(std::move(words));
            parser.line_numbers.push_back(number);
        }
    }
}

}  // namespace

bool parse_object_source(const std::string& text, t_object_source& source, std::string& error)
{
    source = {};
    source.geometries.push_back({});  // geometry 0 is never used
    t_parser parser{{}, {}, 0, &source};
    split_lines(text, parser);
    try {
        while (parser.next < parser.lines.size()) {
            const t_words& words = parser.lines[parser.next++];
            const std::string& command = words[0];
            if (command == "textures") {
                add_names(parser, words, source.textures);
            } else if (command == "texture_sets") {
                add_names(parser, words, source.names[SOURCE_TEXTURE_SET_NAMES]);
            } else if (command == "groups") {
                add_names(parser, words, source.names[SOURCE_GROUP_NAMES]);
            } else if (command == "sub_object_groups") {
                add_names(parser, words, source.names[SOURCE_SUB_OBJECT_GROUP_NAMES]);
            } else if (command == "light_names") {
                add_names(parser, words, source.names[SOURCE_LIGHT_NAMES]);
            } else if (command == "geometry") {
                parse_geometry(parser, words);
            } else if (command == "object") {
                parse_object(parser, words);
            } else if (command == "region") {
                parse_region(parser, words);
            } else if (command == "camera") {
                parse_camera(parser, words);
            } else {
                fail(parser, "unknown line " + command);
            }
        }
        resolve_links(parser);
    } catch (const t_parse_error& failure) {
        error = failure.text;
        return false;
    }
    return true;
}
