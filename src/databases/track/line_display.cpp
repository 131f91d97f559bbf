#include "databases/track/line_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screen_record.h"
#include "graphics/engine3d/view_3d.h"
#include "platform/memory.h"

namespace {

constexpr float SEGMENTS_PER_METRE = 0.1f;
constexpr float HALF_RIBBON_WIDTH = 0.3f;        // metres either side of the ideal line
constexpr float RIBBON_HEIGHT = 0.02f;           // metres above the road
constexpr float CHORD_HEIGHT = 0.005f;           // metres: the sag test's chord above the road
constexpr int32_t SAG_TEST_POINTS = 20;          // along each chord, at 0, 0.05, ... 0.95
constexpr float SEGMENTS_BEHIND_LENGTH = 60.0f;  // metres drawn behind the car
constexpr float SEGMENTS_AHEAD_LENGTH = 120.0f;  // and ahead
constexpr float TEXTURE_V_PER_SEGMENT = 4.0f;

constexpr float FULL_FADE_BEHIND = 40.0f;  // metres
constexpr float FADE_BEHIND_LENGTH = 20.0f;
constexpr float FADE_BEHIND_RATE = 0.05f;  // per metre
constexpr float FULL_FADE_AHEAD = 80.0f;
constexpr float FADE_AHEAD_LENGTH = 40.0f;
constexpr float FADE_AHEAD_RATE = 0.025f;

constexpr uint8_t LINE_RED = 142;
constexpr uint8_t LINE_GREEN = 20;
constexpr uint8_t LINE_BLUE = 36;
constexpr uint8_t LINE_ALPHA = 255;

// Cosines of the turn between neighbouring segments that need 1, 2, ... 9 subdivisions; a
// sharper turn needs 10.
constexpr float SUBDIVISION_COSINES[] = {
    0.99939083f,  // 2 degrees
    0.99862953f,  // 3
    0.99756405f,  // 4
    0.99619470f,  // 5
    0.98480775f,  // 10
    0.96592583f,  // 15
    0.93969262f,  // 20
    0.86602540f,  // 30
    0.76604444f,  // 40
};

struct t_line_vertex {
    float x;
    float y;
    float z;
    uint32_t colour;  // ARGB
    float u;
    float v;
};
static_assert(sizeof(t_line_vertex) == DRIVING_LINE_VERTEX_SIZE);

t_driving_line line;

t_vector3 difference_xz(const t_driving_line_segment& from, const t_driving_line_segment& to)
{
    return {to.start_x - from.start_x, 0.0f, to.start_z - from.start_z};
}

int32_t subdivisions_for_turn(float cosine)
{
    int32_t count = 1;
    for (float threshold : SUBDIVISION_COSINES) {
        if (cosine > threshold) {
            return count;
        }
        ++count;
    }
    return DRIVING_LINE_MAX_SUBDIVISIONS;
}

// The road under a point, or the point's own height where there is no road.
float road_height(const t_vector3& point)
{
    float height = point.y;
    get_track_height(point.x, point.z, height);
    return height;
}

// True when the road rises above the chord between the ideal line at f0 and at f1.
bool road_rises_above_chord(float f0, float f1)
{
    t_vector3 a{};
    t_vector3 b{};
    get_driving_line_point(f0, 0.0f, a);
    get_driving_line_point(f1, 0.0f, b);
    a.y = road_height(a) + CHORD_HEIGHT;
    b.y = road_height(b) + CHORD_HEIGHT;
    for (int32_t k = 0; k < SAG_TEST_POINTS; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(SAG_TEST_POINTS);
        const t_vector3 p = {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
        float height = 0.0f;
        if (get_track_height(p.x, p.z, height) && height > p.y) {
            return true;
        }
    }
    return false;
}

bool segment_sinks(int32_t segment, int32_t subdivisions)
{
    const float step = 1.0f / static_cast<float>(line.segment_count) / static_cast<float>(subdivisions);
    const float start = static_cast<float>(segment) / static_cast<float>(line.segment_count);
    for (int32_t k = 0; k < subdivisions; ++k) {
        const float f0 = start + static_cast<float>(k) * step;
        if (road_rises_above_chord(f0, f0 + step)) {
            return true;
        }
    }
    return false;
}

void place_segment_starts()
{
    const int32_t n = line.segment_count;
    for (int32_t j = 0; j < n; ++j) {
        t_vector3 start{};
        get_driving_line_point(static_cast<float>(j) / static_cast<float>(n), 0.0f, start);
        line.segments[j] = {1, nullptr, start.x, 0.0f, start.z};
    }
}

// By the turn at each segment's start, then finer wherever the road would rise through it.
void choose_subdivisions()
{
    const int32_t n = line.segment_count;
    for (int32_t i = 0; i < n; ++i) {
        t_driving_line_segment& segment = line.segments[i];
        t_vector3 in = difference_xz(line.segments[(i + n - 1) % n], segment);
        t_vector3 out = difference_xz(segment, line.segments[(i + 1) % n]);
        normalise_vector_safe(in);
        normalise_vector_safe(out);
        segment.subdivisions = subdivisions_for_turn(dot_product(in, out));
        while (segment.subdivisions < DRIVING_LINE_MAX_SUBDIVISIONS &&
               segment_sinks(i, segment.subdivisions)) {
            ++segment.subdivisions;
        }
    }
}

t_vector3 ribbon_edge(float fraction, float offset)
{
    t_vector3 point{};
    get_driving_line_point(fraction, offset, point);
    point.y = road_height(point) + RIBBON_HEIGHT;
    return point;
}

void fill_entries()
{
    const int32_t n = line.segment_count;
    line.entry_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        line.entry_count += line.segments[i].subdivisions;
    }
    const std::size_t bytes = sizeof(t_driving_line_entry) * static_cast<std::size_t>(line.entry_count);
    line.entries = static_cast<t_driving_line_entry*>(allocate_memory(bytes));
    t_driving_line_entry* entry = line.entries;
    for (int32_t i = 0; i < n; ++i) {
        t_driving_line_segment& segment = line.segments[i];
        segment.entries = entry;
        const float step = 1.0f / static_cast<float>(n) / static_cast<float>(segment.subdivisions);
        for (int32_t k = 0; k < segment.subdivisions; ++k, ++entry) {
            const float f = static_cast<float>(i) / static_cast<float>(n) + static_cast<float>(k) * step;
            entry->left = ribbon_edge(f, HALF_RIBBON_WIDTH);
            entry->right = ribbon_edge(f, -HALF_RIBBON_WIDTH);
            entry->distance = f * line.track->lap_length;
            entry->fraction = f;
        }
    }
}

// The window: the segments from 60 m behind the car's to 120 m ahead, but each segment once on a
// lap shorter than that.
void size_window()
{
    line.segments_behind = static_cast<int32_t>(SEGMENTS_BEHIND_LENGTH / line.segment_length + 1.0f);
    const int32_t ahead = static_cast<int32_t>(SEGMENTS_AHEAD_LENGTH / line.segment_length + 1.0f);
    line.window_segments = std::min(line.segments_behind + ahead + 1, line.segment_count);
    // Every subdivision of every segment, and the pair that closes each.
    line.vertex_capacity =
        line.window_segments * (DRIVING_LINE_MAX_SUBDIVISIONS + 1) * DRIVING_LINE_VERTICES_PER_SEGMENT;
}

// Quad q joins vertex pairs q and q + 1, so the last pair begins no quad.
void create_buffers()
{
    line.vertex_buffer =
        create_vertex_buffer(line.vertex_capacity * DRIVING_LINE_VERTEX_SIZE, BUFFER_USAGE_DYNAMIC);
    const int32_t quads = line.vertex_capacity / DRIVING_LINE_VERTICES_PER_SEGMENT - 1;
    const int32_t index_bytes =
        quads * DRIVING_LINE_INDICES_PER_SEGMENT * static_cast<int32_t>(sizeof(uint16_t));
    line.index_buffer = create_index_buffer(index_bytes, BUFFER_USAGE_STATIC, INDEX_FORMAT_16);
    uint16_t* indices = reinterpret_cast<uint16_t*>(lock_index_buffer(line.index_buffer, 0, index_bytes, 1));
    for (int32_t q = 0; q < quads; ++q) {
        const uint16_t v = static_cast<uint16_t>(2 * q);
        uint16_t* quad = indices + q * DRIVING_LINE_INDICES_PER_SEGMENT;
        quad[0] = v;
        quad[1] = static_cast<uint16_t>(v + 2);
        quad[2] = static_cast<uint16_t>(v + 1);
        quad[3] = static_cast<uint16_t>(v + 2);
        quad[4] = static_cast<uint16_t>(v + 3);
        quad[5] = static_cast<uint16_t>(v + 1);
    }
    unlock_index_buffer(line.index_buffer);
}

uint32_t faded_colour(float fade)
{
    const auto channel = [fade](uint8_t value) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(value) * fade));
    };
    return static_cast<uint32_t>(line.alpha) << 24 | channel(line.red) << 16 | channel(line.green) << 8 |
           channel(line.blue);
}

// Writes vertex pairs into the locked buffer, never more than it holds.
struct t_vertex_writer {
    t_line_vertex* vertices;
    int32_t written;
    int32_t capacity;
    float car_fraction;
};

bool write_pair(t_vertex_writer& writer, const t_driving_line_entry& entry, float v)
{
    if (writer.written + DRIVING_LINE_VERTICES_PER_SEGMENT > writer.capacity) {
        return false;
    }
    const uint32_t colour =
        faded_colour(get_driving_line_fade(entry.fraction, writer.car_fraction, line.track->lap_length));
    writer.vertices[writer.written++] = {entry.left.x, entry.left.y, entry.left.z, colour, 0.0f, v};
    writer.vertices[writer.written++] = {entry.right.x, entry.right.y, entry.right.z, colour, 1.0f, v};
    return true;
}

// Consecutive segments from the first, each but the first closing the one before.
void write_window(t_vertex_writer& writer, int32_t first_segment, int32_t segment_total)
{
    const int32_t n = line.segment_count;
    for (int32_t d = 0; d < segment_total; ++d) {
        const int32_t index = ((first_segment + d) % n + n) % n;
        const t_driving_line_segment& segment = line.segments[index];
        if (d > 0 && !write_pair(writer, segment.entries[0], TEXTURE_V_PER_SEGMENT)) {
            return;
        }
        const float v_step = TEXTURE_V_PER_SEGMENT / static_cast<float>(segment.subdivisions);
        for (int32_t k = 0; k < segment.subdivisions; ++k) {
            if (!write_pair(writer, segment.entries[k], static_cast<float>(k) * v_step)) {
                return;
            }
        }
    }
    // A window of the whole lap closes its ring.
    if (segment_total == n) {
        const int32_t index = (first_segment % n + n) % n;
        write_pair(writer, line.segments[index].entries[0], TEXTURE_V_PER_SEGMENT);
    }
}

// The states the ribbon draws with, each handed back afterwards as it was. Added to the road:
// the colour fades to black, which adds nothing, so the ends vanish.
struct t_ribbon_render_state {
    t_render_state state;
    uint32_t value;
};
struct t_ribbon_stage_state {
    int32_t stage;
    t_stage_state state;
    uint32_t value;
};

constexpr t_ribbon_render_state RIBBON_RENDER_STATES[] = {
    {HOST_GPU_BLEND, 1},
    {HOST_GPU_BLEND_SOURCE, HOST_BLEND_ONE},
    {HOST_GPU_BLEND_DESTINATION, HOST_BLEND_ONE},
    {HOST_GPU_ALPHA_TEST, 0},
    {HOST_GPU_DEPTH_TEST, 1},
    {HOST_GPU_DEPTH_WRITE, 0},
    {HOST_GPU_LIGHTING, 0},
    {HOST_GPU_FOG, 0},
    {HOST_GPU_CULL_MODE, HOST_CULL_NONE},
};
constexpr uint32_t STAGE_OPERATION_BY_TEXTURE = 0xFFFFFFFFU;  // modulate with a texture, else diffuse
constexpr t_ribbon_stage_state RIBBON_STAGE_STATES[] = {
    {0, HOST_STAGE_COLOUR_OPERATION, STAGE_OPERATION_BY_TEXTURE},
    {0, HOST_STAGE_COLOUR_ARGUMENT_1, HOST_ARGUMENT_TEXTURE},
    {0, HOST_STAGE_COLOUR_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE},
    {0, HOST_STAGE_ALPHA_OPERATION, STAGE_OPERATION_BY_TEXTURE},
    {0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE},
    {0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE},
    {0, HOST_STAGE_COORDINATE_SOURCE, 0},
    {0, HOST_STAGE_COORDINATE_TRANSFORM, HOST_TRANSFORM_OFF},
    {1, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE},
};

struct t_saved_states {
    uint32_t render[std::size(RIBBON_RENDER_STATES)];
    uint32_t stage[std::size(RIBBON_STAGE_STATES)];
};

t_saved_states save_states()
{
    t_saved_states saved{};
    for (std::size_t i = 0; i < std::size(RIBBON_RENDER_STATES); ++i) {
        saved.render[i] = get_cached_render_state(RIBBON_RENDER_STATES[i].state);
    }
    for (std::size_t i = 0; i < std::size(RIBBON_STAGE_STATES); ++i) {
        saved.stage[i] =
            get_cached_texture_stage_state(RIBBON_STAGE_STATES[i].stage, RIBBON_STAGE_STATES[i].state);
    }
    return saved;
}

void restore_states(const t_saved_states& saved)
{
    for (std::size_t i = 0; i < std::size(RIBBON_RENDER_STATES); ++i) {
        set_render_state_flushing(RIBBON_RENDER_STATES[i].state, saved.render[i]);
    }
    for (std::size_t i = 0; i < std::size(RIBBON_STAGE_STATES); ++i) {
        set_texture_stage_state_flushing(RIBBON_STAGE_STATES[i].stage, RIBBON_STAGE_STATES[i].state,
                                         saved.stage[i]);
    }
}

// The world moved by minus the current view's camera position, set afresh for every draw since
// the camera moves from frame to frame.
void set_world_at_view_camera()
{
    const t_matrix* camera = get_current_camera();
    const t_vector3 position = camera != nullptr ? get_matrix_row(*camera, MATRIX_ROW_POSITION) : t_vector3{};
    t_matrix world{};
    set_identity_matrix(world);
    set_matrix_row(world, MATRIX_ROW_POSITION, {-position.x, -position.y, -position.z});
    set_world_matrix(world);
}

void set_ribbon_states()
{
    for (const t_ribbon_render_state& r : RIBBON_RENDER_STATES) {
        set_render_state_flushing(r.state, r.value);
    }
    const uint32_t operation = line.texture != nullptr ? HOST_STAGE_MODULATE : HOST_STAGE_SELECT_ARG2;
    for (const t_ribbon_stage_state& r : RIBBON_STAGE_STATES) {
        set_texture_stage_state_flushing(r.stage, r.state,
                                         r.value == STAGE_OPERATION_BY_TEXTURE ? operation : r.value);
    }
    if (line.texture != nullptr) {
        set_texture(0, line.texture);
    }
    set_vertex_shader(VERTEX_FORMAT_XYZ_DIFFUSE_TEX1);
    set_stream_source(0, line.vertex_buffer, DRIVING_LINE_VERTEX_SIZE);
    set_indices(line.index_buffer, 0);
    set_world_at_view_camera();
}

}  // namespace

const t_driving_line& get_driving_line()
{
    return line;
}

void build_driving_line(const t_track_data& track)
{
    free_driving_line();
    line.track = &track;
    line.red = LINE_RED;
    line.green = LINE_GREEN;
    line.blue = LINE_BLUE;
    line.alpha = LINE_ALPHA;
    const float segments = track.lap_length * SEGMENTS_PER_METRE;
    if (!(segments >= 1.0f) || track.node_count < 1) {
        return;  // a lap under 10 m has no ribbon
    }
    const int32_t n = segments < static_cast<float>(DRIVING_LINE_MAX_SEGMENTS)
                          ? static_cast<int32_t>(segments)
                          : DRIVING_LINE_MAX_SEGMENTS;
    line.segment_count = n;
    line.segment_length = track.lap_length / static_cast<float>(n);
    const std::size_t bytes = sizeof(t_driving_line_segment) * static_cast<std::size_t>(n);
    line.segments = static_cast<t_driving_line_segment*>(allocate_memory(bytes));
    place_segment_starts();
    choose_subdivisions();
    fill_entries();
    size_window();
    create_buffers();
}

void free_driving_line()
{
    if (line.vertex_buffer != nullptr) {
        release_vertex_buffer(line.vertex_buffer);
    }
    if (line.index_buffer != nullptr) {
        release_index_buffer(line.index_buffer);
    }
    if (line.segments != nullptr) {
        free_memory(line.segments);
    }
    if (line.entries != nullptr) {
        free_memory(line.entries);
    }
    const t_screen* texture = line.texture;
    line = {};
    line.texture = texture;
}

int32_t draw_driving_line(const t_vector3& car_position)
{
    const int32_t n = line.segment_count;
    if (n < 1 || line.vertex_buffer == nullptr) {
        return 0;
    }
    const t_track_data& track = *line.track;
    const float t = get_track_position_of_point(track, car_position, 0, track.node_count - 1);
    const int32_t first = static_cast<int32_t>(static_cast<float>(n) * t) - line.segments_behind;
    const int32_t capacity = line.vertex_capacity;
    uint8_t* bytes = lock_vertex_buffer(line.vertex_buffer, 0, capacity * DRIVING_LINE_VERTEX_SIZE, 1);
    t_vertex_writer writer = {reinterpret_cast<t_line_vertex*>(bytes), 0, capacity, t};
    write_window(writer, first, line.window_segments);
    unlock_vertex_buffer(line.vertex_buffer);

    const int32_t quads = writer.written / DRIVING_LINE_VERTICES_PER_SEGMENT - 1;
    if (quads < 1) {
        return writer.written;
    }
    const t_saved_states saved = save_states();
    set_ribbon_states();
    draw_indexed_triangle_list(0, writer.written, 0, quads * DRIVING_LINE_INDICES_PER_SEGMENT);
    restore_states(saved);
    return writer.written;
}

void get_driving_line_point(float fraction, float offset, t_vector3& out)
{
    if (line.track == nullptr) {
        out = {};
        return;
    }
    const int32_t node = find_float_table_interval(*line.track, fraction);
    get_ideal_line_offset_point(*line.track, fraction, node, offset, out);
}

void set_driving_line_texture(const t_screen* texture)
{
    line.texture = texture;
}

float get_driving_line_fade(float entry_fraction, float car_fraction, float lap_length)
{
    float e = entry_fraction - car_fraction;
    if (e > 0.5f) {
        e -= 1.0f;
    } else if (e < -0.5f) {
        e += 1.0f;
    }
    const float g = e * lap_length;
    if (g > FULL_FADE_AHEAD) {
        return 1.0f - std::fmin(g - FULL_FADE_AHEAD, FADE_AHEAD_LENGTH) * FADE_AHEAD_RATE;
    }
    if (g < -FULL_FADE_BEHIND) {
        return 1.0f - std::fmin(-g - FULL_FADE_BEHIND, FADE_BEHIND_LENGTH) * FADE_BEHIND_RATE;
    }
    return 1.0f;
}
