#include "graphics/engine3d/glow_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/device/depth_mapping.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/engine3d/screen_projection.h"
#include "graphics/engine3d/view_3d.h"

namespace {

constexpr int32_t VERTEX_BYTES = sizeof(t_screen_sprite_vertex);
constexpr int32_t GLOW_BUFFER_BYTES = GLOW_QUADS_PER_BUFFER * SPRITE_VERTICES * VERTEX_BYTES;  // 21504
constexpr int32_t QUAD_CORNERS = 4;
constexpr int32_t QUAD_BUFFER_BYTES = QUAD_CORNERS * VERTEX_BYTES;  // 112
constexpr uint16_t QUAD_INDICES[SPRITE_VERTICES] = {0, 1, 2, 0, 2, 3};
constexpr t_vertex_shader SCREEN_SPRITE_FORMAT = {nullptr,
                                                  {HOST_VERTEX_SCREEN_POSITION | HOST_VERTEX_DIFFUSE, 1}};
constexpr float NEAREST_GLOW_DEPTH = 0.0001f;  // camera units; nearer glows are not drawn
constexpr float FADE_DEPTH_END = 0.997f;       // depth-buffer z where a depth-faded glow is gone
constexpr float FADE_DEPTH_RATE = 50.0f;
constexpr float FACING_TURN = 3.0f;  // radians of turn of a glow seen head-on
constexpr float MASK_HEIGHT_FACTOR = 2.0f;
constexpr float SUN_DISTANCE = 4000.0f;  // units from the eye along the level sun direction
constexpr float SUN_HEIGHT_SCALE = -0.5f;
constexpr float SUN_FLARE_SIZE = 0.25f;  // share of the viewport height, half the side
constexpr float SUN_FLARE_RHW = 0.1f;    // 1 / camera depth 10
constexpr float CHANNEL_MAX = 255.0f;
constexpr uint32_t OPAQUE = 0xFF000000U;

struct t_glow_slot {
    t_screen* texture;
    t_screen* data;
};

struct t_glow_sprites {
    t_glow_slot slots[GLOW_SPRITE_SLOT_COUNT];
    const t_glow_source* source;
    t_glow_sprite_entry entries[GLOW_SPRITE_ENTRY_CAPACITY];
    int32_t entry_count;
    t_host_buffer* quad_buffer;
    t_host_buffer* index_buffer;
    t_host_buffer* glow_buffers[GLOW_BUFFER_COUNT];
    int32_t current_buffer;
    int32_t frame_sprites;  // quads written into the current buffer
    float visibility = 1.0f;
    uint32_t sun_colour = OPAQUE;
};

t_glow_sprites glows;

struct t_colour {
    float alpha;  // 0..255
    float red;
    float green;
    float blue;
};

t_colour unpack(uint32_t argb)
{
    return {static_cast<float>(argb >> 24), static_cast<float>(argb >> 16 & 0xFF),
            static_cast<float>(argb >> 8 & 0xFF), static_cast<float>(argb & 0xFF)};
}

uint32_t channel_byte(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, CHANNEL_MAX));
}

uint32_t pack(const t_colour& c)
{
    return channel_byte(c.alpha) << 24 | channel_byte(c.red) << 16 | channel_byte(c.green) << 8 |
           channel_byte(c.blue);
}

void scale_rgb(t_colour& c, float factor)
{
    c.red *= factor;
    c.green *= factor;
    c.blue *= factor;
}

// How much of a directed light shines at the eye: the fourth power of the cosine between its
// direction and the way the camera looks, nothing when it shines away.
float facing_weight(const t_glow_light& light)
{
    const t_matrix* camera = get_current_camera();
    if (camera == nullptr) {
        return 0.0f;
    }
    t_vector3 direction{light.direction.x, light.direction.y, light.direction.z};
    normalise_vector_safe(direction);
    float f = dot_product(direction, get_matrix_row(*camera, MATRIX_ROW_FORWARD));
    if (f > 0.0f) {
        f = 0.0f;
    }
    const float squared = f * f;
    return squared * squared;
}

bool project_glow(const t_glow_light& light, float lift, float toward_camera, const t_viewport_extent& extent,
                  t_screen_point& point)
{
    t_vector4 camera_point{};
    transform_point_to_camera_space({light.position.x, light.position.y - lift, light.position.z},
                                    camera_point);
    const float length = std::sqrt(camera_point.x * camera_point.x + camera_point.y * camera_point.y +
                                   camera_point.z * camera_point.z);
    if (length > 0.0f && toward_camera > 0.0f) {
        const float keep = (length - toward_camera) / length;
        camera_point = {camera_point.x * keep, camera_point.y * keep, camera_point.z * keep, 0.0f};
    }
    if (camera_point.z < NEAREST_GLOW_DEPTH) {
        return false;
    }
    point = project_camera_point(camera_point, extent);
    return true;
}

// The quad of a light glow: colour, size and turn by the light's flags.
void make_light_glow_quad(const t_glow_light& light, const t_screen_point& point,
                          const t_viewport_extent& extent, t_screen_sprite_vertex* out)
{
    t_colour colour = unpack(light.colour);
    float size = light.size;
    float angle = 0.0f;
    if ((light.flags & GLOW_FLAG_SCREEN_SIZED) != 0) {
        scale_rgb(colour, colour.alpha / CHANNEL_MAX);
        size *= 2.0f * extent.half_height;
    } else {
        // Other glows keep their size in the world.
        size *= extent.scale_y * point.rhw;
    }
    if ((light.flags & GLOW_FLAG_DIRECTED) != 0) {
        const float w = facing_weight(light);
        colour.alpha *= w * glows.visibility;
        scale_rgb(colour, colour.alpha / CHANNEL_MAX);
        size *= w;
        angle = w * FACING_TURN;
    }
    if ((light.flags & GLOW_FLAG_DEPTH_FADE) != 0) {
        const float fade = std::clamp((FADE_DEPTH_END - point.depth) * FADE_DEPTH_RATE, 0.0f, 1.0f);
        colour.alpha *= fade;
        scale_rgb(colour, fade);
    }
    write_sprite_quad(out, point, size, angle, pack(colour));
}

// The quad of a light in the alpha mask: faded only by its facing.
void make_mask_quad(const t_glow_light& light, const t_screen_point& point, const t_viewport_extent& extent,
                    t_screen_sprite_vertex* out)
{
    t_colour colour = unpack(light.colour);
    float size = light.size;
    if ((light.flags & GLOW_FLAG_SCREEN_SIZED) != 0) {
        size *= 2.0f * extent.half_height;
    } else {
        size *= extent.scale_y * point.rhw;
    }
    if ((light.flags & GLOW_FLAG_DIRECTED) != 0) {
        colour.alpha *= facing_weight(light);
    }
    write_sprite_quad(out, point, size, 0.0f, pack(colour));
}

void bind_slot_texture(int32_t slot)
{
    if (glows.slots[slot].texture != nullptr) {
        set_texture(0, glows.slots[slot].texture);
    } else {
        set_raw_texture_flushing(0, nullptr);
    }
}

void set_sprite_stage()
{
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(1, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
}

using t_quad_maker = void (*)(const t_glow_light&, const t_screen_point&, const t_viewport_extent&,
                              t_screen_sprite_vertex*);

// Writes the quads of every slot's chain that `wanted` accepts into the current glow buffer
// (as many as it has room for) and draws each slot's quads with its texture.
int32_t draw_glow_chains(uint8_t wanted_flags, float lift_factor, float toward_camera, t_quad_maker make_quad)
{
    t_host_buffer* buffer = glows.glow_buffers[glows.current_buffer];
    t_viewport_extent extent{};
    if (buffer == nullptr || glows.source == nullptr || device_usable == 0 || !get_viewport_extent(extent)) {
        return 0;
    }
    auto* out =
        reinterpret_cast<t_screen_sprite_vertex*>(lock_vertex_buffer(buffer, 0, GLOW_BUFFER_BYTES, 1));
    int32_t slot_start[GLOW_SPRITE_SLOT_COUNT] = {};
    int32_t slot_count[GLOW_SPRITE_SLOT_COUNT] = {};
    int32_t written = 0;
    for (int32_t slot = 0; slot < GLOW_SPRITE_SLOT_COUNT; ++slot) {
        slot_start[slot] = written;
        for (const t_glow_light* light = glows.source->heads[slot]; light != nullptr; light = light->next) {
            if (written >= GLOW_QUADS_PER_BUFFER) {
                break;
            }
            if (wanted_flags != 0 && (light->flags & wanted_flags) == 0) {
                continue;
            }
            t_screen_point point{};
            if (!project_glow(*light, light->height * lift_factor, toward_camera, extent, point)) {
                continue;
            }
            make_quad(*light, point, extent, out + static_cast<std::ptrdiff_t>(written) * SPRITE_VERTICES);
            ++written;
            ++slot_count[slot];
        }
    }
    unlock_vertex_buffer(buffer);
    glows.frame_sprites = written;
    set_vertex_shader(SCREEN_SPRITE_FORMAT);
    set_stream_source(0, buffer, VERTEX_BYTES);
    for (int32_t slot = 0; slot < GLOW_SPRITE_SLOT_COUNT; ++slot) {
        if (slot_count[slot] > 0) {
            bind_slot_texture(slot);
            draw_primitive(HOST_PRIMITIVE_TRIANGLES, slot_start[slot] * SPRITE_VERTICES,
                           slot_count[slot] * 2);
        }
    }
    return written;
}

void release_buffer(t_host_buffer*& buffer, bool index)
{
    if (buffer != nullptr && graphics_state.device != 0) {
        if (index) {
            release_index_buffer(buffer);
        } else {
            release_vertex_buffer(buffer);
        }
    }
    buffer = nullptr;
}

}  // namespace

void create_glow_sprite_resources()
{
    release_glow_sprite_resources();
    glows.quad_buffer = create_vertex_buffer(QUAD_BUFFER_BYTES, BUFFER_USAGE_DYNAMIC);
    glows.index_buffer = create_index_buffer(sizeof QUAD_INDICES, BUFFER_USAGE_STATIC, INDEX_FORMAT_16);
    std::memcpy(lock_index_buffer(glows.index_buffer, 0, sizeof QUAD_INDICES, 0), QUAD_INDICES,
                sizeof QUAD_INDICES);
    unlock_index_buffer(glows.index_buffer);
    for (t_host_buffer*& buffer : glows.glow_buffers) {
        buffer = create_vertex_buffer(GLOW_BUFFER_BYTES, BUFFER_USAGE_DYNAMIC);
    }
    glows.current_buffer = 0;
    clear_glow_sprite_entries();
}

void release_glow_sprite_resources()
{
    release_buffer(glows.quad_buffer, false);
    release_buffer(glows.index_buffer, true);
    for (t_host_buffer*& buffer : glows.glow_buffers) {
        release_buffer(buffer, false);
    }
}

void clear_glow_sprite_slots()
{
    for (t_glow_slot& slot : glows.slots) {
        slot = {};
    }
}

void set_glow_sprite_slot(int32_t slot, t_screen* texture, t_screen* data)
{
    if (slot >= 0 && slot < GLOW_SPRITE_SLOT_COUNT) {
        glows.slots[slot] = {texture, data};
    }
}

void set_glow_sprite_source(const t_glow_source* source)
{
    glows.source = source;
}

const t_glow_source* get_glow_sprite_source()
{
    return glows.source;
}

void clear_glow_sprite_entries()
{
    glows.entry_count = 0;
}

t_glow_sprite_entry* add_glow_sprite_entry()
{
    if (glows.entry_count >= GLOW_SPRITE_ENTRY_CAPACITY) {
        return nullptr;
    }
    t_glow_sprite_entry& entry = glows.entries[glows.entry_count++];
    entry = {};
    return &entry;
}

void set_light_glow_visibility(float visibility)
{
    glows.visibility = visibility;
}

int32_t draw_light_glows()
{
    glows.frame_sprites = 0;
    set_blend_mode(1, 0, 1, 0);
    set_render_state_flushing(HOST_GPU_BLEND_SOURCE, HOST_BLEND_ONE);
    set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_ONE);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_sprite_stage();
    return draw_glow_chains(GLOW_FLAG_LIGHT_GLOW, 0.0f, GLOW_TOWARD_CAMERA, make_light_glow_quad);
}

int32_t draw_glow_alpha_mask()
{
    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, HOST_WRITE_ALPHA);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_sprite_stage();
    const int32_t drawn = draw_glow_chains(0, MASK_HEIGHT_FACTOR, 0.0f, make_mask_quad);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_RGB);
    glows.current_buffer = (glows.current_buffer + 1) % GLOW_BUFFER_COUNT;
    return drawn;
}

void draw_sun_flare(const t_vector3& light_direction, uint32_t light_colour, const t_screen* render_target)
{
    t_vector3 raised{light_direction.x, light_direction.y * SUN_HEIGHT_SCALE, light_direction.z};
    t_vector3 level{light_direction.x, 0.0f, light_direction.z};
    normalise_vector_safe(raised);
    normalise_vector_safe(level);
    const float factor = std::fabs(dot_product(raised, level));
    t_colour sun = unpack(light_colour);
    scale_rgb(sun, factor);
    sun.alpha = CHANNEL_MAX;
    glows.sun_colour = pack(sun);

    const t_device_capabilities& caps = graphics_state.caps;
    t_viewport_extent extent{};
    const t_matrix* camera = get_current_camera();
    if (render_target == nullptr || caps.colour_write_mask == 0 || graphics_state.alpha_back_buffer == 0 ||
        glows.quad_buffer == nullptr || camera == nullptr || device_usable == 0 ||
        !get_viewport_extent(extent)) {
        return;
    }
    const t_vector3 eye = get_matrix_row(*camera, MATRIX_ROW_POSITION);
    t_vector4 sun_point{};
    transform_point_to_camera_space(
        {eye.x + level.x * SUN_DISTANCE, eye.y + level.y * SUN_DISTANCE, eye.z + level.z * SUN_DISTANCE},
        sun_point);
    if (sun_point.z < NEAREST_GLOW_DEPTH) {
        return;
    }
    t_screen_point centre = project_camera_point(sun_point, extent);
    // At camera depth 10, as the other screen quads: in the depth range, the test being off.
    const t_depth_mapping& mapping = get_depth_mapping();
    centre.depth = static_cast<float>(static_cast<double>(SUN_FLARE_RHW) * mapping.scale + mapping.offset);
    centre.rhw = SUN_FLARE_RHW;
    t_screen_sprite_vertex six[SPRITE_VERTICES];
    write_sprite_quad(six, centre, SUN_FLARE_SIZE * 2.0f * extent.half_height, 0.0f,
                      static_cast<uint32_t>(factor * CHANNEL_MAX) << 24 | 0x00FFFFFFU);
    // The quad's four corners are the first three and the fifth of the two triangles.
    const t_screen_sprite_vertex corners[QUAD_CORNERS] = {six[0], six[1], six[2], six[4]};
    std::memcpy(lock_vertex_buffer(glows.quad_buffer, 0, QUAD_BUFFER_BYTES, 1), corners, sizeof corners);
    unlock_vertex_buffer(glows.quad_buffer);

    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_FOG, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_TEST, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, 0);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_COUNTER_CLOCKWISE);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, HOST_WRITE_ALPHA);
    set_sprite_stage();
    bind_slot_texture(0);
    set_vertex_shader(SCREEN_SPRITE_FORMAT);
    set_stream_source(0, glows.quad_buffer, VERTEX_BYTES);
    set_indices(glows.index_buffer, 0);
    draw_indexed_primitive(HOST_PRIMITIVE_TRIANGLES, 0, QUAD_CORNERS, 0, 2);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_RGB);
}

uint32_t get_sun_colour()
{
    return glows.sun_colour;
}
