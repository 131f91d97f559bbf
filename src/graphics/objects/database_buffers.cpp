#include "graphics/objects/database_buffers.h"

#include <algorithm>
#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_database_load.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr const char* BUFFERS_TAG = "3DOBJVB";
constexpr int32_t INDEX_BYTES = sizeof(uint16_t);
constexpr uint32_t OPAQUE_COLOUR = 0xFF000000U;
constexpr float UNTEXTURED_LIT_UV = 0.5f;
constexpr uint32_t TRANSPARENT_BLACK = 0x00000000U;
// The sampling flags of the effect targets: clamped and filtered, never mipmapped. The
// environment maps also carry bit 9, which the sampling ignores.
constexpr uint16_t SCREEN_FLAG_BIT_9 = 1u << 9;
constexpr uint16_t EFFECT_SAMPLING_FLAGS = SCREEN_FLAG_CLAMP_U | SCREEN_FLAG_CLAMP_V | SCREEN_FLAG_BILINEAR;
constexpr uint16_t ENVIRONMENT_TARGET_FLAGS = EFFECT_SAMPLING_FLAGS | SCREEN_FLAG_BIT_9;
// The silhouettes are drawn blended by their alpha.
constexpr uint16_t SILHOUETTE_TARGET_FLAGS = EFFECT_SAMPLING_FLAGS | SCREEN_FLAG_ALPHA;

struct t_vertex_class_info {
    t_host_vertex_layout layout;
    int32_t uv_pairs;
};
constexpr t_vertex_class_info VERTEX_CLASSES[VERTEX_CLASS_COUNT] = {
    {{HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 1}, 1},
    {{HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 2}, 2},
    {{HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 3}, 3},
    {{HOST_VERTEX_POSITION | HOST_VERTEX_NORMAL, 1}, 1},
    {{HOST_VERTEX_POSITION | HOST_VERTEX_NORMAL, 1}, 1},
};

// The buffers of one database: every class's buffers, in creation order.
struct t_database_buffers {
    int32_t count;
    t_3d_device_buffer* buffers;
};

struct t_effect_targets {
    int32_t first_option;
    int32_t second_option;
    t_screen* a[EFFECT_TARGET_CAPACITY];
    t_screen* b[EFFECT_TARGET_CAPACITY];
    t_screen* c[EFFECT_TARGET_C_COUNT];
    t_screen* d[EFFECT_TARGET_CAPACITY];
    t_screen* e[EFFECT_TARGET_CAPACITY];
    int32_t ab_width;  // pixels, as given, for the race-scene code
    int32_t ab_height;
    int32_t c_width;
    int32_t c_height;
    int32_t de_width;
    int32_t de_height;
    t_screen* current_a;
    t_screen* current_b;
    bool clear_registered;
};

struct t_buffer_state {
    t_database_buffers databases[OBJECT_DATABASE_SLOT_COUNT];
    t_effect_targets effects;
};
t_buffer_state state;

int32_t index_class_of(t_vertex_buffer_class vertex_class)
{
    switch (vertex_class) {
    case VERTEX_CLASS_LIT_PLAIN:
        return INDEX_CLASS_LIT_PLAIN;
    case VERTEX_CLASS_LIT_SHADED:
        return INDEX_CLASS_LIT_SHADED;
    default:
        return INDEX_CLASS_PRELIT;
    }
}

int32_t count_geometry_vertices(const t_3d_geometry_record& geometry)
{
    int32_t vertices = 0;
    for (const t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
        for (int32_t i = 0; i < part->batch_count; ++i) {
            vertices += part->batches[i].vertex_count;
        }
    }
    return vertices;
}

int32_t count_geometry_indices(const t_3d_geometry_record& geometry)
{
    int32_t indices = 0;
    for (const t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
        for (int32_t i = 0; i < part->batch_count; ++i) {
            indices += convert_strips_to_triangle_list(part->batches[i], 0, nullptr);
        }
    }
    return indices;
}

// Puts count vertices or indices into the class's open buffer, or opens a new one when the
// open one would reach the 16-bit limit. Returns the buffer's place in the list.
int32_t place(t_3d_device_buffer* buffers, int32_t& buffer_count, int32_t& open, int32_t vertex_class,
              int32_t stride, int32_t count, const t_3d_object_database& database)
{
    if (count >= DEVICE_BUFFER_LIMIT) {
        fatal_error("%s: A geometry of %s has %d vertices or indices, more than a buffer holds", BUFFERS_TAG,
                    database.folder, count);
    }
    if (open < 0 || buffers[open].count + count >= DEVICE_BUFFER_LIMIT) {
        open = buffer_count++;
        buffers[open] = {nullptr, vertex_class, stride, 0};
    }
    buffers[open].count += count;
    return open;
}

void write_uv(uint8_t* at, const uint8_t* stream, int32_t vertex, float fallback)
{
    float uv[2] = {fallback, fallback};
    if (stream != nullptr) {
        const t_3d_stored_uv stored = get_3d_vertex_uv(stream, vertex);
        uv[0] = static_cast<float>(stored.u) * STORED_UV_SCALE;
        uv[1] = static_cast<float>(stored.v) * STORED_UV_SCALE;
    }
    std::memcpy(at, uv, sizeof uv);
}

void write_batch_vertices(const t_3d_primitive_batch& batch, t_vertex_buffer_class vertex_class, uint8_t* out)
{
    const t_vertex_class_info& info = VERTEX_CLASSES[vertex_class];
    const int32_t stride = host_gpu_vertex_size(info.layout);
    const bool lit = vertex_class == VERTEX_CLASS_LIT_PLAIN || vertex_class == VERTEX_CLASS_LIT_SHADED;
    for (int32_t v = 0; v < batch.vertex_count; ++v) {
        uint8_t* at = out + static_cast<std::ptrdiff_t>(v) * stride;
        const t_vector3 position = get_3d_vertex_position(batch, v);
        const float xyz[3] = {position.x, position.y, position.z};
        std::memcpy(at, xyz, sizeof xyz);
        at += sizeof xyz;
        const uint32_t word = get_3d_vertex_colour_or_normal(batch, v);
        if (lit) {
            const float normal[3] = {
                static_cast<float>(static_cast<int8_t>(word & 0xFF)) * STORED_NORMAL_SCALE,
                static_cast<float>(static_cast<int8_t>((word >> 8) & 0xFF)) * STORED_NORMAL_SCALE,
                static_cast<float>(static_cast<int8_t>((word >> 16) & 0xFF)) * STORED_NORMAL_SCALE};
            std::memcpy(at, normal, sizeof normal);
            at += sizeof normal;
        } else {
            // Stored r, g, b, spare; the device takes an ARGB word.
            const uint32_t colour =
                OPAQUE_COLOUR | (word & 0xFF) << 16 | (word & 0xFF00) | ((word >> 16) & 0xFF);
            std::memcpy(at, &colour, sizeof colour);
            at += sizeof colour;
        }
        const uint8_t* first = batch.vertices.texture_coordinates;
        write_uv(at, first, v, lit ? UNTEXTURED_LIT_UV : 0.0f);
        const uint8_t* second = batch.vertices.second_texture_coordinates;
        const uint8_t* third = batch.vertices.third_texture_coordinates;
        if (info.uv_pairs >= 2) {
            write_uv(at + 8, second != nullptr ? second : first, v, 0.0f);
        }
        if (info.uv_pairs >= 3) {
            write_uv(at + 16, third != nullptr ? third : first, v, 0.0f);
        }
    }
}

t_database_buffers& buffers_of(const t_3d_object_database& database)
{
    return state.databases[get_3d_id_slot(database.id)];
}

}  // namespace

t_host_vertex_layout get_vertex_class_layout(t_vertex_buffer_class vertex_class)
{
    return VERTEX_CLASSES[vertex_class].layout;
}

bool is_geometry_plain(const t_3d_geometry_record& geometry)
{
    if ((geometry.flags & GEOMETRY_FLAG_PRELIT) != 0) {
        return true;
    }
    return (geometry.flags & GEOMETRY_FLAG_SECOND_GEOMETRY) == 0 &&
           (state.effects.first_option == 0 ||
            (geometry.flags & (GEOMETRY_FLAG_SPECULAR | GEOMETRY_FLAG_REFLECTIVE)) == 0);
}

t_vertex_buffer_class get_geometry_vertex_class(const t_3d_geometry_record& geometry)
{
    if ((geometry.flags & GEOMETRY_FLAG_PRELIT) == 0) {
        return is_geometry_plain(geometry) ? VERTEX_CLASS_LIT_PLAIN : VERTEX_CLASS_LIT_SHADED;
    }
    const bool second = (geometry.flags & GEOMETRY_FLAG_SECOND_COORDINATES) != 0;
    const bool third = (geometry.flags & GEOMETRY_FLAG_THIRD_COORDINATES) != 0;
    if (second && third) {
        return VERTEX_CLASS_PRELIT_TEX3;
    }
    return second || third ? VERTEX_CLASS_PRELIT_TEX2 : VERTEX_CLASS_PRELIT_TEX1;
}

int32_t convert_strips_to_triangle_list(const t_3d_primitive_batch& batch, uint16_t base, uint16_t* out)
{
    int32_t written = 0;
    const uint8_t* run = batch.index_runs;
    for (int32_t r = 0; r < batch.index_run_count; ++r, run = next_3d_index_run(run)) {
        const int32_t length = get_3d_index_run_length(run);
        bool forward = true;
        for (int32_t i = 2; i < length; ++i, forward = !forward) {
            const uint16_t a = get_3d_index_run_index(run, i - 2);
            const uint16_t b = get_3d_index_run_index(run, i - 1);
            const uint16_t c = get_3d_index_run_index(run, i);
            if (a == b || b == c || a == c) {
                continue;
            }
            if (out != nullptr) {
                out[written] = static_cast<uint16_t>(base + a);
                out[written + 1] = static_cast<uint16_t>(base + (forward ? b : c));
                out[written + 2] = static_cast<uint16_t>(base + (forward ? c : b));
            }
            written += 3;
        }
    }
    return written;
}

void create_3d_object_device_buffers(t_3d_object_database& database)
{
    t_database_buffers& set = buffers_of(database);
    release_3d_object_device_buffers(database);
    if (database.geometry_count == 0 || !host_gpu_device_exists()) {
        return;
    }
    // At most one vertex and one index buffer per geometry.
    set.buffers =
        allocate_database_array<t_3d_device_buffer>(static_cast<std::size_t>(database.geometry_count) * 2);
    constexpr int32_t OPEN_SLOTS =
        static_cast<int32_t>(VERTEX_CLASS_COUNT) + static_cast<int32_t>(INDEX_CLASS_COUNT);
    int32_t open[OPEN_SLOTS];
    for (int32_t& o : open) {
        o = -1;
    }
    // Counting pass: each geometry's buffers, kept in the record until the buffers exist.
    int32_t* vertex_slot = allocate_database_array<int32_t>(database.geometry_count);
    int32_t* index_slot = allocate_database_array<int32_t>(database.geometry_count);
    for (int32_t g = 1; g < database.geometry_count; ++g) {
        const t_3d_geometry_record& geometry = database.geometries[g];
        const t_vertex_buffer_class vertex_class = get_geometry_vertex_class(geometry);
        const int32_t index_class = index_class_of(vertex_class);
        vertex_slot[g] = place(set.buffers, set.count, open[vertex_class], vertex_class,
                               host_gpu_vertex_size(VERTEX_CLASSES[vertex_class].layout),
                               count_geometry_vertices(geometry), database);
        index_slot[g] =
            place(set.buffers, set.count, open[static_cast<int32_t>(VERTEX_CLASS_COUNT) + index_class], -1,
                  INDEX_BYTES, count_geometry_indices(geometry), database);
    }
    for (int32_t b = 0; b < set.count; ++b) {
        t_3d_device_buffer& buffer = set.buffers[b];
        const int32_t bytes = std::max(1, buffer.count) * buffer.stride;
        buffer.buffer = buffer.vertex_class < 0
                            ? create_index_buffer(bytes, BUFFER_USAGE_STATIC, INDEX_FORMAT_16)
                            : create_vertex_buffer(bytes, BUFFER_USAGE_STATIC);
        buffer.count = 0;
    }
    // Filling pass.
    for (int32_t g = 1; g < database.geometry_count; ++g) {
        t_3d_geometry_record& geometry = database.geometries[g];
        t_3d_device_buffer& vertices = set.buffers[vertex_slot[g]];
        t_3d_device_buffer& indices = set.buffers[index_slot[g]];
        geometry.vertex_buffer = &vertices;
        geometry.index_buffer = &indices;
        const int32_t vertex_count = count_geometry_vertices(geometry);
        const int32_t index_count = count_geometry_indices(geometry);
        if (vertex_count == 0) {
            continue;
        }
        uint8_t* vertex_out = lock_vertex_buffer(vertices.buffer, vertices.count * vertices.stride,
                                                 vertex_count * vertices.stride, 0);
        uint16_t* index_out =
            index_count == 0
                ? nullptr
                : reinterpret_cast<uint16_t*>(lock_index_buffer(indices.buffer, indices.count * INDEX_BYTES,
                                                                index_count * INDEX_BYTES, 0));
        int32_t vertex_at = 0;
        int32_t index_at = 0;
        for (t_3d_geometry_part* part : {&geometry.opaque, &geometry.translucent}) {
            for (int32_t i = 0; i < part->batch_count; ++i) {
                t_3d_primitive_batch& batch = part->batches[i];
                batch.first_vertex = static_cast<uint16_t>(vertices.count + vertex_at);
                batch.first_index = static_cast<uint16_t>(indices.count + index_at);
                write_batch_vertices(batch, static_cast<t_vertex_buffer_class>(vertices.vertex_class),
                                     vertex_out + static_cast<std::ptrdiff_t>(vertex_at) * vertices.stride);
                if (index_out != nullptr) {
                    index_at +=
                        convert_strips_to_triangle_list(batch, batch.first_vertex, index_out + index_at);
                }
                vertex_at += batch.vertex_count;
            }
        }
        unlock_vertex_buffer(vertices.buffer);
        if (index_out != nullptr) {
            unlock_index_buffer(indices.buffer);
        }
        vertices.count += vertex_count;
        indices.count += index_count;
    }
    free_memory(vertex_slot);
    free_memory(index_slot);
}

void release_3d_object_device_buffers(t_3d_object_database& database)
{
    t_database_buffers& set = buffers_of(database);
    for (int32_t b = 0; b < set.count; ++b) {
        t_3d_device_buffer& buffer = set.buffers[b];
        if (buffer.buffer != nullptr) {
            if (buffer.vertex_class < 0) {
                release_index_buffer(buffer.buffer);
            } else {
                release_vertex_buffer(buffer.buffer);
            }
        }
    }
    if (set.buffers != nullptr) {
        free_memory(set.buffers);
    }
    set = {};
    for (int32_t g = 0; g < database.geometry_count; ++g) {
        database.geometries[g].vertex_buffer = nullptr;
        database.geometries[g].index_buffer = nullptr;
    }
}

void bind_geometry_buffers(const t_3d_geometry_record& geometry)
{
    const t_3d_device_buffer& vertices = *geometry.vertex_buffer;
    set_indices(geometry.index_buffer->buffer, 0);
    set_vertex_shader({nullptr, VERTEX_CLASSES[vertices.vertex_class].layout});
    set_stream_source(0, vertices.buffer, vertices.stride);
}

void bind_geometry_buffers_shaded(const t_3d_geometry_record& geometry)
{
    if ((geometry.flags & GEOMETRY_FLAG_PRELIT) != 0) {
        bind_geometry_buffers(geometry);
        return;
    }
    set_indices(geometry.index_buffer->buffer, 0);
    set_vertex_shader({get_cached_vertex_shader().program, VERTEX_CLASSES[VERTEX_CLASS_LIT_SHADED].layout});
    set_stream_source(0, geometry.vertex_buffer->buffer, geometry.vertex_buffer->stride);
}

void bind_geometry_index_and_stream(const t_3d_geometry_record& geometry)
{
    set_indices(geometry.index_buffer->buffer, 0);
    set_stream_source(0, geometry.vertex_buffer->buffer, geometry.vertex_buffer->stride);
}

uint8_t* lock_geometry_vertices(const t_3d_geometry_record& geometry)
{
    t_host_buffer* buffer = geometry.vertex_buffer->buffer;
    return lock_vertex_buffer(buffer, 0, host_gpu_buffer_size(buffer), 0);
}

void unlock_geometry_vertices(const t_3d_geometry_record& geometry)
{
    unlock_vertex_buffer(geometry.vertex_buffer->buffer);
}

// ---- Effect render targets ----

namespace {

// A render-target screen of the screens table, so that it follows a lost device like every
// other render target. `kind` is the texture kind; `flags` are set, the mipmapped flag and bit 9
// cleared first.
t_screen* create_effect_target(int32_t width, int32_t height, int32_t kind, uint16_t flags)
{
    t_screen* screen = create_render_target_screen(width, height, kind);
    screen->flags =
        static_cast<uint16_t>((screen->flags & ~(SCREEN_FLAG_MIPMAPPED | SCREEN_FLAG_BIT_9)) | flags);
    return screen;
}

void release_effect_target(t_screen*& screen)
{
    if (screen != nullptr) {
        free_screen(screen);
        screen = nullptr;
    }
}

bool render_target_textures()
{
    return graphics_state.caps.render_to_texture != 0;
}

void set_target_and_viewport(t_screen* screen)
{
    set_render_target(screen);
    host_gpu_set_viewport(0, 0, get_screen_width(screen), get_screen_height(screen), 0.0f, 1.0f);
}

}  // namespace

void set_3d_effect_options(int32_t first, int32_t second)
{
    t_effect_targets& effects = state.effects;
    const bool targets = render_target_textures();
    effects.first_option = first != 0 && targets ? 1 : 0;
    effects.second_option = second != 0 && targets && graphics_state.caps.render_target_32_bit != 0 ? 1 : 0;
}

int32_t get_3d_effect_option_first()
{
    return state.effects.first_option;
}

int32_t get_3d_effect_option_second()
{
    return state.effects.second_option;
}

void create_effect_targets_ab(int32_t count, int32_t width, int32_t height)
{
    t_effect_targets& effects = state.effects;
    effects.ab_width = width;
    effects.ab_height = height;
    if (effects.first_option == 0 || !render_target_textures()) {
        return;
    }
    for (int32_t i = 0; i < std::min(count, EFFECT_TARGET_CAPACITY); ++i) {
        effects.a[i] = create_effect_target(width, height, TEXTURE_KIND_BEST_SOLID, ENVIRONMENT_TARGET_FLAGS);
        effects.b[i] = create_effect_target(width, height, TEXTURE_KIND_BEST_SOLID, ENVIRONMENT_TARGET_FLAGS);
    }
}

void create_effect_targets_c(int32_t width, int32_t height)
{
    t_effect_targets& effects = state.effects;
    effects.c_width = width;
    effects.c_height = height;
    if (!render_target_textures()) {
        return;
    }
    for (t_screen*& target : effects.c) {
        target = create_effect_target(width, height, TEXTURE_KIND_BACK_BUFFER, 0);
    }
}

void create_effect_targets_de(int32_t count, int32_t width, int32_t height)
{
    t_effect_targets& effects = state.effects;
    effects.de_width = width;
    effects.de_height = height;
    if (effects.second_option == 0 || !render_target_textures()) {
        return;
    }
    for (int32_t i = 0; i < std::min(count, EFFECT_TARGET_CAPACITY); ++i) {
        effects.d[i] = create_effect_target(width, height, TEXTURE_KIND_TRUE_COLOUR, SILHOUETTE_TARGET_FLAGS);
        effects.e[i] =
            create_effect_target(width * 2, height * 2, TEXTURE_KIND_TRUE_COLOUR, SILHOUETTE_TARGET_FLAGS);
    }
    if (!effects.clear_registered) {
        register_focus_change_function(nullptr, clear_effect_targets_de);
        effects.clear_registered = true;
    }
    clear_effect_targets_de();
}

void clear_effect_targets_de()
{
    t_effect_targets& effects = state.effects;
    if (device_usable == 0) {
        return;
    }
    t_screen* previous = get_render_target_screen();
    for (int32_t i = 0; i < EFFECT_TARGET_CAPACITY; ++i) {
        if (effects.d[i] != nullptr && effects.e[i] != nullptr) {
            for (t_screen* target : {effects.d[i], effects.e[i]}) {
                set_target_and_viewport(target);
                host_gpu_clear(HOST_CLEAR_COLOUR, TRANSPARENT_BLACK, 1.0f);
            }
        }
    }
    set_target_and_viewport(previous);
}

void release_effect_targets()
{
    t_effect_targets& effects = state.effects;
    for (int32_t i = 0; i < EFFECT_TARGET_CAPACITY; ++i) {
        release_effect_target(effects.a[i]);
        release_effect_target(effects.b[i]);
        release_effect_target(effects.d[i]);
        release_effect_target(effects.e[i]);
    }
    for (t_screen*& target : effects.c) {
        release_effect_target(target);
    }
    effects.current_a = nullptr;
    effects.current_b = nullptr;
}

namespace {
t_screen* get_target(t_screen* const* table, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? table[index] : nullptr;
}
}  // namespace

t_screen* get_effect_target_a(int32_t index)
{
    return get_target(state.effects.a, EFFECT_TARGET_CAPACITY, index);
}
t_screen* get_effect_target_b(int32_t index)
{
    return get_target(state.effects.b, EFFECT_TARGET_CAPACITY, index);
}
t_screen* get_effect_target_c(int32_t index)
{
    return get_target(state.effects.c, EFFECT_TARGET_C_COUNT, index);
}
t_screen* get_effect_target_d(int32_t index)
{
    return get_target(state.effects.d, EFFECT_TARGET_CAPACITY, index);
}
t_screen* get_effect_target_e(int32_t index)
{
    return get_target(state.effects.e, EFFECT_TARGET_CAPACITY, index);
}
void set_current_effect_target_a(t_screen* target)
{
    state.effects.current_a = target;
}
void set_current_effect_target_b(t_screen* target)
{
    state.effects.current_b = target;
}
t_screen* get_current_effect_target_a()
{
    return state.effects.current_a;
}
t_screen* get_current_effect_target_b()
{
    return state.effects.current_b;
}
