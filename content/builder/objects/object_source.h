// A 3D object database as its text source describes it (see docs/data-formats.md), resolved
// into indexes and ready to be written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct t_source_vertex {
    std::array<float, 3> position;
    std::array<uint8_t, 3> colour;  // pre-lit geometry
    std::array<float, 3> normal;    // lit geometry, unit length
    std::array<float, 2> uv;
};

struct t_source_batch {
    bool translucent;
    uint8_t flags;
    uint16_t texture;  // 0xFFFF untextured
    uint32_t colour;
    uint32_t specular_colour;
    uint32_t second_colour;
    uint16_t second_texture;
    uint16_t third_texture;
    std::vector<t_source_vertex> vertices;
    std::vector<std::vector<uint16_t>> strips;
};

struct t_source_geometry {
    std::string name;
    uint8_t flags;
    uint8_t translucent_flags;
    std::vector<t_source_batch> batches;
};

struct t_source_node {
    int32_t group;     // sub-object group name index, -1 unnamed
    int32_t geometry;  // 0 none
    uint32_t flag_word;
    std::array<float, 3> offset;
    std::array<float, 3> angles;
    std::vector<t_source_node> children;  // named children first
};

struct t_source_light {
    int32_t name;
    int32_t region;
    std::array<float, 3> vector_a;
    std::array<float, 3> vector_b;
    std::array<float, 4> colour_1;
    std::array<float, 4> colour_2;
    float radius_squared;
    std::array<float, 3> centre;
};

struct t_source_link {
    std::string object_name;
    int32_t object;
    std::array<int16_t, 2> values;
    std::array<int32_t, 6> words;
    std::string template_name;  // a movable template: its object index becomes the first value
};

struct t_source_extra {
    std::array<int32_t, 5> values;
    float value;
};

struct t_source_camera_reference {
    int32_t name;
    int32_t camera;
};

struct t_source_object {
    std::string name;
    int32_t main_geometry;
    int32_t second_geometry;
    int32_t third_geometry;
    bool compound;
    std::vector<float> distances;
    std::vector<int32_t> words;
    std::vector<t_source_node> levels;  // named levels first
    std::vector<int32_t> level_geometries;
    std::vector<t_source_light> lights;
    std::vector<t_source_camera_reference> camera_references;
    std::vector<t_source_link> links;
    std::vector<std::array<float, 3>> points;
    std::vector<t_source_extra> extras;
};

struct t_source_region {
    std::string name;
    std::vector<std::array<float, 6>> triangles;
};

inline constexpr int32_t SOURCE_CAMERA_CHANNELS = 7;

struct t_source_camera_key {
    float time;
    std::array<float, SOURCE_CAMERA_CHANNELS> values;
};

struct t_source_camera {
    std::string name;
    int32_t region;  // -1 none
    uint32_t weighting;
    std::array<float, 3> position;
    std::array<float, 5> parameters;
    std::array<float, 2> angles;
    int32_t kind;
    std::array<uint32_t, 2> flags;
    std::vector<uint8_t> data;
    std::vector<t_source_camera_key> keys;
    std::array<float, SOURCE_CAMERA_CHANNELS> static_values;
};

// The six name lists in the order of their sections in bininfo.bin.
enum t_source_name_list : int32_t {
    SOURCE_OBJECT_NAMES,
    SOURCE_SUB_OBJECT_GROUP_NAMES,
    SOURCE_CAMERA_NAMES,
    SOURCE_TEXTURE_SET_NAMES,
    SOURCE_GROUP_NAMES,
    SOURCE_LIGHT_NAMES,
    SOURCE_NAME_LIST_COUNT
};

struct t_object_source {
    std::array<std::vector<std::string>, SOURCE_NAME_LIST_COUNT> names;
    std::vector<std::string> textures;          // the entry order of the folder's textures.dxt
    std::vector<t_source_geometry> geometries;  // geometry 0 is the unused one
    std::vector<t_source_object> objects;
    std::vector<t_source_region> regions;
    std::vector<t_source_camera> cameras;
};

// False with a message ("line N: ...") when the text is not a valid description.
bool parse_object_source(const std::string& text, t_object_source& source, std::string& error);
