// Material bins and their passes, the translucent groups, and the silhouette textures.
#include "graphics/engine3d/material_drawing.h"

#include <array>
#include <cmath>
#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/screen_projection.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "host/host_gpu.h"
#include "platform/log.h"

namespace {

enum t_bin_table : int32_t {
    TABLE_PRELIT_SINGLE = 0,
    TABLE_PRELIT_DUAL,
    TABLE_TWO_PASS,
    TABLE_PRELIT_TRANSLUCENT,
    TABLE_LIT_PLAIN,
    TABLE_LIT_SHADED,
    TABLE_COUNT
};

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFU;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000U;
constexpr uint32_t ALPHA_REFERENCE = 127;
constexpr uint32_t PROJECTION_ALPHA_REFERENCE = 1;
constexpr int32_t PROJECTION_BOX_CORNERS = 8;
constexpr float PROJECTION_NEAREST_DEPTH = 1e-3f;  // metres before the projector
constexpr float PROJECTION_SINGULAR = 1e-12f;
constexpr int32_t BIN_SHIFT = 3;
constexpr uint32_t BIN_MASK = BIN_SLOT_COUNT - 1;
constexpr float BYTE_SCALE = 1.0f / 255.0f;
// How the reflectivity splits between the facing and the grazing reflection.
constexpr float FACING_SHARE = 0.2f;
constexpr float GRAZING_SHARE = 0.8f;
// The highlight's brightness per unit of specular power.
constexpr float SPECULAR_SCALE_PER_POWER = 0.01f * 1.5f;
constexpr int32_t DRAW_ORDER_CAPACITY = 4096;
constexpr int32_t SILHOUETTE_CORNERS = 4;

struct t_queue_item {
    const t_3d_primitive_batch* batch;
    t_draw_record* record;
    t_queue_item* next;
};

struct t_bin {
    uint32_t serials[3];
    const t_screen* textures[3];
    t_queue_item* head;
    t_queue_item* tail;
    t_bin* next;  // the next bin of the same slot
};

struct t_receiver {
    t_draw_record* record;
    const t_texture_projection* projections;
    t_receiver* next;
};

struct t_material_state {
    t_draw_record records[DRAW_RECORD_CAPACITY];
    int32_t record_count;
    t_bin prelit_bins[PRELIT_BIN_CAPACITY];
    int32_t prelit_bin_count;
    t_bin lit_bins[LIT_BIN_CAPACITY];
    int32_t lit_bin_count;
    t_bin* tables[TABLE_COUNT][BIN_SLOT_COUNT];
    bool table_used[TABLE_COUNT];
    t_queue_item items[QUEUE_ITEM_CAPACITY];
    int32_t item_count;
    t_receiver receivers[PROJECTION_RECEIVER_CAPACITY];
    int32_t receiver_count;
    t_receiver* receiver_head;
    t_receiver* receiver_tail;
    t_draw_record* specular_chain;  // pre-lit records with a specular pass
    t_draw_record* extra_chain;     // lit records with a specular or environment pass

    t_screen* environment_texture;
    t_screen* track_specular_material;
    t_screen* track_specular_object;
    int32_t specular_switch;

    int32_t dropped;
    int32_t batches_drawn;
    uint32_t draw_order[DRAW_ORDER_CAPACITY];
    int32_t draw_order_count;
};

t_material_state materials;

// ---- Small helpers

void stage_colour(int32_t stage, uint32_t operation, uint32_t argument_1, uint32_t argument_2)
{
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_OPERATION, operation);
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_ARGUMENT_1, argument_1);
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_ARGUMENT_2, argument_2);
}

void stage_alpha(int32_t stage, uint32_t operation, uint32_t argument_1, uint32_t argument_2)
{
    set_texture_stage_state_flushing(stage, HOST_STAGE_ALPHA_OPERATION, operation);
    set_texture_stage_state_flushing(stage, HOST_STAGE_ALPHA_ARGUMENT_1, argument_1);
    set_texture_stage_state_flushing(stage, HOST_STAGE_ALPHA_ARGUMENT_2, argument_2);
}

void stage_off(int32_t stage)
{
    if (stage < HOST_GPU_STAGE_COUNT) {
        set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
        set_texture_stage_state_flushing(stage, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
    }
}

// current + texture x argument, alpha passed through.
void stage_multiply_add(int32_t stage, uint32_t argument)
{
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_MULTIPLY_ADD);
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_ARGUMENT_0, HOST_ARGUMENT_CURRENT);
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(stage, HOST_STAGE_COLOUR_ARGUMENT_2, argument);
    stage_alpha(stage, HOST_STAGE_SELECT_ARG1, HOST_ARGUMENT_CURRENT, HOST_ARGUMENT_CURRENT);
}

void stage_coordinates(int32_t stage, uint32_t source)
{
    set_texture_stage_state_flushing(stage, HOST_STAGE_COORDINATE_SOURCE, source);
}

void bind_texture(int32_t stage, const t_screen* texture)
{
    if (texture != nullptr) {
        set_texture(stage, texture);
    } else {
        set_raw_texture_flushing(stage, nullptr);
    }
}

void set_clamped(int32_t stage, bool clamped)
{
    const uint32_t mode = clamped ? HOST_ADDRESS_CLAMP : HOST_ADDRESS_WRAP;
    set_texture_stage_state_flushing(stage, HOST_STAGE_ADDRESS_U, mode);
    set_texture_stage_state_flushing(stage, HOST_STAGE_ADDRESS_V, mode);
}

void set_linear_without_mipmaps(int32_t stage)
{
    set_texture_stage_state_flushing(stage, HOST_STAGE_MAG_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(stage, HOST_STAGE_MIN_FILTER, HOST_FILTER_LINEAR);
    set_texture_stage_state_flushing(stage, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
}

void set_blending(bool on, uint32_t source, uint32_t destination)
{
    set_render_state_flushing(HOST_GPU_BLEND, on ? 1 : 0);
    if (on) {
        set_render_state_flushing(HOST_GPU_BLEND_SOURCE, source);
        set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, destination);
    }
}

int32_t usable_stages()
{
    return graphics_state.caps.max_simultaneous_textures;
}

void set_register(int32_t index, float x, float y, float z, float w)
{
    float* r = vertex_shader_constants[index];
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
}

void set_colour_register(int32_t index, uint32_t argb)
{
    set_register(index, static_cast<float>((argb >> 16) & 0xFFU) * BYTE_SCALE,
                 static_cast<float>((argb >> 8) & 0xFFU) * BYTE_SCALE,
                 static_cast<float>(argb & 0xFFU) * BYTE_SCALE, static_cast<float>(argb >> 24) * BYTE_SCALE);
}

t_matrix placed_world(const t_draw_record& record)
{
    t_matrix world = record.world;
    set_matrix_row(world, MATRIX_ROW_POSITION,
                   {record.relative_position.x, record.relative_position.y, record.relative_position.z});
    return world;
}

void set_record_world(const t_draw_record& record)
{
    set_world_matrix(placed_world(record));
}

// Lit geometry draws with the record's light; without one, with plain white ambient.
void apply_record_light(const t_draw_record& record)
{
    if (record.lit) {
        set_directional_light(record.light.ambient, record.light.colour, record.light.direction);
    } else {
        set_directional_light({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    }
}

void draw_batch(const t_draw_record& record, const t_3d_primitive_batch& batch, uint32_t first_serial)
{
    set_render_state_flushing(HOST_GPU_CLIPPING, record.needs_clipping != 0 ? 1 : 0);
    draw_effect_triangles(batch.first_vertex, batch.vertex_count, batch.first_index, batch.index_count);
    ++materials.batches_drawn;
    if (materials.draw_order_count < DRAW_ORDER_CAPACITY) {
        materials.draw_order[materials.draw_order_count++] = first_serial;
    }
}

bool is_luminous(uint8_t flags)
{
    return (flags & (BATCH_FLAG_FADE | BATCH_FLAG_LUMINOUS)) != 0;
}

// ---- Shader constants

void set_geometry_constants(const t_draw_record& record)
{
    t_matrix projection{};
    get_projection_matrix(projection);
    t_matrix to_clip{};
    multiply_matrices(to_clip, record.to_camera, projection);
    for (int32_t column = 0; column < 4; ++column) {
        set_register(SHADER_REGISTER_CLIP_MATRIX + column, matrix_element(to_clip, 0, column),
                     matrix_element(to_clip, 1, column), matrix_element(to_clip, 2, column),
                     matrix_element(to_clip, 3, column));
        set_register(SHADER_REGISTER_CAMERA_MATRIX + column, matrix_element(record.to_camera, 0, column),
                     matrix_element(record.to_camera, 1, column), matrix_element(record.to_camera, 2, column),
                     matrix_element(record.to_camera, 3, column));
    }
    t_matrix inverse{};
    invert_matrix_3x3(inverse, placed_world(record));
    const t_vector3 direction = record.lit ? record.light.direction : t_vector3{0.0f, -1.0f, 0.0f};
    t_vector3 object_direction{};
    rotate_vector(object_direction, inverse, direction);
    const t_vector3 eye{-record.relative_position.x, -record.relative_position.y,
                        -record.relative_position.z};
    t_vector3 object_eye{};
    rotate_vector(object_eye, inverse, eye);
    set_register(SHADER_REGISTER_LIGHT_DIRECTION, object_direction.x, object_direction.y, object_direction.z,
                 0.0f);
    set_register(SHADER_REGISTER_EYE, object_eye.x, object_eye.y, object_eye.z, 1.0f);
    if (record.lit) {
        const t_3d_light_set& l = record.light;
        set_register(SHADER_REGISTER_AMBIENT, l.ambient.x, l.ambient.y, l.ambient.z, 1.0f);
        set_register(SHADER_REGISTER_LIGHT_COLOUR, l.colour.x, l.colour.y, l.colour.z, 1.0f);
    } else {
        set_register(SHADER_REGISTER_AMBIENT, 1.0f, 1.0f, 1.0f, 1.0f);
        set_register(SHADER_REGISTER_LIGHT_COLOUR, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void set_material_constants(const t_draw_record& record, const t_material& material)
{
    set_colour_register(SHADER_REGISTER_DIFFUSE, material.colour);
    const float weight = record.lit ? record.light.colour_weight : 1.0f;
    const float reflectivity = (material.flags & BATCH_FLAG_ENVIRONMENT) != 0
                                   ? static_cast<float>(material.second_colour >> 24) * BYTE_SCALE * weight
                                   : 0.0f;
    const float power = (material.flags & BATCH_FLAG_SPECULAR) != 0
                            ? static_cast<float>(material.specular_colour >> 24)
                            : 0.0f;
    set_register(SHADER_REGISTER_REFLECTION, reflectivity * FACING_SHARE, reflectivity * GRAZING_SHARE, power,
                 power * SPECULAR_SCALE_PER_POWER);
    const t_vector3 light = record.lit ? record.light.colour : t_vector3{};
    const uint32_t s = (material.flags & BATCH_FLAG_SPECULAR) != 0 ? material.specular_colour : 0;
    set_register(SHADER_REGISTER_SPECULAR, static_cast<float>((s >> 16) & 0xFFU) * BYTE_SCALE * light.x,
                 static_cast<float>((s >> 8) & 0xFFU) * BYTE_SCALE * light.y,
                 static_cast<float>(s & 0xFFU) * BYTE_SCALE * light.z, 1.0f);
}

void upload_constants()
{
    set_vertex_shader_constants(0, SHADER_REGISTER_SPECULAR + 1);
}

// The shader for the geometry's buffers; false when it is not loaded.
bool use_shader(const t_3d_geometry_record& geometry, t_vertex_shader_id id)
{
    t_host_program* program = vertex_shaders[id];
    if (program == nullptr) {
        return false;
    }
    set_indices(geometry.index_buffer->buffer, 0);
    set_vertex_shader({program, get_vertex_class_layout(VERTEX_CLASS_LIT_SHADED)});
    set_stream_source(0, geometry.vertex_buffer->buffer, geometry.vertex_buffer->stride);
    return true;
}

// ---- Queueing

t_bin* take_bin(bool prelit)
{
    if (prelit) {
        return materials.prelit_bin_count < PRELIT_BIN_CAPACITY
                   ? &materials.prelit_bins[materials.prelit_bin_count++]
                   : nullptr;
    }
    return materials.lit_bin_count < LIT_BIN_CAPACITY ? &materials.lit_bins[materials.lit_bin_count++]
                                                      : nullptr;
}

void queue_batch(t_bin_table table, const t_3d_primitive_batch& batch, t_draw_record& record)
{
    const t_material material = decode_material_record(*record.database, batch, record.fade);
    uint32_t serials[3];
    for (int32_t i = 0; i < 3; ++i) {
        serials[i] = get_material_texture_serial(material.textures[i]);
    }
    t_bin** slot = &materials.tables[table][(serials[0] >> BIN_SHIFT) & BIN_MASK];
    t_bin* bin = *slot;
    while (bin != nullptr && (bin->serials[0] != serials[0] || bin->serials[1] != serials[1] ||
                              bin->serials[2] != serials[2])) {
        bin = bin->next;
    }
    if (materials.item_count >= QUEUE_ITEM_CAPACITY) {
        ++materials.dropped;
        return;
    }
    if (bin == nullptr) {
        bin = take_bin(table < TABLE_LIT_PLAIN);
        if (bin == nullptr) {
            ++materials.dropped;
            return;
        }
        *bin = {};
        for (int32_t i = 0; i < 3; ++i) {
            bin->serials[i] = serials[i];
            bin->textures[i] = material.textures[i];
        }
        bin->next = *slot;
        *slot = bin;
    }
    t_queue_item* item = &materials.items[materials.item_count++];
    *item = {&batch, &record, nullptr};
    if (bin->tail != nullptr) {
        bin->tail->next = item;
    } else {
        bin->head = item;
    }
    bin->tail = item;
    materials.table_used[table] = true;
}

void chain_record(t_draw_record*& chain, t_draw_record& record)
{
    if (!record.in_chain) {
        record.in_chain = true;
        record.next_extra = chain;
        chain = &record;
    }
}

template <typename t_draw> void for_each_item(t_bin_table table, t_draw draw)
{
    for (t_bin* const slot : materials.tables[table]) {
        for (const t_bin* bin = slot; bin != nullptr; bin = bin->next) {
            for (const t_queue_item* item = bin->head; item != nullptr; item = item->next) {
                draw(*item, bin->serials[0]);
            }
        }
    }
}

// ---- Draw routines

// Pre-lit: the vertex colour, the texture, a second texture blended by its alpha and the
// material colour as the stages' factor.
void draw_prelit_batch(const t_queue_item& item, uint32_t serial)
{
    const t_draw_record& record = *item.record;
    const t_3d_primitive_batch& batch = *item.batch;
    const t_material material = decode_material_record(*record.database, batch, record.fade);
    bind_geometry_buffers(*record.geometry);
    set_record_world(record);
    if (material.textures[0] != nullptr) {
        bind_texture(0, material.textures[0]);
        stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
        stage_alpha(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    } else {
        bind_texture(0, nullptr);
        stage_colour(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
        stage_alpha(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    }
    int32_t stage = 1;
    if ((material.flags & BATCH_FLAG_SECOND_TEXTURE) != 0 && material.textures[1] != nullptr &&
        usable_stages() > 1) {
        bind_texture(1, material.textures[1]);
        set_texture_stage_state_flushing(1, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
        stage_coordinates(1, 1);
        stage_colour(1, HOST_STAGE_BLEND_TEXTURE_ALPHA, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_CURRENT);
        stage_alpha(1, HOST_STAGE_SELECT_ARG1, HOST_ARGUMENT_CURRENT, HOST_ARGUMENT_CURRENT);
        stage = 2;
    }
    if (material.colour != OPAQUE_WHITE && stage < usable_stages()) {
        set_render_state_flushing(HOST_GPU_TEXTURE_FACTOR, material.colour);
        bind_texture(stage, nullptr);
        stage_colour(stage, HOST_STAGE_MODULATE, HOST_ARGUMENT_CURRENT, HOST_ARGUMENT_FACTOR);
        stage_alpha(stage, HOST_STAGE_MODULATE, HOST_ARGUMENT_CURRENT, HOST_ARGUMENT_FACTOR);
        ++stage;
    }
    stage_off(stage);
    draw_batch(record, batch, serial);
}

// The second texture alone, for devices with one stage.
void draw_prelit_second_texture(const t_queue_item& item, uint32_t serial)
{
    const t_draw_record& record = *item.record;
    const t_material material = decode_material_record(*record.database, *item.batch, record.fade);
    bind_geometry_buffers(*record.geometry);
    set_record_world(record);
    bind_texture(0, material.textures[1]);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
    stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_off(1);
    draw_batch(record, *item.batch, serial);
}

// The first half of a two-pass material: what lies behind keeps the track specular texture's
// alpha times (1 - the reflectivity).
void draw_two_pass_lit(const t_queue_item& item, uint32_t serial)
{
    const t_draw_record& record = *item.record;
    const t_material material = decode_material_record(*record.database, *item.batch, record.fade);
    bind_geometry_buffers_shaded(*record.geometry);
    set_record_world(record);
    const uint32_t kept = 255U - (material.second_colour >> 24);
    set_emissive_material((kept << 24) | 0x00FFFFFFU);
    draw_batch(record, *item.batch, serial);
}

// Fixed-function lighting; materials with a flag of own_colour_flags draw in their own colour.
void draw_lit_batch_as(const t_queue_item& item, uint32_t serial, uint8_t own_colour_flags)
{
    const t_draw_record& record = *item.record;
    const t_material material = decode_material_record(*record.database, *item.batch, record.fade);
    bind_geometry_buffers(*record.geometry);
    set_record_world(record);
    const bool own_colour = (material.flags & own_colour_flags) != 0;
    const uint32_t colour_argument = own_colour ? HOST_ARGUMENT_FACTOR : HOST_ARGUMENT_DIFFUSE;
    set_render_state_flushing(HOST_GPU_LIGHTING, own_colour ? 0 : 1);
    if (own_colour) {
        set_render_state_flushing(HOST_GPU_TEXTURE_FACTOR, material.colour);
    } else {
        apply_record_light(record);
        const bool specular = (material.flags & BATCH_FLAG_SPECULAR) != 0;
        set_render_state_flushing(HOST_GPU_SPECULAR, specular ? 1 : 0);
        set_material_colours(material.colour, specular ? material.specular_colour : 0);
    }
    bind_texture(0, material.textures[0]);
    const uint32_t operation = material.textures[0] != nullptr ? HOST_STAGE_MODULATE : HOST_STAGE_SELECT_ARG2;
    stage_colour(0, operation, HOST_ARGUMENT_TEXTURE, colour_argument);
    stage_alpha(0, operation, HOST_ARGUMENT_TEXTURE, colour_argument);
    stage_off(1);
    draw_batch(record, *item.batch, serial);
}

// Opaque: only luminous materials are unlit.
void draw_lit_batch(const t_queue_item& item, uint32_t serial)
{
    draw_lit_batch_as(item, serial, BATCH_FLAG_LUMINOUS);
}

t_vertex_shader_id shaded_shader(uint8_t flags)
{
    if ((flags & BATCH_FLAG_LUMINOUS) != 0) {
        return SHADER_LUMINOUS;
    }
    return (flags & BATCH_FLAG_SPECULAR) != 0 ? SHADER_BASESPEC : SHADER_BASE;
}

// The environment texture's weight in the four-stage path: the specular colour times the
// highlight's scale, so that dull materials show little of it.
uint32_t environment_weight(const t_material& material)
{
    if ((material.flags & BATCH_FLAG_SPECULAR) == 0) {
        return OPAQUE_BLACK;
    }
    const float scale =
        std::fmin(1.0f, static_cast<float>(material.specular_colour >> 24) * SPECULAR_SCALE_PER_POWER);
    uint32_t weight = OPAQUE_BLACK;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const float channel = static_cast<float>((material.specular_colour >> shift) & 0xFFU) * scale;
        weight |= static_cast<uint32_t>(static_cast<int32_t>(channel)) << shift;
    }
    return weight;
}

void set_shaded_stage_0(const t_material& material)
{
    bind_texture(0, material.textures[0]);
    const uint32_t operation = material.textures[0] != nullptr ? HOST_STAGE_MODULATE : HOST_STAGE_SELECT_ARG2;
    stage_colour(0, operation, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, operation, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
}

void draw_shaded_batch(const t_queue_item& item, uint32_t serial, bool four_stages)
{
    const t_draw_record& record = *item.record;
    const t_material material = decode_material_record(*record.database, *item.batch, record.fade);
    const t_vertex_shader_id shader = four_stages && (material.flags & BATCH_FLAG_LUMINOUS) == 0
                                          ? SHADER_BSPECENV
                                          : shaded_shader(material.flags);
    if (!use_shader(*record.geometry, shader)) {
        draw_lit_batch(item, serial);
        return;
    }
    set_geometry_constants(record);
    set_material_constants(record, material);
    upload_constants();
    set_shaded_stage_0(material);
    if (four_stages) {
        set_render_state_flushing(HOST_GPU_TEXTURE_FACTOR, environment_weight(material));
    }
    draw_batch(record, *item.batch, serial);
}

void draw_record_batches(t_draw_record& record, uint8_t wanted_flag, t_vertex_shader_id shader,
                         bool environment_stage)
{
    const t_3d_geometry_part& part = record.geometry->opaque;
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        if ((batch.flags & wanted_flag) == 0) {
            continue;
        }
        const t_material material = decode_material_record(*record.database, batch, record.fade);
        if (!use_shader(*record.geometry, shader)) {
            return;
        }
        set_geometry_constants(record);
        set_material_constants(record, material);
        upload_constants();
        if (environment_stage) {
            stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
            stage_alpha(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
        }
        set_record_world(record);
        draw_batch(record, batch, get_material_texture_serial(material.textures[0]));
    }
}

void draw_specular_record_shaded(t_draw_record& record)
{
    bind_texture(0, materials.environment_texture);
    set_clamped(0, true);
    stage_off(1);
    draw_record_batches(record, BATCH_FLAG_SPECULAR, SHADER_SPEC, true);
}

void draw_environment_record_2tex(t_draw_record& record)
{
    draw_record_batches(record, BATCH_FLAG_ENVIRONMENT, SHADER_ENVMAP, false);
}

void draw_environment_record_single(t_draw_record& record, const t_screen* target, t_vertex_shader_id shader)
{
    bind_texture(0, target);
    set_clamped(0, true);
    stage_off(1);
    draw_record_batches(record, BATCH_FLAG_ENVIRONMENT, shader, true);
}

// The pre-lit specular pass: the specular texture added where the picture's alpha allows.
void draw_specular_record(t_draw_record& record)
{
    const t_3d_geometry_part& part = record.geometry->opaque;
    bind_geometry_buffers(*record.geometry);
    set_record_world(record);
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        if ((batch.flags & BATCH_FLAG_SPECULAR) == 0 || (batch.flags & BATCH_FLAG_ENVIRONMENT) != 0) {
            continue;
        }
        set_emissive_material(batch.specular_colour | OPAQUE_BLACK);
        draw_batch(record, batch, get_material_texture_serial(materials.track_specular_object));
    }
}

// ---- Passes

void prelit_pass_two_pass()
{
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    set_blending(true, HOST_BLEND_ZERO, HOST_BLEND_SOURCE_ALPHA);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_NORMALISE_NORMALS, 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_LIGHTING, 1);
    bind_texture(0, materials.track_specular_material);
    stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    set_clamped(0, false);
    set_linear_without_mipmaps(0);
    stage_off(1);
    for_each_item(TABLE_TWO_PASS, draw_two_pass_lit);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_SPECULAR);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_DIFFUSE);
    set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COORDINATE_TRANSFORM, HOST_TRANSFORM_OFF);
    stage_coordinates(0, 0);
    for_each_item(TABLE_TWO_PASS, draw_prelit_batch);
}

void prelit_pass_specular()
{
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_LIGHTING, 1);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
    stage_coordinates(0, 0);
    set_blending(true, HOST_BLEND_DESTINATION_ALPHA, HOST_BLEND_ONE);
    bind_texture(0, materials.track_specular_object);
    set_clamped(0, false);
    stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_off(1);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, ALPHA_REFERENCE);
    for (t_draw_record* record = materials.specular_chain; record != nullptr; record = record->next_extra) {
        draw_specular_record(*record);
    }
    materials.specular_chain = nullptr;
}

}  // namespace

// ---- Interface

t_material decode_material_record(const t_3d_object_database& database, const t_3d_primitive_batch& batch,
                                  float fade)
{
    t_material material{};
    material.flags = batch.flags;
    material.specular_colour = batch.specular_colour;
    material.second_colour = batch.second_colour;
    const bool fades = (batch.flags & BATCH_FLAG_FADE) != 0;
    if (has_3d_batch_colour_word(batch.flags, batch.texture_index)) {
        material.colour = batch.colour;
        if (fades) {
            uint32_t out = batch.colour & 0xFF000000U;
            for (int32_t shift = 0; shift <= 16; shift += 8) {
                const float channel = static_cast<float>((batch.colour >> shift) & 0xFFU) * fade;
                out |= static_cast<uint32_t>(static_cast<int32_t>(std::lround(channel)) & 0xFF) << shift;
            }
            material.colour = out;
        }
    } else if (fades) {
        const uint32_t grey = static_cast<uint32_t>(static_cast<int32_t>(std::lround(fade * 255.0f)) & 0xFF);
        material.colour = OPAQUE_BLACK | grey << 16 | grey << 8 | grey;
    } else {
        material.colour = OPAQUE_WHITE;
    }
    const t_3d_texture_table& textures = database.textures;
    const uint16_t indexes[3] = {
        batch.texture_index,
        (batch.flags & BATCH_FLAG_SECOND_TEXTURE) != 0 ? batch.second_texture_index : BATCH_UNTEXTURED,
        (batch.flags & BATCH_FLAG_THIRD_TEXTURE) != 0 ? batch.third_texture_index : BATCH_UNTEXTURED};
    for (int32_t i = 0; i < 3; ++i) {
        const bool known =
            indexes[i] != BATCH_UNTEXTURED && indexes[i] < textures.count && textures.handles != nullptr;
        material.textures[i] = known ? textures.handles[indexes[i]] : nullptr;
    }
    return material;
}

uint32_t get_material_texture_serial(const t_screen* texture)
{
    return texture != nullptr ? texture->serial : 0;
}

void clear_material_queues()
{
    materials.record_count = 0;
    materials.prelit_bin_count = 0;
    materials.lit_bin_count = 0;
    materials.item_count = 0;
    materials.receiver_count = 0;
    materials.receiver_head = nullptr;
    materials.receiver_tail = nullptr;
    materials.specular_chain = nullptr;
    materials.extra_chain = nullptr;
    for (auto& table : materials.tables) {
        for (t_bin*& slot : table) {
            slot = nullptr;
        }
    }
    for (bool& used : materials.table_used) {
        used = false;
    }
}

t_draw_record* allocate_draw_record(t_3d_object_database& database, const t_3d_geometry_record& geometry,
                                    int32_t needs_clipping)
{
    if (materials.record_count >= DRAW_RECORD_CAPACITY) {
        ++materials.dropped;
        return nullptr;
    }
    t_draw_record* record = &materials.records[materials.record_count++];
    *record = {};
    record->database = &database;
    record->geometry = &geometry;
    record->needs_clipping = needs_clipping;
    record->fade = 1.0f;
    return record;
}

void queue_geometry_batches(const t_3d_geometry_record& geometry, t_draw_record& record)
{
    if ((geometry.flags & GEOMETRY_FLAG_PRELIT) != 0) {
        const bool specular_capable = graphics_state.caps.render_target_32_bit != 0;
        for (int32_t b = 0; b < geometry.opaque.batch_count; ++b) {
            const t_3d_primitive_batch& batch = geometry.opaque.batches[b];
            t_bin_table table = TABLE_PRELIT_SINGLE;
            if ((batch.flags & BATCH_FLAG_ENVIRONMENT) != 0) {
                table = TABLE_TWO_PASS;
            } else if ((batch.flags & BATCH_FLAG_SECOND_TEXTURE) != 0) {
                table = TABLE_PRELIT_DUAL;
            }
            queue_batch(table, batch, record);
            if ((batch.flags & BATCH_FLAG_SPECULAR) != 0 && (batch.flags & BATCH_FLAG_ENVIRONMENT) == 0 &&
                specular_capable) {
                chain_record(materials.specular_chain, record);
            }
        }
        for (int32_t b = 0; b < geometry.translucent.batch_count; ++b) {
            queue_batch(TABLE_PRELIT_TRANSLUCENT, geometry.translucent.batches[b], record);
        }
        return;
    }
    if (const t_3d_light_set* light = get_current_3d_light()) {
        record.light = *light;
        record.lit = true;
    }
    const bool shaded = !is_geometry_plain(geometry);
    for (int32_t b = 0; b < geometry.opaque.batch_count; ++b) {
        const t_3d_primitive_batch& batch = geometry.opaque.batches[b];
        queue_batch(shaded ? TABLE_LIT_SHADED : TABLE_LIT_PLAIN, batch, record);
        if (shaded && (batch.flags & BATCH_FLAG_SPECULAR) != 0) {
            record.specular_pass = 1;
            chain_record(materials.extra_chain, record);
        }
        if (shaded && (batch.flags & BATCH_FLAG_ENVIRONMENT) != 0 && get_3d_effect_option_first() != 0) {
            record.environment_pass = 1;
            chain_record(materials.extra_chain, record);
        }
    }
}

void queue_projection_receiver(t_draw_record& record, const t_texture_projection* projections)
{
    if (materials.receiver_count >= PROJECTION_RECEIVER_CAPACITY) {
        ++materials.dropped;
        return;
    }
    t_receiver* receiver = &materials.receivers[materials.receiver_count++];
    *receiver = {&record, projections, nullptr};
    if (materials.receiver_tail != nullptr) {
        materials.receiver_tail->next = receiver;
    } else {
        materials.receiver_head = receiver;
    }
    materials.receiver_tail = receiver;
}

bool find_projection_square(const t_3d_geometry_record& geometry, const t_matrix& world,
                            const t_texture_projection& projection, t_projection_square& square)
{
    t_viewport_extent extent{};
    if (get_current_camera() == nullptr || !get_viewport_extent(extent)) {
        return false;
    }
    // World to texture: (s, t, q), the texture's square where 0 <= s / q, t / q <= 1 and q > 0.
    t_matrix to_texture{};
    multiply_matrices(to_texture, projection.world_to_projector, projection.projector_to_texture);
    float q_low = INFINITY;
    float q_high = -INFINITY;
    const t_3d_bounding_box& box = geometry.box;
    for (int32_t corner = 0; corner < PROJECTION_BOX_CORNERS; ++corner) {
        const t_vector4 local{(corner & 1) != 0 ? box.max_x : box.min_x,
                              (corner & 2) != 0 ? box.max_y : box.min_y,
                              (corner & 4) != 0 ? box.max_z : box.min_z, 1.0f};
        t_vector4 placed{};
        transform_vector4(placed, world, local);
        t_vector4 texture{};
        transform_vector4(texture, to_texture, {placed.x, placed.y, placed.z, 1.0f});
        q_low = std::fmin(q_low, texture.z);
        q_high = std::fmax(q_high, texture.z);
    }
    // The square lies on either side of the projector's plane (s / q and t / q keep their value
    // when q changes sign): a receiver reaching that plane is unbounded.
    const bool before = q_low > PROJECTION_NEAREST_DEPTH;
    const bool behind = q_high < -PROJECTION_NEAREST_DEPTH;
    if (!(before || behind) || !std::isfinite(q_low) || !std::isfinite(q_high)) {
        return false;
    }
    const float a00 = matrix_element(to_texture, 0, 0);
    const float a01 = matrix_element(to_texture, 0, 1);
    const float a02 = matrix_element(to_texture, 0, 2);
    const float a10 = matrix_element(to_texture, 1, 0);
    const float a11 = matrix_element(to_texture, 1, 1);
    const float a12 = matrix_element(to_texture, 1, 2);
    const float a20 = matrix_element(to_texture, 2, 0);
    const float a21 = matrix_element(to_texture, 2, 1);
    const float a22 = matrix_element(to_texture, 2, 2);
    const float determinant =
        a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
    if (!(std::fabs(determinant) > PROJECTION_SINGULAR)) {
        return false;
    }
    t_matrix inverse{};
    invert_matrix_3x3(inverse, to_texture);
    // The square's corners at the receiver's nearest and farthest depth bound the slab of the
    // projector's pyramid that can meet it.
    std::array<t_vector4, PROJECTION_BOX_CORNERS> corners{};
    for (int32_t corner = 0; corner < PROJECTION_BOX_CORNERS; ++corner) {
        const float q = (corner & 4) != 0 ? q_high : q_low;
        const float s = (corner & 1) != 0 ? q : 0.0f;
        const float t = (corner & 2) != 0 ? q : 0.0f;
        const t_vector4 wanted{s - matrix_element(to_texture, 3, 0), t - matrix_element(to_texture, 3, 1),
                               q - matrix_element(to_texture, 3, 2), 0.0f};
        t_vector4 point{};
        transform_vector4(point, inverse, wanted);
        transform_point_to_camera_space({point.x, point.y, point.z},
                                        corners[static_cast<std::size_t>(corner)]);
    }
    // What of the slab lies before the near plane: its corners there, and where its edges cross.
    float x0 = INFINITY;
    float y0 = INFINITY;
    float x1 = -INFINITY;
    float y1 = -INFINITY;
    const float near = extent.near_clip;
    const auto include = [&](const t_vector4& camera) {
        const t_screen_point screen = project_camera_point(camera, extent);
        x0 = std::fmin(x0, screen.x);
        y0 = std::fmin(y0, screen.y);
        x1 = std::fmax(x1, screen.x);
        y1 = std::fmax(y1, screen.y);
    };
    for (int32_t corner = 0; corner < PROJECTION_BOX_CORNERS; ++corner) {
        const t_vector4& a = corners[static_cast<std::size_t>(corner)];
        if (a.z >= near) {
            include(a);
        }
        for (int32_t axis_bit : {1, 2, 4}) {
            if ((corner & axis_bit) != 0) {
                continue;
            }
            const t_vector4& b = corners[static_cast<std::size_t>(corner | axis_bit)];
            if ((a.z < near) != (b.z < near)) {
                const float f = (near - a.z) / (b.z - a.z);
                include({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, near, 0.0f});
            }
        }
    }
    if (!(x0 <= x1) || !(y0 <= y1)) {
        // Wholly behind the camera: nothing of it shows.
        square = {};
        return true;
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        return false;
    }
    // A pixel of margin for the rasteriser's rounding, then within the viewport.
    const float left = extent.left;
    const float top = extent.top;
    const float right = extent.left + 2.0f * extent.half_width;
    const float bottom = extent.top + 2.0f * extent.half_height;
    square.x0 = static_cast<int32_t>(std::floor(std::fmax(x0 - 1.0f, left)));
    square.y0 = static_cast<int32_t>(std::floor(std::fmax(y0 - 1.0f, top)));
    square.x1 = static_cast<int32_t>(std::ceil(std::fmin(x1 + 1.0f, right)));
    square.y1 = static_cast<int32_t>(std::ceil(std::fmin(y1 + 1.0f, bottom)));
    square.x1 = std::max(square.x1, square.x0);
    square.y1 = std::max(square.y1, square.y0);
    return true;
}

void flush_prelit_materials()
{
    if (materials.table_used[TABLE_TWO_PASS]) {
        prelit_pass_two_pass();
    }
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    set_blending(false, 0, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, ALPHA_REFERENCE);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_NORMALISE_NORMALS, 0);
    stage_coordinates(0, 0);
    for_each_item(TABLE_PRELIT_SINGLE, draw_prelit_batch);
    for_each_item(TABLE_PRELIT_DUAL, draw_prelit_batch);
    if (materials.table_used[TABLE_PRELIT_DUAL] && usable_stages() <= 1) {
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
        set_blending(true, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_INVERSE_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
        stage_coordinates(0, 1);
        for_each_item(TABLE_PRELIT_DUAL, draw_prelit_second_texture);
        stage_coordinates(0, 0);
    }
    if (materials.table_used[TABLE_PRELIT_TRANSLUCENT]) {
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
        set_blending(true, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_INVERSE_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
        for_each_item(TABLE_PRELIT_TRANSLUCENT, draw_prelit_batch);
    }
    if (materials.specular_chain != nullptr && graphics_state.caps.render_target_32_bit != 0 &&
        materials.specular_switch != 0 && materials.track_specular_object != nullptr) {
        prelit_pass_specular();
    }
    materials.specular_chain = nullptr;
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    set_blending(false, 0, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
}

namespace {

// A projection's texture reaches only the receiver's pixels within its square, and draws there
// only; bounding them in a rectangle spares the rasteriser the rest of a large receiver, drawn
// once for every projection thrown on it. False when no pixel of it shows.
bool keep_projection_to_its_square(const t_draw_record& record, const t_texture_projection& projection)
{
    t_projection_square square{};
    if (!find_projection_square(*record.geometry, record.world, projection, square)) {
        host_gpu_clear_draw_scissor();
        return true;
    }
    if (square.x1 <= square.x0 || square.y1 <= square.y0) {
        return false;
    }
    host_gpu_set_draw_scissor(square.x0, square.y0, square.x1 - square.x0, square.y1 - square.y0);
    return true;
}

}  // namespace

void flush_projected_textures()
{
    if (materials.receiver_head == nullptr) {
        return;
    }
    // The projected texture times the receiver's vertex colour (white for lit geometry): its
    // light falls on the track as the track is lit.
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_BLEND, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, PROJECTION_ALPHA_REFERENCE);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
    set_render_state_flushing(HOST_GPU_DIFFUSE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_AMBIENT_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_SPECULAR_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
    stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    // The projection's own alpha (a shadow's darkness) scales the texture's.
    stage_alpha(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_FACTOR);
    stage_off(1);
    stage_coordinates(0, HOST_COORDINATES_CAMERA_POSITION);
    set_texture_stage_state_flushing(0, HOST_STAGE_COORDINATE_TRANSFORM,
                                     HOST_TRANSFORM_COUNT_3 | HOST_TRANSFORM_PROJECTED);
    // Camera space back to the world: the camera's axes and position.
    t_matrix camera_to_world{};
    set_identity_matrix(camera_to_world);
    if (const t_matrix* camera = get_current_camera()) {
        camera_to_world = *camera;
        matrix_element(camera_to_world, 0, 3) = 0.0f;
        matrix_element(camera_to_world, 1, 3) = 0.0f;
        matrix_element(camera_to_world, 2, 3) = 0.0f;
        matrix_element(camera_to_world, 3, 3) = 1.0f;
    }
    for (const t_receiver* receiver = materials.receiver_head; receiver != nullptr;
         receiver = receiver->next) {
        t_draw_record& record = *receiver->record;
        const t_3d_geometry_record& geometry = *record.geometry;
        bind_geometry_buffers(geometry);
        set_record_world(record);
        for (const t_texture_projection* p = receiver->projections; p != nullptr; p = p->next) {
            // A shadow darkens what it falls on: only additive projections add.
            if (p->additive != 0) {
                set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
            } else {
                set_blending(true, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_INVERSE_SOURCE_ALPHA);
            }
            t_matrix through{};
            multiply_matrices(through, camera_to_world, p->world_to_projector);
            t_matrix texture_matrix{};
            multiply_matrices(texture_matrix, through, p->projector_to_texture);
            set_transform(TRANSFORM_TEXTURE_0, texture_matrix);
            set_render_state_flushing(HOST_GPU_TEXTURE_FACTOR, p->colour);
            bind_texture(0, p->texture);
            set_clamped(0, true);
            set_linear_without_mipmaps(0);
            if (!keep_projection_to_its_square(record, *p)) {
                continue;
            }
            for (int32_t b = 0; b < geometry.opaque.batch_count; ++b) {
                draw_batch(record, geometry.opaque.batches[b], get_material_texture_serial(p->texture));
            }
        }
    }
    host_gpu_clear_draw_scissor();
    stage_coordinates(0, 0);
    set_texture_stage_state_flushing(0, HOST_STAGE_COORDINATE_TRANSFORM, HOST_TRANSFORM_OFF);
    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, ALPHA_REFERENCE);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    materials.receiver_head = nullptr;
    materials.receiver_tail = nullptr;
}

void flush_lit_materials()
{
    if (!materials.table_used[TABLE_LIT_PLAIN] && !materials.table_used[TABLE_LIT_SHADED]) {
        return;
    }
    const t_screen* rear = get_current_effect_target_a();
    const t_screen* front = get_current_effect_target_b();
    const t_screen* environment = materials.environment_texture;
    if (materials.table_used[TABLE_LIT_PLAIN]) {
        set_render_state_flushing(HOST_GPU_LIGHTING, 1);
        set_render_state_flushing(HOST_GPU_NORMALISE_NORMALS, 0);
        set_blending(false, 0, 0);
        set_render_state_flushing(HOST_GPU_FOG_MODE, HOST_FOG_LINEAR);
        set_render_state_flushing(HOST_GPU_EMISSIVE_SOURCE, HOST_COLOUR_SOURCE_MATERIAL);
        stage_off(1);
        for_each_item(TABLE_LIT_PLAIN, draw_lit_batch);
        set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    }
    if (!materials.table_used[TABLE_LIT_SHADED]) {
        return;
    }
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_blending(false, 0, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, ALPHA_REFERENCE);
    const bool four = usable_stages() >= 4 && graphics_state.caps.multiply_add != 0 &&
                      environment != nullptr && rear != nullptr && front != nullptr;
    if (four) {
        const t_screen* textures[3] = {environment, rear, front};
        const uint32_t arguments[3] = {HOST_ARGUMENT_FACTOR,
                                       HOST_ARGUMENT_SPECULAR | HOST_ARGUMENT_ALPHA_REPLICATE,
                                       HOST_ARGUMENT_SPECULAR};
        for (int32_t stage = 1; stage <= 3; ++stage) {
            bind_texture(stage, textures[stage - 1]);
            set_clamped(stage, stage > 1);
            stage_coordinates(stage, static_cast<uint32_t>(stage));
            stage_multiply_add(stage, arguments[stage - 1]);
        }
        for_each_item(TABLE_LIT_SHADED, [](const t_queue_item& item, uint32_t serial) {
            draw_shaded_batch(item, serial, true);
        });
        stage_off(1);
        materials.extra_chain = nullptr;
        return;
    }
    const bool second_stage = usable_stages() >= 2 && graphics_state.caps.multiply_add != 0;
    if (second_stage && environment != nullptr) {
        bind_texture(1, environment);
        set_clamped(1, true);
        stage_coordinates(1, 1);
        stage_multiply_add(1, HOST_ARGUMENT_SPECULAR);
        stage_off(2);
    } else {
        stage_off(1);
    }
    for_each_item(TABLE_LIT_SHADED,
                  [](const t_queue_item& item, uint32_t serial) { draw_shaded_batch(item, serial, false); });
    stage_off(1);
    if (materials.extra_chain != nullptr) {
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
        set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
        set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
        if (environment != nullptr && !second_stage) {
            for (t_draw_record* r = materials.extra_chain; r != nullptr; r = r->next_extra) {
                if (r->specular_pass != 0) {
                    draw_specular_record_shaded(*r);
                }
            }
        }
        if (rear != nullptr && front != nullptr) {
            for (t_draw_record* r = materials.extra_chain; r != nullptr; r = r->next_extra) {
                if (r->environment_pass == 0) {
                    continue;
                }
                if (second_stage) {
                    bind_texture(0, rear);
                    set_clamped(0, true);
                    stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE,
                                 HOST_ARGUMENT_DIFFUSE | HOST_ARGUMENT_ALPHA_REPLICATE);
                    stage_alpha(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
                    bind_texture(1, front);
                    set_clamped(1, true);
                    stage_coordinates(1, 1);
                    stage_multiply_add(1, HOST_ARGUMENT_DIFFUSE);
                    stage_off(2);
                    draw_environment_record_2tex(*r);
                    stage_off(1);
                } else {
                    draw_environment_record_single(*r, rear, SHADER_ENVREAR);
                    draw_environment_record_single(*r, front, SHADER_ENVFRONT);
                }
            }
        }
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
        set_blending(false, 0, 0);
        set_render_state_flushing(HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
        materials.extra_chain = nullptr;
    }
}

void flush_material_queues()
{
    flush_prelit_materials();
    flush_projected_textures();
    flush_lit_materials();
    // The next geometry binds what it needs: the fixed-function pipeline again.
    set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
}

// ---- Translucent groups

namespace {

void set_translucent_blending(uint8_t flags)
{
    if ((flags & BATCH_FLAG_FADE) != 0) {
        set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
    } else {
        set_blending(true, HOST_BLEND_SOURCE_ALPHA, HOST_BLEND_INVERSE_SOURCE_ALPHA);
    }
}

void draw_translucent_plain(t_draw_record& record)
{
    const t_3d_geometry_part& part = record.geometry->translucent;
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        const t_queue_item item{&batch, &record, nullptr};
        set_translucent_blending(batch.flags);
        const t_material material = decode_material_record(*record.database, batch, record.fade);
        draw_lit_batch_as(item, get_material_texture_serial(material.textures[0]),
                          BATCH_FLAG_FADE | BATCH_FLAG_LUMINOUS);
    }
}

void draw_translucent_shaded(t_draw_record& record)
{
    const t_3d_geometry_record& geometry = *record.geometry;
    const t_3d_geometry_part& part = geometry.translucent;
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    stage_off(1);
    for (int32_t b = 0; b < part.batch_count; ++b) {
        const t_3d_primitive_batch& batch = part.batches[b];
        const t_material material = decode_material_record(*record.database, batch, record.fade);
        set_translucent_blending(batch.flags);
        if (!use_shader(geometry, is_luminous(batch.flags) ? SHADER_LUMINOUS : SHADER_BASE)) {
            const t_queue_item item{&batch, &record, nullptr};
            draw_lit_batch_as(item, get_material_texture_serial(material.textures[0]),
                              BATCH_FLAG_FADE | BATCH_FLAG_LUMINOUS);
            continue;
        }
        set_geometry_constants(record);
        set_material_constants(record, material);
        upload_constants();
        set_shaded_stage_0(material);
        draw_batch(record, batch, get_material_texture_serial(material.textures[0]));
    }
    const t_screen* environment = materials.environment_texture;
    if ((geometry.flags & GEOMETRY_FLAG_SPECULAR) != 0 && environment != nullptr) {
        set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
        bind_texture(0, environment);
        set_clamped(0, true);
        for (int32_t b = 0; b < part.batch_count; ++b) {
            const t_3d_primitive_batch& batch = part.batches[b];
            if ((batch.flags & BATCH_FLAG_SPECULAR) == 0 || !use_shader(geometry, SHADER_SPEC)) {
                continue;
            }
            set_geometry_constants(record);
            set_material_constants(record, decode_material_record(*record.database, batch, record.fade));
            upload_constants();
            stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
            draw_batch(record, batch, get_material_texture_serial(environment));
        }
    }
    const t_screen* rear = get_current_effect_target_a();
    const t_screen* front = get_current_effect_target_b();
    if ((geometry.flags & GEOMETRY_FLAG_REFLECTIVE) != 0 && rear != nullptr && front != nullptr &&
        usable_stages() >= 2) {
        set_blending(true, HOST_BLEND_ONE, HOST_BLEND_ONE);
        bind_texture(0, rear);
        set_clamped(0, true);
        stage_colour(0, HOST_STAGE_MODULATE, HOST_ARGUMENT_TEXTURE,
                     HOST_ARGUMENT_DIFFUSE | HOST_ARGUMENT_ALPHA_REPLICATE);
        bind_texture(1, front);
        set_clamped(1, true);
        stage_coordinates(1, 1);
        stage_multiply_add(1, HOST_ARGUMENT_DIFFUSE);
        stage_off(2);
        for (int32_t b = 0; b < part.batch_count; ++b) {
            const t_3d_primitive_batch& batch = part.batches[b];
            if ((batch.flags & BATCH_FLAG_ENVIRONMENT) == 0 || !use_shader(geometry, SHADER_ENVMAP)) {
                continue;
            }
            set_geometry_constants(record);
            set_material_constants(record, decode_material_record(*record.database, batch, record.fade));
            upload_constants();
            draw_batch(record, batch, get_material_texture_serial(rear));
        }
        stage_off(1);
    }
}

}  // namespace

void draw_translucent_group_chain(const t_render_list_entry& entry)
{
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_BLEND, 1);
    set_render_state_flushing(HOST_GPU_CLIPPING, 0);
    const t_3d_light_set* scene_light = get_current_3d_light();
    const t_3d_light_set saved = scene_light != nullptr ? *scene_light : t_3d_light_set{};
    if (entry.light != nullptr) {
        set_current_3d_light(*entry.light);
    }
    for (const t_translucent_group* group = entry.groups; group != nullptr; group = group->next) {
        const t_3d_geometry_record* geometry = get_3d_geometry_record(group->geometry_id);
        if (geometry == nullptr || geometry->vertex_buffer == nullptr) {
            continue;
        }
        t_draw_record record{};
        record.database = get_3d_object_database(group->geometry_id);
        record.geometry = geometry;
        record.world = group->world;
        record.to_camera = get_3d_geometry_camera_transform(group->world, record.relative_position);
        record.needs_clipping = (group->flags & TRANSLUCENT_GROUP_NEEDS_CLIPPING) != 0 ? 1 : 0;
        record.fade = group->fade;
        if (const t_3d_light_set* light = get_current_3d_light()) {
            record.light = *light;
            record.lit = true;
        }
        if (is_geometry_plain(*geometry)) {
            draw_translucent_plain(record);
        } else {
            draw_translucent_shaded(record);
        }
    }
    if (entry.light != nullptr) {
        if (scene_light != nullptr) {
            set_current_3d_light(saved);
        } else {
            clear_current_3d_light();
        }
    }
    set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
}

// ---- Textures and switches

void set_environment_texture(t_screen* texture)
{
    if (texture != nullptr) {
        texture->flags = static_cast<uint16_t>((texture->flags | (0x38U << 8)) & ~(0x40U << 8));
    }
    materials.environment_texture = texture;
}

void set_environment_texture_b(t_screen* texture)
{
    if (texture == nullptr) {
        return;
    }
    const uint16_t low = static_cast<uint16_t>(texture->flags & 0xFFU);
    const uint16_t high = static_cast<uint16_t>(((texture->flags >> 8) & 0x85U) | 0x3AU);
    texture->flags = static_cast<uint16_t>(low | high << 8);
    materials.environment_texture = texture;
}

const t_screen* get_environment_texture()
{
    return materials.environment_texture;
}

void set_track_specular_material(t_screen* texture)
{
    if (texture != nullptr) {
        const uint16_t low = static_cast<uint16_t>(texture->flags & 0xFFU);
        const uint16_t high = static_cast<uint16_t>(((texture->flags >> 8) & 0x85U) | 0x60U);
        texture->flags = static_cast<uint16_t>(low | high << 8);
    }
    materials.track_specular_material = texture;
}

void set_track_specular_object(t_screen* texture)
{
    materials.track_specular_object = texture;
}

void set_specular_switch(int32_t on)
{
    materials.specular_switch = on;
}

// ---- Effect states and silhouettes

void set_effect_state_a()
{
    set_vertex_shader_constants(0, SHADER_REGISTER_SPECULAR + 1);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_blend_mode(1, 0, 1, 0);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_linear_without_mipmaps(0);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_ALL);
}

void set_effect_colour_write_rgb()
{
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_RGB);
}

namespace {

// An orthographic projection along the light onto a square of the object's size: c3-c6.
void set_silhouette_projection(const t_vector3& direction, float radius)
{
    t_vector3 forward = direction;
    normalise_vector_safe(forward);
    t_vector3 reference =
        std::fabs(forward.y) < 0.9f ? t_vector3{0.0f, 1.0f, 0.0f} : t_vector3{1.0f, 0.0f, 0.0f};
    t_vector3 side{};
    cross_product(side, reference, forward);
    normalise_vector_safe(side);
    t_vector3 up{};
    cross_product(up, forward, side);
    const float k = radius > 0.0f ? 1.0f / radius : 1.0f;
    set_register(SHADER_REGISTER_CLIP_MATRIX + 0, side.x * k, side.y * k, side.z * k, 0.0f);
    set_register(SHADER_REGISTER_CLIP_MATRIX + 1, up.x * k, up.y * k, up.z * k, 0.0f);
    set_register(SHADER_REGISTER_CLIP_MATRIX + 2, 0.0f, 0.0f, 0.0f, 0.5f);
    set_register(SHADER_REGISTER_CLIP_MATRIX + 3, 0.0f, 0.0f, 0.0f, 1.0f);
}

// E drawn into D at half size; the half-texel offset makes each pixel the mean of four.
void reduce_silhouette(const t_screen& source, const t_screen& target)
{
    struct t_quad_vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        uint32_t specular;
        float u, v;
    };
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    const float du = 0.5f / static_cast<float>(source.width);
    const float dv = 0.5f / static_cast<float>(source.height);
    const t_quad_vertex quad[SILHOUETTE_CORNERS] = {
        {-0.5f, -0.5f, 0.5f, 1.0f, OPAQUE_WHITE, OPAQUE_BLACK, du, dv},
        {w - 0.5f, -0.5f, 0.5f, 1.0f, OPAQUE_WHITE, OPAQUE_BLACK, 1.0f + du, dv},
        {-0.5f, h - 0.5f, 0.5f, 1.0f, OPAQUE_WHITE, OPAQUE_BLACK, du, 1.0f + dv},
        {w - 0.5f, h - 0.5f, 0.5f, 1.0f, OPAQUE_WHITE, OPAQUE_BLACK, 1.0f + du, 1.0f + dv},
    };
    t_host_buffer* buffer = create_vertex_buffer(sizeof quad, BUFFER_USAGE_DYNAMIC);
    std::memcpy(lock_vertex_buffer(buffer, 0, sizeof quad, 1), quad, sizeof quad);
    unlock_vertex_buffer(buffer);
    set_vertex_shader(VERTEX_FORMAT_SCREEN);
    set_stream_source(0, buffer, sizeof(t_quad_vertex));
    bind_texture(0, &source);
    set_clamped(0, true);
    set_linear_without_mipmaps(0);
    stage_colour(0, HOST_STAGE_SELECT_ARG1, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, HOST_STAGE_SELECT_ARG1, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_off(1);
    draw_primitive(HOST_PRIMITIVE_TRIANGLE_STRIP, 0, 2);
    set_stream_source(0, nullptr, 0);
    release_vertex_buffer(buffer);
    set_raw_texture_flushing(0, nullptr);
}

}  // namespace

void render_object_silhouette_texture(t_3d_object& instance, int32_t target_index,
                                      const t_vector3& light_direction)
{
    t_screen* large = get_effect_target_e(target_index);
    t_screen* small = get_effect_target_d(target_index);
    if (large == nullptr || small == nullptr || vertex_shaders[SHADER_SHADOW] == nullptr ||
        device_usable == 0) {
        return;
    }
    const t_3d_object_record& object = *get_3d_object_record(instance.object_id);
    t_matrix inverse{};
    invert_matrix_3x3(inverse, instance.matrix);
    t_vector3 object_light{};
    rotate_vector(object_light, inverse, light_direction);
    set_register(SHADER_REGISTER_EYE, object_light.x, object_light.y, object_light.z, 0.0f);
    set_register(SHADER_REGISTER_DIFFUSE, 1.0f, 0.0f, 0.0f, 1.0f);
    t_screen* previous = get_render_target_screen();
    // The silhouette's alpha is what the track's projection blends by: write it too.
    const uint32_t colour_write = get_cached_render_state(HOST_GPU_COLOUR_WRITE);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_ALL);
    set_render_target(large);
    host_gpu_set_viewport(0, 0, large->width, large->height, 0.0f, 1.0f);
    host_gpu_clear(HOST_CLEAR_COLOUR, OPAQUE_BLACK, 1.0f);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state_flushing(HOST_GPU_DEPTH_TEST, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_FOG, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 0);
    stage_colour(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_alpha(0, HOST_STAGE_SELECT_ARG2, HOST_ARGUMENT_TEXTURE, HOST_ARGUMENT_DIFFUSE);
    stage_off(1);
    for_each_3d_object_geometry(instance, 0, [&](t_3d_object_id id, const t_matrix& placement) {
        const t_3d_geometry_record* geometry = get_3d_geometry_record(id);
        if (geometry == nullptr || geometry->vertex_buffer == nullptr) {
            return;
        }
        // The part's placement in the object, then the projection along the light.
        set_silhouette_projection(object_light, object.size);
        // The projection's rows act on object-space positions: fold the placement in.
        float columns[4][4];
        std::memcpy(columns, vertex_shader_constants[SHADER_REGISTER_CLIP_MATRIX], sizeof columns);
        t_matrix projection{};
        for (int32_t c = 0; c < 4; ++c) {
            for (int32_t r = 0; r < 4; ++r) {
                matrix_element(projection, r, c) = columns[c][r];
            }
        }
        t_matrix folded{};
        multiply_matrices(folded, placement, projection);
        for (int32_t c = 0; c < 4; ++c) {
            set_register(SHADER_REGISTER_CLIP_MATRIX + c, matrix_element(folded, 0, c),
                         matrix_element(folded, 1, c), matrix_element(folded, 2, c),
                         matrix_element(folded, 3, c));
        }
        upload_constants();
        set_indices(geometry->index_buffer->buffer, 0);
        set_vertex_shader({vertex_shaders[SHADER_SHADOW],
                           get_vertex_class_layout(
                               static_cast<t_vertex_buffer_class>(geometry->vertex_buffer->vertex_class))});
        set_stream_source(0, geometry->vertex_buffer->buffer, geometry->vertex_buffer->stride);
        for (const t_3d_geometry_part* part : {&geometry->opaque, &geometry->translucent}) {
            for (int32_t b = 0; b < part->batch_count; ++b) {
                const t_3d_primitive_batch& batch = part->batches[b];
                draw_effect_triangles(batch.first_vertex, batch.vertex_count, batch.first_index,
                                      batch.index_count);
            }
        }
    });
    set_render_target(small);
    const bool viewport_ok = small->width > 0 && small->height > 0;
    if (!viewport_ok) {
        fatal_error("Unable to set viewport: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    host_gpu_set_viewport(0, 0, small->width, small->height, 0.0f, 1.0f);
    reduce_silhouette(*large, *small);
    set_render_target(previous);
    host_gpu_set_viewport(0, 0, display_width, display_height, 0.0f, 1.0f);
    set_render_state_flushing(HOST_GPU_DEPTH_TEST, 1);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 1);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, colour_write);
    set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
}

t_material_statistics get_material_statistics()
{
    return {materials.record_count, materials.prelit_bin_count + materials.lit_bin_count,
            materials.item_count, materials.dropped, materials.batches_drawn};
}

void reset_material_statistics()
{
    materials.dropped = 0;
    materials.batches_drawn = 0;
    materials.draw_order_count = 0;
}

int32_t get_material_draw_order(uint32_t* serials, int32_t capacity)
{
    const int32_t count = materials.draw_order_count < capacity ? materials.draw_order_count : capacity;
    for (int32_t i = 0; i < count; ++i) {
        serials[i] = materials.draw_order[i];
    }
    return count;
}
