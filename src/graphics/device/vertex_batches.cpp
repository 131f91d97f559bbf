#include "graphics/device/vertex_batches.h"

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "platform/log.h"

t_fog_settings fog_settings = {0, 0, 0.0f, 0.0f, 0.0f, 0xFF000000U};
int32_t in_device_scene;

namespace {

constexpr int32_t VERTEX_BUFFER_BYTES = 12096;
constexpr int32_t INDEX_BUFFER_BYTES = 4096;
constexpr int32_t HALF_POOL = TRIANGLE_BATCH_COUNT / 2;
constexpr int32_t OLD_AGE = 128;
constexpr uint32_t NO_FOG_VERTEX_COLOUR = 0xFF000000U;
constexpr int32_t INDICES_PER_LINE = 2;

struct t_batch_key {
    t_host_texture* texture;
    uint8_t sampling[4];  // mip filter, mag filter, address u, address v
};

struct t_batch {
    t_batch_key key;
    int32_t age;
    int32_t vertex_count;
    int32_t index_count;
    t_screen_vertex* vertices;  // non-null while open (locked)
    uint16_t* indices;
    t_host_buffer* vertex_buffer;
    t_host_buffer* index_buffer;
};

struct t_batches {
    t_batch triangles[TRIANGLE_BATCH_COUNT];
    t_batch lines[LINE_BATCH_COUNT];
    t_batch* current_triangles;
    t_batch* current_lines;
    int32_t frame_half;
};

t_batches batches;

bool is_open(const t_batch& batch)
{
    return batch.vertices != nullptr;
}

void close_batch(t_batch& batch)
{
    if (is_open(batch)) {
        unlock_vertex_buffer(batch.vertex_buffer);
        unlock_index_buffer(batch.index_buffer);
    }
    batch.key = {};
    batch.vertex_count = 0;
    batch.index_count = 0;
    batch.age = 0;
    batch.vertices = nullptr;
    batch.indices = nullptr;
}

void bind_batch(const t_batch& batch)
{
    set_render_state(HOST_GPU_CLIPPING, 1);
    set_render_state(HOST_GPU_LIGHTING, 0);
    if (graphics_state.mixed_vertex_processing != 0) {
        set_software_vertex_processing(0);
    }
    set_indices(batch.index_buffer, 0);
    set_vertex_shader(VERTEX_FORMAT_SCREEN);
    set_stream_source(0, batch.vertex_buffer, static_cast<int32_t>(sizeof(t_screen_vertex)));
}

// Unlocks a filled batch for drawing; an empty one is closed and false returned.
bool finish_batch_filling(t_batch& batch)
{
    if (batch.vertex_count == 0) {
        close_batch(batch);
        return false;
    }
    unlock_vertex_buffer(batch.vertex_buffer);
    unlock_index_buffer(batch.index_buffer);
    batch.vertices = nullptr;
    batch.indices = nullptr;
    return true;
}

void draw_triangle_batch(t_batch& batch)
{
    if (!finish_batch_filling(batch)) {
        return;
    }
    bind_batch(batch);
    draw_indexed_triangle_list(0, batch.vertex_count, 0, batch.index_count);
    for (t_batch& other : batches.triangles) {
        ++other.age;
    }
    for (t_batch& other : batches.lines) {
        ++other.age;
    }
    close_batch(batch);
}

void draw_line_batch(t_batch& batch)
{
    if (!finish_batch_filling(batch)) {
        return;
    }
    // Lines draw with clipping on too, as bind_batch leaves it; the cache agrees with the device.
    bind_batch(batch);
    draw_indexed_primitive(HOST_PRIMITIVE_LINES, 0, batch.vertex_count, 0,
                           batch.index_count / INDICES_PER_LINE);
    close_batch(batch);
}

void open_batch(t_batch& batch, const t_batch_key& key, const char* vertex_message)
{
    batch.vertex_count = 0;
    batch.index_count = 0;
    batch.key = key;
    uint8_t* vertices = host_gpu_lock_buffer(batch.vertex_buffer, 0, VERTEX_BUFFER_BYTES, true);
    if (vertices == nullptr) {
        fatal_error(vertex_message, d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    uint8_t* indices = host_gpu_lock_buffer(batch.index_buffer, 0, INDEX_BUFFER_BYTES, true);
    if (indices == nullptr) {
        fatal_error("D3DVERT: Unable to lock triangle index buffer: %s",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    batch.vertices = reinterpret_cast<t_screen_vertex*>(vertices);
    batch.indices = reinterpret_cast<uint16_t*>(indices);
}

t_batch_key current_key()
{
    t_batch_key key{};
    if (get_cached_texture_stage_state(0, HOST_STAGE_COLOUR_OPERATION) == HOST_STAGE_DISABLE) {
        return key;
    }
    key.texture = get_cached_texture(0);
    key.sampling[0] = static_cast<uint8_t>(get_cached_texture_stage_state(0, HOST_STAGE_MIP_FILTER));
    key.sampling[1] = static_cast<uint8_t>(get_cached_texture_stage_state(0, HOST_STAGE_MAG_FILTER));
    key.sampling[2] = static_cast<uint8_t>(get_cached_texture_stage_state(0, HOST_STAGE_ADDRESS_U));
    key.sampling[3] = static_cast<uint8_t>(get_cached_texture_stage_state(0, HOST_STAGE_ADDRESS_V));
    return key;
}

void select_triangle_batch()
{
    const t_batch_key key = current_key();
    t_batch* fullest = nullptr;
    t_batch* closed = nullptr;
    t_batch* chosen = nullptr;
    for (t_batch& batch : batches.triangles) {
        if (is_open(batch)) {
            if (batch.key.texture == key.texture) {
                chosen = &batch;
                break;
            }
            if (fullest == nullptr || batch.vertex_count > fullest->vertex_count) {
                fullest = &batch;
            }
        } else if (closed == nullptr || batch.age > closed->age) {
            closed = &batch;
        }
    }
    if (chosen == nullptr) {
        if (closed != nullptr) {
            chosen = closed;
        } else {
            draw_triangle_batch(*fullest);
            chosen = fullest;
        }
    }
    batches.current_triangles = chosen;
    if (!is_open(*chosen)) {
        open_batch(*chosen, key, "D3DVERT: Unable to lock triangle vertex buffer: %s");
    }
}

void select_line_batch()
{
    t_batch* chosen = nullptr;
    t_batch* fullest = nullptr;
    for (t_batch& batch : batches.lines) {
        if (!is_open(batch)) {
            chosen = &batch;
            break;
        }
        if (fullest == nullptr || batch.vertex_count > fullest->vertex_count) {
            fullest = &batch;
        }
    }
    if (chosen == nullptr) {
        draw_line_batch(*fullest);
        chosen = fullest;
    }
    batches.current_lines = chosen;
    open_batch(*chosen, {}, "D3DVERT: Unable to lock line vertex buffer: %s");
}

void close_open_batches()
{
    for (t_batch& batch : batches.triangles) {
        if (is_open(batch)) {
            close_batch(batch);
        }
    }
    for (t_batch& batch : batches.lines) {
        if (is_open(batch)) {
            close_batch(batch);
        }
    }
}

bool buffers_exist()
{
    return batches.triangles[0].vertex_buffer != nullptr;
}

void reset_all_batches()
{
    flush_all_batches();
    close_open_batches();
    batches.current_triangles = nullptr;
    batches.current_lines = nullptr;
}

}  // namespace

void create_batch_buffers()
{
    auto create = [](t_batch& batch) {
        batch = {};
        batch.vertex_buffer = create_vertex_buffer(VERTEX_BUFFER_BYTES, BUFFER_USAGE_DYNAMIC);
        batch.index_buffer = create_index_buffer(INDEX_BUFFER_BYTES, BUFFER_USAGE_DYNAMIC, INDEX_FORMAT_16);
    };
    for (t_batch& batch : batches.triangles) {
        create(batch);
    }
    for (t_batch& batch : batches.lines) {
        create(batch);
    }
    batches.current_triangles = nullptr;
    batches.current_lines = nullptr;
}

void release_batch_buffers()
{
    if (graphics_state.device == 0 || !buffers_exist()) {
        return;
    }
    auto release = [](t_batch& batch) {
        close_batch(batch);
        forget_cached_buffer(batch.vertex_buffer);
        forget_cached_buffer(batch.index_buffer);
        host_gpu_release_buffer(batch.vertex_buffer);
        host_gpu_release_buffer(batch.index_buffer);
        batch = {};
    };
    for (t_batch& batch : batches.triangles) {
        release(batch);
    }
    for (t_batch& batch : batches.lines) {
        release(batch);
    }
    batches.current_triangles = nullptr;
    batches.current_lines = nullptr;
}

t_screen_vertex* get_triangle_vertices(const t_polygon_node* polygon, int32_t& count)
{
    count = 0;
    for (const t_polygon_node* node = polygon; node != nullptr && count < BATCH_VERTEX_CAPACITY;
         node = node->next) {
        ++count;
    }
    // A polygon that no batch can hold is dropped rather than written past the buffer.
    if (count < 3 || count >= BATCH_VERTEX_CAPACITY || !buffers_exist()) {
        count = 0;
        return nullptr;
    }
    if (batches.current_triangles == nullptr) {
        flush_lines();
        select_triangle_batch();
    }
    t_batch* batch = batches.current_triangles;
    const int32_t new_indices = (count - 2) * 3;
    if (batch->vertex_count + count >= BATCH_VERTEX_CAPACITY ||
        batch->index_count + new_indices > BATCH_INDEX_CAPACITY) {
        flush_triangles();
        select_triangle_batch();
        batch = batches.current_triangles;
    }
    return batch->vertices + batch->vertex_count;
}

void commit_triangle_fan(int32_t count)
{
    t_batch* batch = batches.current_triangles;
    if (batch == nullptr || !is_open(*batch) || count < 3 ||
        batch->vertex_count + count >= BATCH_VERTEX_CAPACITY ||
        batch->index_count + (count - 2) * 3 > BATCH_INDEX_CAPACITY) {
        return;
    }
    const int32_t base = batch->vertex_count;
    for (int32_t k = 1; k <= count - 2; ++k) {
        batch->indices[batch->index_count++] = static_cast<uint16_t>(base);
        batch->indices[batch->index_count++] = static_cast<uint16_t>(base + k);
        batch->indices[batch->index_count++] = static_cast<uint16_t>(base + k + 1);
    }
    batch->vertex_count += count;
    flush_lines();
}

t_screen_vertex* get_line_vertices()
{
    if (!buffers_exist()) {
        return nullptr;
    }
    if (batches.current_lines == nullptr) {
        flush_triangles();
        select_line_batch();
    }
    t_batch* batch = batches.current_lines;
    if (batch->vertex_count + 2 >= BATCH_VERTEX_CAPACITY) {
        flush_lines();
        select_line_batch();
        batch = batches.current_lines;
    }
    return batch->vertices + batch->vertex_count;
}

void commit_line()
{
    t_batch* batch = batches.current_lines;
    if (batch == nullptr || !is_open(*batch) || batch->vertex_count + 2 >= BATCH_VERTEX_CAPACITY) {
        return;
    }
    const int32_t v = batch->vertex_count;
    batch->indices[batch->index_count++] = static_cast<uint16_t>(v);
    batch->indices[batch->index_count++] = static_cast<uint16_t>(v + 1);
    batch->vertex_count += 2;
    flush_triangles();
}

void flush_triangles()
{
    t_batch* batch = batches.current_triangles;
    batches.current_triangles = nullptr;
    if (batch != nullptr && batch->vertex_count > 0) {
        draw_triangle_batch(*batch);
    }
}

void flush_lines()
{
    t_batch* batch = batches.current_lines;
    if (batch != nullptr && batch->vertex_count > 0) {
        if (get_lines_after_triangles() != 0) {
            flush_triangles();
        }
        batches.current_lines = nullptr;
        draw_line_batch(*batch);
    }
    batches.current_lines = nullptr;
}

void flush_all_batches()
{
    for (t_batch& batch : batches.triangles) {
        if (is_open(batch) && batch.vertex_count > 0) {
            draw_triangle_batch(batch);
        }
    }
    for (t_batch& batch : batches.lines) {
        if (is_open(batch) && batch.vertex_count > 0) {
            draw_line_batch(batch);
        }
    }
    batches.current_triangles = nullptr;
    batches.current_lines = nullptr;
}

void advance_batch_frame()
{
    batches.frame_half ^= 1;
    for (int32_t i = 0; i < TRIANGLE_BATCH_COUNT; ++i) {
        const bool first_half = i < HALF_POOL;
        batches.triangles[i].age = (first_half == (batches.frame_half != 0)) ? OLD_AGE : 0;
    }
}

int32_t begin_device_scene()
{
    if (graphics_state.device == 0 || device_usable == 0) {
        return 0;
    }
    reset_all_batches();
    set_blend_mode(0, 1, 1, 1);
    in_device_scene = 1;
    return 1;
}

int32_t end_device_scene()
{
    if (graphics_state.device == 0) {
        return 0;
    }
    flush_triangles();
    flush_lines();
    flush_all_batches();
    // Batches selected but never written are closed too, so no buffer stays locked.
    close_open_batches();
    in_device_scene = 0;
    return 1;
}

void set_fog(int32_t enabled, uint32_t colour, float start, float end)
{
    fog_settings.enabled = enabled;
    fog_settings.colour = colour;
    fog_settings.start = start;
    fog_settings.end = end;
    fog_settings.vertex_colour = NO_FOG_VERTEX_COLOUR;
}

void apply_fog_states()
{
    if (fog_settings.enabled != 0) {
        set_render_state_flushing(HOST_GPU_FOG, 1);
        set_render_state_flushing(HOST_GPU_FOG_MODE, HOST_FOG_LINEAR);
        set_render_state_float_flushing(HOST_GPU_FOG_START, fog_settings.start);
        set_render_state_float_flushing(HOST_GPU_FOG_END, fog_settings.end);
        set_render_state_flushing(HOST_GPU_FOG_COLOUR, 0xFF000000U | fog_settings.colour);
    } else {
        set_render_state_flushing(HOST_GPU_FOG, 0);
    }
}
