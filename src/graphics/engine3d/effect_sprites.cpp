#include "graphics/engine3d/effect_sprites.h"

#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/engine3d/screen_projection.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"

namespace {

constexpr float NEAREST_DEPTH = 0.001f;  // a depth of exactly 0 is taken as this
constexpr t_vertex_shader SCREEN_SPRITE_FORMAT = {nullptr,
                                                  {HOST_VERTEX_SCREEN_POSITION | HOST_VERTEX_DIFFUSE, 1}};
constexpr int32_t SCREEN_SPRITE_VERTEX_BYTES = sizeof(t_screen_sprite_vertex);

struct t_effect_sprites {
    t_screen* textures[EFFECT_OBJECT_SLOT_COUNT];
    int32_t next_buffer;
};

t_effect_sprites effects;

bool outside_viewport(const t_screen_point& point, float half_size, const t_viewport_extent& extent)
{
    return point.x + half_size < extent.left ||
           point.x - half_size > extent.left + 2.0f * extent.half_width || point.y + half_size < extent.top ||
           point.y - half_size > extent.top + 2.0f * extent.half_height;
}

void draw_sprite_vertices(const t_screen_sprite_vertex* vertices, int32_t sprite_count)
{
    t_host_buffer* buffer = effect_buffers.screen[effects.next_buffer];
    effects.next_buffer = (effects.next_buffer + 1) % 2;
    const int32_t bytes = sprite_count * SPRITE_VERTICES * SCREEN_SPRITE_VERTEX_BYTES;
    uint8_t* out = lock_vertex_buffer(buffer, 0, bytes, 1);
    std::memcpy(out, vertices, static_cast<std::size_t>(bytes));
    unlock_vertex_buffer(buffer);
    set_stream_source(0, buffer, SCREEN_SPRITE_VERTEX_BYTES);
    draw_primitive(HOST_PRIMITIVE_TRIANGLES, 0, sprite_count * 2);
}

}  // namespace

void set_effect_object(int32_t slot, t_screen* texture)
{
    if (slot >= 0 && slot < EFFECT_OBJECT_SLOT_COUNT) {
        effects.textures[slot] = texture;
    }
}

t_screen* get_effect_object(int32_t slot)
{
    return slot >= 0 && slot < EFFECT_OBJECT_SLOT_COUNT ? effects.textures[slot] : nullptr;
}

void clear_effect_objects()
{
    for (t_screen*& texture : effects.textures) {
        texture = nullptr;
    }
}

void select_effect_object_texture(int32_t slot)
{
    if (const t_screen* texture = get_effect_object(slot)) {
        set_texture(0, texture);
    }
}

void prepare_effect_sprite_states()
{
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(1, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    set_world_to_camera_origin();
}

int32_t draw_screen_space_sprites(std::span<const t_effect_sprite> sprites)
{
    t_viewport_extent extent{};
    if (device_usable == 0 || effect_buffers.screen[0] == nullptr || !get_viewport_extent(extent)) {
        return 0;
    }
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_vertex_shader(SCREEN_SPRITE_FORMAT);
    t_screen_sprite_vertex vertices[EFFECT_SPRITES_PER_DRAW * SPRITE_VERTICES];
    int32_t pending = 0;
    int32_t drawn = 0;
    for (const t_effect_sprite& sprite : sprites) {
        if (sprite.visible == 0) {
            continue;
        }
        t_vector4 centre{};
        transform_point_to_camera_space({sprite.position.x, sprite.position.y, sprite.position.z}, centre);
        if (centre.z == 0.0f) {
            centre.z = NEAREST_DEPTH;
        }
        if (centre.z < extent.near_clip) {
            continue;
        }
        const t_screen_point point = project_camera_point(centre, extent);
        const float half_size = extent.scale_y * sprite.size / centre.z;
        if (outside_viewport(point, half_size, extent)) {
            continue;
        }
        write_sprite_quad(&vertices[pending * SPRITE_VERTICES], point, half_size, sprite.angle,
                          sprite.colour);
        ++drawn;
        if (++pending == EFFECT_SPRITES_PER_DRAW) {
            draw_sprite_vertices(vertices, pending);
            pending = 0;
        }
    }
    if (pending > 0) {
        draw_sprite_vertices(vertices, pending);
    }
    return drawn;
}
