// Shared by the 3D device's source files: the records behind the device's handles and the
// device's one state record.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_gpu.h"

struct t_host_texture {
    GLuint name;
    int32_t width;  // pixels of level 0
    int32_t height;
    int32_t levels;
    t_host_pixel_format format;
    bool render_target;
    bool stored_compressed;                          // false: DXT levels are decoded on unlock
    std::vector<std::vector<uint8_t>> level_copies;  // CPU copies, made at the first lock
    int32_t locked_level;                            // -1 when none
};

struct t_host_depth_buffer {
    GLuint name;
    int32_t width;
    int32_t height;
    t_host_depth_format format;
};

struct t_host_buffer {
    GLuint name;
    t_host_buffer_kind kind;
    t_host_buffer_use use;
    int32_t size;  // bytes
    // A dynamic buffer's whole contents; a static buffer's locked range only while it is locked,
    // since the driver's store holds the rest.
    std::vector<uint8_t> copy;
    bool locked;
    int32_t lock_offset;
    int32_t lock_bytes;
};

struct t_host_program {
    uint32_t id;  // the pipeline key's program number, never 0
    std::string source;
};

// Everything that chooses the generated shaders of a draw. Zero-filled before use, so that
// equal pipelines compare equal byte for byte.
struct t_pipeline_stage_key {
    uint8_t colour_operation;
    uint8_t colour_arguments[3];
    uint8_t alpha_operation;
    uint8_t alpha_arguments[3];
    uint8_t coordinate_source;
    uint8_t transform_count;
    uint8_t projected;
    uint8_t pad;
};

struct t_pipeline_key {
    uint32_t program_id;  // 0: fixed function
    uint32_t layout_parts;
    int32_t uv_sets;
    uint8_t lighting;
    uint8_t light_enabled;
    uint8_t specular;
    uint8_t normalise;
    uint8_t colour_sources[4];  // diffuse, ambient, specular, emissive
    uint8_t fog;
    uint8_t fog_mode;
    uint8_t alpha_test;
    uint8_t alpha_function;
    uint8_t flat;
    uint8_t stage_count;  // stages before the first disabled one
    uint8_t pad[2];
    std::array<t_pipeline_stage_key, HOST_GPU_STAGE_COUNT> stages;
};

struct t_linked_program {
    GLuint name;
    uint64_t uploaded_generation;
    GLint world, view, projection, texture_matrices, viewport, depth_range, constants;
    GLint light_direction, light_diffuse, light_specular, light_ambient;
    GLint material_diffuse, material_ambient, material_specular, material_emissive, material_power;
    GLint scene_ambient, fog_colour, fog_range, factor, alpha_reference, samplers;
};

// Builds and caches the program of a pipeline; false with the compiler's text on failure.
bool build_pipeline_program(const t_pipeline_key& key, const std::string& vertex_source_body,
                            t_linked_program& program, std::string& error);
// Compiles a vertex program's source alone, to report its errors at creation.
bool check_vertex_program(const std::string& body, std::string& error);

// Decodes one DXT level into A8R8G8B8 words, top row first.
void decode_dxt_level(t_host_pixel_format format, const uint8_t* blocks, int32_t width, int32_t height,
                      uint32_t* pixels);
