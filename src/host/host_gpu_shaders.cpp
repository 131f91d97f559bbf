// The generated GLSL of the fixed-function pipeline: one vertex and one fragment shader per
// pipeline key, and the wrapper around the game's own vertex programs.
#include <cstdio>
#include <string>

#include "host/host_gpu_internal.h"

namespace {

enum t_attribute_location : GLuint {
    ATTRIBUTE_POSITION = 0,
    ATTRIBUTE_NORMAL,
    ATTRIBUTE_DIFFUSE,
    ATTRIBUTE_SPECULAR,
    ATTRIBUTE_UV_0,
};

constexpr const char* SHARED_DECLARATIONS = R"(#version 330 core
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat4 u_texture_matrices[4];
uniform vec4 u_viewport;     // x, y, width, height in target pixels, top-left origin
uniform vec2 u_depth_range;  // min, max
uniform vec4 u_light_direction;
uniform vec4 u_light_diffuse;
uniform vec4 u_light_specular;
uniform vec4 u_light_ambient;
uniform vec4 u_material_diffuse;
uniform vec4 u_material_ambient;
uniform vec4 u_material_specular;
uniform vec4 u_material_emissive;
uniform float u_material_power;
uniform vec4 u_scene_ambient;
uniform vec4 u_fog_colour;
uniform vec2 u_fog_range;  // start, end
uniform vec4 u_factor;
uniform float u_alpha_reference;
)";

const char* operation_expression(uint8_t operation)
{
    switch (operation) {
    case HOST_STAGE_SELECT_ARG1:
        return "a1";
    case HOST_STAGE_SELECT_ARG2:
        return "a2";
    case HOST_STAGE_MODULATE:
        return "a1 * a2";
    case HOST_STAGE_MODULATE_2X:
        return "clamp(a1 * a2 * 2.0, 0.0, 1.0)";
    case HOST_STAGE_MODULATE_4X:
        return "clamp(a1 * a2 * 4.0, 0.0, 1.0)";
    case HOST_STAGE_ADD:
        return "clamp(a1 + a2, 0.0, 1.0)";
    case HOST_STAGE_ADD_SIGNED:
        return "clamp(a1 + a2 - 0.5, 0.0, 1.0)";
    case HOST_STAGE_SUBTRACT:
        return "clamp(a1 - a2, 0.0, 1.0)";
    case HOST_STAGE_BLEND_DIFFUSE_ALPHA:
        return "mix(a2, a1, diffuse.a)";
    case HOST_STAGE_BLEND_TEXTURE_ALPHA:
        return "mix(a2, a1, texel.a)";
    case HOST_STAGE_BLEND_FACTOR_ALPHA:
        return "mix(a2, a1, u_factor.a)";
    case HOST_STAGE_BLEND_CURRENT_ALPHA:
        return "mix(a2, a1, current.a)";
    case HOST_STAGE_MULTIPLY_ADD:
        return "clamp(a0 + a1 * a2, 0.0, 1.0)";
    case HOST_STAGE_LERP:
        return "mix(a2, a1, a0)";
    default:
        return "a1";
    }
}

std::string argument_expression(uint8_t argument, int32_t stage)
{
    std::string value;
    switch (argument & HOST_ARGUMENT_SELECT_MASK) {
    case HOST_ARGUMENT_DIFFUSE:
        value = "diffuse";
        break;
    case HOST_ARGUMENT_CURRENT:
        value = stage == 0 ? "diffuse" : "current";
        break;
    case HOST_ARGUMENT_TEXTURE:
        value = "texel";
        break;
    case HOST_ARGUMENT_FACTOR:
        value = "u_factor";
        break;
    case HOST_ARGUMENT_SPECULAR:
        value = "specular";
        break;
    default:
        value = "diffuse";
        break;
    }
    if ((argument & HOST_ARGUMENT_ALPHA_REPLICATE) != 0) {
        value = "vec4(" + value + ".a)";
    }
    if ((argument & HOST_ARGUMENT_COMPLEMENT) != 0) {
        value = "(vec4(1.0) - " + value + ")";
    }
    return value;
}

std::string colour_source(uint8_t source, const t_pipeline_key& key, const char* material)
{
    if (source == HOST_COLOUR_SOURCE_DIFFUSE && (key.layout_parts & HOST_VERTEX_DIFFUSE) != 0) {
        return "a_diffuse.bgra";
    }
    if (source == HOST_COLOUR_SOURCE_SPECULAR && (key.layout_parts & HOST_VERTEX_SPECULAR) != 0) {
        return "a_specular.bgra";
    }
    return material;
}

bool screen_layout(const t_pipeline_key& key)
{
    return (key.layout_parts & HOST_VERTEX_SCREEN_POSITION) != 0;
}

void append_inputs(std::string& s, const t_pipeline_key& key)
{
    s += "layout(location = 0) in vec4 a_position;\n";
    s += "layout(location = 1) in vec3 a_normal;\n";
    // Colours arrive as the bytes of an ARGB word: blue, green, red, alpha.
    s += "layout(location = 2) in vec4 a_diffuse;\n";
    s += "layout(location = 3) in vec4 a_specular;\n";
    for (int32_t set = 0; set < HOST_VERTEX_UV_SETS; ++set) {
        s += "layout(location = " + std::to_string(ATTRIBUTE_UV_0 + static_cast<GLuint>(set)) +
             ") in vec2 a_uv" + std::to_string(set) + ";\n";
    }
    (void)key;
}

void append_varyings(std::string& s, const t_pipeline_key& key, const char* direction)
{
    const char* qualifier = key.flat != 0 ? "flat " : "";
    s += std::string(qualifier) + direction + " vec4 v_diffuse;\n";
    s += std::string(qualifier) + direction + " vec4 v_specular;\n";
    s += std::string(direction) + " vec4 v_coordinates[4];\n";
    s += std::string(direction) + " float v_fog;\n";
}

// Turns the game's clip space (depth 0..w, y up, pixel centres at integers) into this one's.
constexpr const char* FINISH_POSITION = R"(
vec4 finish_clip_position(vec4 clip)
{
    clip.y = -clip.y;
    clip.xy += clip.w * vec2(1.0 / u_viewport.z, 1.0 / u_viewport.w);
    clip.z = 2.0 * clip.z - clip.w;
    return clip;
}
)";

std::string stage_coordinates(const t_pipeline_key& key, int32_t stage, const char* camera_position,
                              const char* camera_normal)
{
    const t_pipeline_stage_key& s = key.stages[static_cast<std::size_t>(stage)];
    std::string source;
    if ((s.coordinate_source & HOST_COORDINATES_CAMERA_POSITION) != 0) {
        source = std::string("vec4(") + camera_position + ", 1.0)";
    } else if ((s.coordinate_source & HOST_COORDINATES_CAMERA_NORMAL) != 0) {
        source = std::string("vec4(") + camera_normal + ", 1.0)";
    } else {
        const int32_t set = s.coordinate_source & HOST_COORDINATES_SET_MASK;
        if (set < key.uv_sets) {
            source = "vec4(a_uv" + std::to_string(set) + ", 1.0, 0.0)";
        } else {
            source = "vec4(0.0, 0.0, 1.0, 0.0)";
        }
    }
    if (s.transform_count != 0) {
        source = "(u_texture_matrices[" + std::to_string(stage) + "] * " + source + ")";
    }
    return source;
}

std::string fixed_vertex_shader(const t_pipeline_key& key)
{
    std::string s = SHARED_DECLARATIONS;
    append_inputs(s, key);
    append_varyings(s, key, "out");
    s += FINISH_POSITION;
    s += "void main()\n{\n";
    s += "    vec4 diffuse_in = ";
    s += (key.layout_parts & HOST_VERTEX_DIFFUSE) != 0 ? "a_diffuse.bgra;\n" : "vec4(1.0);\n";
    s += "    vec4 specular_in = ";
    s +=
        (key.layout_parts & HOST_VERTEX_SPECULAR) != 0 ? "a_specular.bgra;\n" : "vec4(0.0, 0.0, 0.0, 1.0);\n";
    s += "    vec3 camera_position = vec3(0.0);\n    vec3 camera_normal = vec3(0.0, 0.0, -1.0);\n";
    if (screen_layout(key)) {
        s += R"(    float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = ((a_position.xy + 0.5) - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;
    float range = max(u_depth_range.y - u_depth_range.x, 1e-6);
    float depth = (a_position.z - u_depth_range.x) / range * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, depth * w, w);
    v_diffuse = diffuse_in;
    v_specular = specular_in;
    v_fog = specular_in.a;
)";
    } else {
        s += R"(    vec4 world_position = u_world * vec4(a_position.xyz, 1.0);
    vec4 view_position = u_view * world_position;
    camera_position = view_position.xyz;
    gl_Position = finish_clip_position(u_projection * view_position);
)";
        if ((key.layout_parts & HOST_VERTEX_NORMAL) != 0) {
            s += "    camera_normal = mat3(u_view) * (mat3(u_world) * a_normal);\n";
            if (key.normalise != 0) {
                s += "    camera_normal = normalize(camera_normal);\n";
            }
        }
        if (key.lighting != 0) {
            s += "    vec4 m_diffuse = " + colour_source(key.colour_sources[0], key, "u_material_diffuse") +
                 ";\n";
            s += "    vec4 m_ambient = " + colour_source(key.colour_sources[1], key, "u_material_ambient") +
                 ";\n";
            s += "    vec4 m_specular = " + colour_source(key.colour_sources[2], key, "u_material_specular") +
                 ";\n";
            s += "    vec4 m_emissive = " + colour_source(key.colour_sources[3], key, "u_material_emissive") +
                 ";\n";
            s += "    vec3 lit = m_emissive.rgb + m_ambient.rgb * u_scene_ambient.rgb;\n";
            s += "    vec3 shine = vec3(0.0);\n";
            if (key.light_enabled != 0 && (key.layout_parts & HOST_VERTEX_NORMAL) != 0) {
                s += R"(    vec3 to_light = -normalize(mat3(u_view) * u_light_direction.xyz);
    float facing = max(dot(camera_normal, to_light), 0.0);
    lit += m_ambient.rgb * u_light_ambient.rgb + m_diffuse.rgb * u_light_diffuse.rgb * facing;
    if (facing > 0.0 && u_material_power > 0.0) {
        vec3 halfway = normalize(to_light + vec3(0.0, 0.0, -1.0));
        shine = m_specular.rgb * u_light_specular.rgb *
                pow(max(dot(camera_normal, halfway), 0.0), u_material_power);
    }
)";
            }
            s += "    v_diffuse = vec4(clamp(lit, 0.0, 1.0), m_diffuse.a);\n";
            s += "    v_specular = vec4(clamp(shine, 0.0, 1.0), specular_in.a);\n";
        } else {
            s += "    v_diffuse = diffuse_in;\n    v_specular = specular_in;\n";
        }
        if (key.fog_mode == HOST_FOG_LINEAR) {
            s += "    v_fog = clamp((u_fog_range.y - view_position.z) / max(u_fog_range.y - u_fog_range.x, "
                 "1e-6), "
                 "0.0, 1.0);\n";
        } else {
            s += "    v_fog = 1.0;\n";
        }
    }
    for (int32_t stage = 0; stage < HOST_GPU_STAGE_COUNT; ++stage) {
        s += "    v_coordinates[" + std::to_string(stage) +
             "] = " + stage_coordinates(key, stage, "camera_position", "camera_normal") + ";\n";
    }
    s += "}\n";
    return s;
}

// The game's vertex program, with the inputs and outputs its contract names.
std::string program_vertex_shader(const t_pipeline_key& key, const std::string& body)
{
    std::string s = SHARED_DECLARATIONS;
    s += "uniform vec4 kvr_constants[" + std::to_string(HOST_GPU_CONSTANT_COUNT) + "];\n";
    s += "layout(location = 0) in vec3 kvr_position;\n";
    s += "layout(location = 1) in vec3 kvr_normal;\n";
    s += "layout(location = 4) in vec2 kvr_uv;\n";
    append_varyings(s, key, "out");
    s += "vec4 kvr_clip_position;\nvec4 kvr_diffuse;\nvec4 kvr_specular;\nvec4 kvr_texture_uv[4];\n"
         "float kvr_fog_factor;\n";
    s += FINISH_POSITION;
    s += "#line 1\n";
    s += body;
    s += R"(
void main()
{
    kvr_clip_position = vec4(0.0, 0.0, 0.0, 1.0);
    kvr_diffuse = vec4(1.0);
    kvr_specular = vec4(0.0, 0.0, 0.0, 1.0);
    for (int i = 0; i < 4; ++i) {
        kvr_texture_uv[i] = vec4(kvr_uv, 1.0, 0.0);
    }
    kvr_fog_factor = 1.0;
    shade_vertex();
    gl_Position = finish_clip_position(kvr_clip_position);
    v_diffuse = kvr_diffuse;
    v_specular = kvr_specular;
    for (int i = 0; i < 4; ++i) {
        v_coordinates[i] = kvr_texture_uv[i];
    }
    v_fog = kvr_fog_factor;
}
)";
    return s;
}

std::string compare_expression(uint8_t function)
{
    switch (function) {
    case HOST_COMPARE_NEVER:
        return "false";
    case HOST_COMPARE_LESS:
        return "alpha8 < reference8";
    case HOST_COMPARE_EQUAL:
        return "alpha8 == reference8";
    case HOST_COMPARE_LESS_EQUAL:
        return "alpha8 <= reference8";
    case HOST_COMPARE_GREATER:
        return "alpha8 > reference8";
    case HOST_COMPARE_NOT_EQUAL:
        return "alpha8 != reference8";
    case HOST_COMPARE_GREATER_EQUAL:
        return "alpha8 >= reference8";
    default:
        return "true";
    }
}

std::string fragment_shader(const t_pipeline_key& key)
{
    std::string s = SHARED_DECLARATIONS;
    s += "uniform sampler2D u_samplers[4];\n";
    append_varyings(s, key, "in");
    s += "out vec4 fragment_colour;\n";
    s += "void main()\n{\n    vec4 diffuse = v_diffuse;\n    vec4 specular = v_specular;\n";
    s += "    vec4 current = diffuse;\n    vec4 texel = vec4(1.0);\n    vec4 a0, a1, a2, result;\n";
    for (int32_t stage = 0; stage < key.stage_count; ++stage) {
        const t_pipeline_stage_key& st = key.stages[static_cast<std::size_t>(stage)];
        const std::string index = std::to_string(stage);
        std::string coordinates = "v_coordinates[" + index + "]";
        if (st.projected != 0 && st.transform_count >= 2) {
            const char* last = st.transform_count == 2 ? "y" : (st.transform_count == 3 ? "z" : "w");
            coordinates = "(" + coordinates + ".xy / " + coordinates + "." + last + ")";
        } else {
            coordinates += ".xy";
        }
        s += "    texel = texture(u_samplers[" + index + "], " + coordinates + ");\n";
        s += "    a0 = " + argument_expression(st.colour_arguments[0], stage) + ";\n";
        s += "    a1 = " + argument_expression(st.colour_arguments[1], stage) + ";\n";
        s += "    a2 = " + argument_expression(st.colour_arguments[2], stage) + ";\n";
        s += "    result.rgb = (" + std::string(operation_expression(st.colour_operation)) + ").rgb;\n";
        if (st.alpha_operation == HOST_STAGE_DISABLE) {
            s += "    result.a = current.a;\n";
        } else {
            s += "    a0 = " + argument_expression(st.alpha_arguments[0], stage) + ";\n";
            s += "    a1 = " + argument_expression(st.alpha_arguments[1], stage) + ";\n";
            s += "    a2 = " + argument_expression(st.alpha_arguments[2], stage) + ";\n";
            s += "    result.a = (" + std::string(operation_expression(st.alpha_operation)) + ").a;\n";
        }
        s += "    current = result;\n";
    }
    if (key.specular != 0) {
        s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    }
    if (key.fog != 0) {
        s += "    current.rgb = mix(u_fog_colour.rgb, current.rgb, clamp(v_fog, 0.0, 1.0));\n";
    }
    if (key.alpha_test != 0) {
        s += "    int alpha8 = int(floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5));\n";
        s += "    int reference8 = int(u_alpha_reference);\n";
        s += "    if (!(" + compare_expression(key.alpha_function) + ")) {\n        discard;\n    }\n";
    }
    s += "    fragment_colour = current;\n}\n";
    return s;
}

bool compile(GLenum kind, const std::string& source, GLuint& shader, std::string& error)
{
    shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    error.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, error.data());
    glDeleteShader(shader);
    shader = 0;
    return false;
}

GLint uniform(GLuint program, const char* name)
{
    return glGetUniformLocation(program, name);
}

}  // namespace

bool check_vertex_program(const std::string& body, std::string& error)
{
    t_pipeline_key key{};
    GLuint shader = 0;
    if (!compile(GL_VERTEX_SHADER, program_vertex_shader(key, body), shader, error)) {
        return false;
    }
    glDeleteShader(shader);
    return true;
}

bool build_pipeline_program(const t_pipeline_key& key, const std::string& vertex_source_body,
                            t_linked_program& program, std::string& error)
{
    const std::string vertex =
        key.program_id != 0 ? program_vertex_shader(key, vertex_source_body) : fixed_vertex_shader(key);
    GLuint vertex_shader = 0;
    GLuint fragment = 0;
    if (!compile(GL_VERTEX_SHADER, vertex, vertex_shader, error)) {
        return false;
    }
    if (!compile(GL_FRAGMENT_SHADER, fragment_shader(key), fragment, error)) {
        glDeleteShader(vertex_shader);
        return false;
    }
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex_shader);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    glDeleteShader(vertex_shader);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        error.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(name, length, nullptr, error.data());
        glDeleteProgram(name);
        return false;
    }
    program = {};
    program.name = name;
    program.uploaded_generation = 0;
    program.world = uniform(name, "u_world");
    program.view = uniform(name, "u_view");
    program.projection = uniform(name, "u_projection");
    program.texture_matrices = uniform(name, "u_texture_matrices");
    program.viewport = uniform(name, "u_viewport");
    program.depth_range = uniform(name, "u_depth_range");
    program.constants = uniform(name, "kvr_constants");
    program.light_direction = uniform(name, "u_light_direction");
    program.light_diffuse = uniform(name, "u_light_diffuse");
    program.light_specular = uniform(name, "u_light_specular");
    program.light_ambient = uniform(name, "u_light_ambient");
    program.material_diffuse = uniform(name, "u_material_diffuse");
    program.material_ambient = uniform(name, "u_material_ambient");
    program.material_specular = uniform(name, "u_material_specular");
    program.material_emissive = uniform(name, "u_material_emissive");
    program.material_power = uniform(name, "u_material_power");
    program.scene_ambient = uniform(name, "u_scene_ambient");
    program.fog_colour = uniform(name, "u_fog_colour");
    program.fog_range = uniform(name, "u_fog_range");
    program.factor = uniform(name, "u_factor");
    program.alpha_reference = uniform(name, "u_alpha_reference");
    program.samplers = uniform(name, "u_samplers");
    glUseProgram(name);
    const GLint units[HOST_GPU_STAGE_COUNT] = {0, 1, 2, 3};
    glUniform1iv(program.samplers, HOST_GPU_STAGE_COUNT, units);
    return true;
}

void decode_dxt_level(t_host_pixel_format format, const uint8_t* blocks, int32_t width, int32_t height,
                      uint32_t* pixels)
{
    constexpr int32_t SIDE = 4;
    const int32_t block_bytes = format == HOST_PIXEL_DXT1 ? 8 : 16;
    const int32_t across = (width + SIDE - 1) / SIDE;
    const int32_t down = (height + SIDE - 1) / SIDE;
    auto expand = [](uint16_t c) {
        const uint32_t r = (c >> 11) & 31U;
        const uint32_t g = (c >> 5) & 63U;
        const uint32_t b = c & 31U;
        return std::array<uint32_t, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    };
    for (int32_t by = 0; by < down; ++by) {
        for (int32_t bx = 0; bx < across; ++bx) {
            const uint8_t* block = blocks + (static_cast<std::ptrdiff_t>(by) * across + bx) * block_bytes;
            const uint8_t* colour_block = format == HOST_PIXEL_DXT1 ? block : block + 8;
            const uint16_t c0 = static_cast<uint16_t>(colour_block[0] | (colour_block[1] << 8));
            const uint16_t c1 = static_cast<uint16_t>(colour_block[2] | (colour_block[3] << 8));
            const auto e0 = expand(c0);
            const auto e1 = expand(c1);
            std::array<std::array<uint32_t, 4>, 4> palette{};
            const bool four = format != HOST_PIXEL_DXT1 || c0 > c1;
            for (int32_t ch = 0; ch < 3; ++ch) {
                const auto i = static_cast<std::size_t>(ch);
                palette[0][i] = e0[i];
                palette[1][i] = e1[i];
                palette[2][i] = four ? (2 * e0[i] + e1[i]) / 3 : (e0[i] + e1[i]) / 2;
                palette[3][i] = four ? (e0[i] + 2 * e1[i]) / 3 : 0;
            }
            for (auto& entry : palette) {
                entry[3] = 255;
            }
            if (!four) {
                palette[3][3] = 0;
            }
            std::array<uint32_t, 8> alphas{};
            if (format == HOST_PIXEL_DXT5) {
                const uint32_t a0 = block[0];
                const uint32_t a1 = block[1];
                alphas[0] = a0;
                alphas[1] = a1;
                for (uint32_t k = 1; k < 7; ++k) {
                    alphas[k + 1] =
                        a0 > a1 ? ((7 - k) * a0 + k * a1) / 7 : (k < 5 ? ((5 - k) * a0 + k * a1) / 5 : 0);
                }
                if (a0 <= a1) {
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
            }
            const uint32_t codes = static_cast<uint32_t>(colour_block[4]) | (colour_block[5] << 8) |
                                   (colour_block[6] << 16) | (static_cast<uint32_t>(colour_block[7]) << 24);
            uint64_t alpha_codes = 0;
            for (int32_t k = 0; k < 6; ++k) {
                alpha_codes |= static_cast<uint64_t>(block[2 + k]) << (8 * k);
            }
            for (int32_t ty = 0; ty < SIDE; ++ty) {
                for (int32_t tx = 0; tx < SIDE; ++tx) {
                    const int32_t x = bx * SIDE + tx;
                    const int32_t y = by * SIDE + ty;
                    if (x >= width || y >= height) {
                        continue;
                    }
                    const int32_t texel = ty * SIDE + tx;
                    const auto& colour = palette[(codes >> (2 * texel)) & 3U];
                    uint32_t alpha = colour[3];
                    if (format == HOST_PIXEL_DXT3) {
                        const uint32_t nibble = (block[texel / 2] >> (4 * (texel % 2))) & 15U;
                        alpha = nibble * 17;
                    } else if (format == HOST_PIXEL_DXT5) {
                        alpha = alphas[(alpha_codes >> (3 * texel)) & 7U];
                    }
                    pixels[static_cast<std::ptrdiff_t>(y) * width + x] =
                        (alpha << 24) | (colour[0] << 16) | (colour[1] << 8) | colour[2];
                }
            }
        }
    }
}
