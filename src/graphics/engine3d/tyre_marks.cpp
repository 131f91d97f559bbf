#include "graphics/engine3d/tyre_marks.h"

#include <algorithm>
#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"

namespace {

constexpr int32_t VERTEX_BYTES = sizeof(t_tyre_mark_vertex);
constexpr int32_t BUFFER_BYTES = TYRE_MARK_FRAME_VERTICES * VERTEX_BYTES;
constexpr float ACROSS_V = 0.5f;
constexpr float LEFT_U = 0.0f;
constexpr float RIGHT_U = 1.0f;
constexpr t_vertex_shader TYRE_MARK_FORMAT = {nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 1}};

struct t_tyre_marks {
    t_tyre_mark_vertex vertices[TYRE_MARK_VERTEX_COUNT];
    t_tyre_mark_strip strips[TYRE_MARK_STRIP_COUNT];
    int32_t cursor;
    int32_t limit;
    t_tyre_mark_strip* queue[TYRE_MARK_QUEUE_CAPACITY];  // list heads
    int32_t queue_count;
    t_host_buffer* buffers[TYRE_MARK_BUFFER_COUNT];
    int32_t current_buffer;
    int32_t short_strips;
};

t_tyre_marks marks;

void free_strip(t_tyre_mark_strip& strip)
{
    strip.vertex_count = 0;
    strip.owner = nullptr;
    strip.previous = nullptr;
    strip.next = nullptr;
    strip.write_index = strip.first_vertex;
    strip.last_pair = strip.first_vertex;
}

void reset_pool()
{
    for (int32_t i = 0; i < TYRE_MARK_STRIP_COUNT; ++i) {
        t_tyre_mark_strip& strip = marks.strips[i];
        strip.first_vertex = i * TYRE_MARK_STRIP_VERTICES;
        strip.end_index = strip.first_vertex + TYRE_MARK_STRIP_VERTICES;
        free_strip(strip);
    }
    marks.cursor = 0;
    marks.queue_count = 0;
}

void unlink_strip(t_tyre_mark_strip& strip)
{
    if (strip.owner == nullptr) {
        return;
    }
    if (strip.previous != nullptr) {
        strip.previous->next = strip.next;
    } else {
        *strip.owner = strip.next;
    }
    if (strip.next != nullptr) {
        strip.next->previous = strip.previous;
    }
    strip.owner = nullptr;
    strip.previous = nullptr;
    strip.next = nullptr;
}

t_tyre_mark_strip& take_strip()
{
    t_tyre_mark_strip& strip = marks.strips[marks.cursor];
    marks.cursor = marks.cursor + 1 >= marks.limit ? 0 : marks.cursor + 1;
    unlink_strip(strip);
    return strip;
}

void widen_box(t_tyre_mark_strip& strip, const t_vector3& point)
{
    strip.box_minimum = {std::min(strip.box_minimum.x, point.x), std::min(strip.box_minimum.y, point.y),
                         std::min(strip.box_minimum.z, point.z)};
    strip.box_maximum = {std::max(strip.box_maximum.x, point.x), std::max(strip.box_maximum.y, point.y),
                         std::max(strip.box_maximum.z, point.z)};
}

void place_vertex(t_tyre_mark_vertex& vertex, const t_vector3& point)
{
    vertex.x = point.x;
    vertex.y = point.y + TYRE_MARK_LIFT;
    vertex.z = point.z;
}

void set_tyre_mark_states()
{
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    // Blended over the track, tested against what is drawn above it but never hiding it.
    set_blend_mode(1, 0, 1, 0);
    set_vertex_shader(TYRE_MARK_FORMAT);
    set_render_state_flushing(HOST_GPU_SPECULAR, 0);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_render_state_flushing(HOST_GPU_LIGHTING, 0);
    set_world_to_camera_origin();
}

// Calls `use` with each strip to draw and its place in the frame's buffer, in queue order,
// while the frame's vertices last.
template <typename t_use> void for_each_drawn_strip(t_use use)
{
    int32_t placed = 0;
    for (int32_t q = 0; q < marks.queue_count; ++q) {
        for (const t_tyre_mark_strip* strip = marks.queue[q]; strip != nullptr; strip = strip->next) {
            if (strip->vertex_count < TYRE_MARK_DRAWN_MINIMUM) {
                continue;
            }
            if (placed + strip->vertex_count > TYRE_MARK_FRAME_VERTICES) {
                return;
            }
            use(*strip, placed);
            placed += strip->vertex_count;
        }
    }
}

}  // namespace

void init_tyre_marks()
{
    reset_pool();
    marks.limit = TYRE_MARK_STRIP_COUNT;
    for (t_host_buffer*& buffer : marks.buffers) {
        if (buffer == nullptr) {
            buffer = create_vertex_buffer(BUFFER_BYTES, BUFFER_USAGE_DYNAMIC);
        }
    }
    marks.current_buffer = 0;
}

void release_tyre_mark_buffers()
{
    for (t_host_buffer*& buffer : marks.buffers) {
        if (buffer != nullptr && graphics_state.device != 0) {
            release_vertex_buffer(buffer);
        }
        buffer = nullptr;
    }
}

void reset_tyre_marks(int32_t limit)
{
    for (t_tyre_mark_strip& strip : marks.strips) {
        if (strip.owner != nullptr) {
            *strip.owner = nullptr;
        }
    }
    reset_pool();
    marks.limit = std::clamp(limit, 1, TYRE_MARK_STRIP_COUNT);
}

t_tyre_mark_strip* start_tyre_mark_strip(t_tyre_mark_strip*& list_head, const t_vector3& point)
{
    if (marks.limit == 0) {
        marks.limit = TYRE_MARK_STRIP_COUNT;
    }
    t_tyre_mark_strip& strip = take_strip();
    strip.owner = &list_head;
    strip.previous = nullptr;
    strip.next = list_head;
    if (list_head != nullptr) {
        list_head->previous = &strip;
    }
    list_head = &strip;
    strip.vertex_count = 0;
    strip.write_index = strip.first_vertex;
    strip.last_pair = strip.first_vertex;
    strip.box_minimum = point;
    strip.box_maximum = point;
    return &strip;
}

t_tyre_mark_strip* add_tyre_mark_segment(t_tyre_mark_strip& strip, uint32_t colour, const t_vector3& left,
                                         const t_vector3& right)
{
    if (strip.write_index + 2 > strip.end_index) {
        return nullptr;
    }
    widen_box(strip, left);
    t_tyre_mark_vertex& a = marks.vertices[strip.write_index];
    t_tyre_mark_vertex& b = marks.vertices[strip.write_index + 1];
    place_vertex(a, left);
    a.colour = colour;
    a.u = LEFT_U;
    a.v = ACROSS_V;
    place_vertex(b, right);
    b.colour = colour;
    b.u = RIGHT_U;
    b.v = ACROSS_V;
    strip.last_pair = strip.write_index;
    strip.write_index += 2;
    strip.vertex_count += 2;
    return strip.write_index >= strip.end_index ? nullptr : &strip;
}

void update_tyre_mark_segment(t_tyre_mark_strip& strip, const t_vector3& left, const t_vector3& right)
{
    if (strip.vertex_count == 0) {
        return;
    }
    place_vertex(marks.vertices[strip.last_pair], left);
    place_vertex(marks.vertices[strip.last_pair + 1], right);
}

void count_short_tyre_mark_strip(const t_tyre_mark_strip& strip)
{
    if (strip.vertex_count < TYRE_MARK_SHORT_STRIP) {
        ++marks.short_strips;
    }
}

int32_t get_short_tyre_mark_strip_count()
{
    return marks.short_strips;
}

void queue_tyre_mark_strip(t_tyre_mark_strip* list_head)
{
    if (list_head != nullptr && marks.queue_count < TYRE_MARK_QUEUE_CAPACITY) {
        marks.queue[marks.queue_count++] = list_head;
    }
}

void clear_tyre_mark_queue()
{
    marks.queue_count = 0;
}

int32_t get_tyre_mark_queue_count()
{
    return marks.queue_count;
}

int32_t draw_tyre_marks()
{
    t_host_buffer* buffer = marks.buffers[marks.current_buffer];
    int32_t drawn = 0;
    if (buffer != nullptr && device_usable != 0 && marks.queue_count > 0) {
        set_tyre_mark_states();
        uint8_t* out = lock_vertex_buffer(buffer, 0, BUFFER_BYTES, 1);
        for_each_drawn_strip([out, &drawn](const t_tyre_mark_strip& strip, int32_t at) {
            std::memcpy(out + static_cast<std::ptrdiff_t>(at) * VERTEX_BYTES,
                        &marks.vertices[strip.first_vertex],
                        static_cast<std::size_t>(strip.vertex_count) * VERTEX_BYTES);
            drawn = at + strip.vertex_count;
        });
        unlock_vertex_buffer(buffer);
        set_stream_source(0, buffer, VERTEX_BYTES);
        for_each_drawn_strip([](const t_tyre_mark_strip& strip, int32_t at) {
            draw_primitive(HOST_PRIMITIVE_TRIANGLE_STRIP, at, strip.vertex_count - 2);
        });
    }
    marks.queue_count = 0;
    marks.current_buffer = (marks.current_buffer + 1) % TYRE_MARK_BUFFER_COUNT;
    return drawn;
}

const t_tyre_mark_vertex& get_tyre_mark_vertex(int32_t index)
{
    return marks.vertices[std::clamp(index, 0, TYRE_MARK_VERTEX_COUNT - 1)];
}
