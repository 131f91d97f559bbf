#include "graphics/draw2d/polygon_clip.h"

#include <array>
#include <cmath>

#include "graphics/device/depth_mapping.h"
#include "graphics/draw2d/clip_rectangle.h"

namespace {

enum t_clip_axis {
    CLIP_AXIS_X,  // a vertical edge: the new vertex takes the edge's x
    CLIP_AXIS_Y,
};

struct t_clip_edge {
    t_outcode_bit bit;
    t_clip_axis axis;
    float t_clip_rectangle::*value;
};

constexpr std::array<t_clip_edge, 4> CLIP_EDGES = {{
    {OUTCODE_LEFT, CLIP_AXIS_X, &t_clip_rectangle::left},
    {OUTCODE_RIGHT, CLIP_AXIS_X, &t_clip_rectangle::right},
    {OUTCODE_TOP, CLIP_AXIS_Y, &t_clip_rectangle::top},
    {OUTCODE_BOTTOM, CLIP_AXIS_Y, &t_clip_rectangle::bottom},
}};

constexpr int32_t COLOUR_CHANNEL_BITS = 8;
constexpr int32_t COLOUR_CHANNEL_COUNT = 4;
constexpr uint32_t COLOUR_CHANNEL_MASK = 0xFF;

struct t_polygon_clip_state {
    std::array<t_polygon_node, CLIP_VERTEX_POOL_CAPACITY> pool;
    int32_t pool_used;
    t_view_clip_distances view_clip;
};

t_polygon_clip_state clip_state;

// An output list under construction.
struct t_node_list {
    t_polygon_node* head;
    t_polygon_node* tail;
    bool pool_exhausted;
};

void append_node(t_node_list& list, t_polygon_node* node)
{
    if (list.tail == nullptr) {
        list.head = node;
    } else {
        list.tail->next = node;
    }
    list.tail = node;
}

double along_axis(const t_polygon_node& node, t_clip_axis axis)
{
    return axis == CLIP_AXIS_X ? node.x : node.y;
}

double across_axis(const t_polygon_node& node, t_clip_axis axis)
{
    return axis == CLIP_AXIS_X ? node.y : node.x;
}

uint8_t interpolate_channel(uint32_t a, uint32_t b, double t)
{
    const double value = static_cast<double>(b) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    return static_cast<uint8_t>(static_cast<int32_t>(std::floor(value + 0.5)));
}

uint32_t interpolate_colour(uint32_t a, uint32_t b, double t)
{
    uint32_t colour = 0;
    for (int32_t channel = 0; channel < COLOUR_CHANNEL_COUNT; ++channel) {
        const int32_t shift = channel * COLOUR_CHANNEL_BITS;
        const uint32_t value =
            interpolate_channel((a >> shift) & COLOUR_CHANNEL_MASK, (b >> shift) & COLOUR_CHANNEL_MASK, t);
        colour |= value << shift;
    }
    return colour;
}

// The point where the segment p-q meets the edge. The end points are ordered by the coordinate
// along the edge, so that two polygons sharing the segment get the identical vertex.
t_polygon_node* intersect_edge(const t_polygon_node& p, const t_polygon_node& q, const t_clip_edge& edge,
                               float edge_value)
{
    if (clip_state.pool_used >= CLIP_VERTEX_POOL_CAPACITY) {
        return nullptr;
    }
    const double p_across = across_axis(p, edge.axis);
    const double q_across = across_axis(q, edge.axis);
    const bool p_first =
        p_across < q_across || (p_across == q_across && along_axis(p, edge.axis) < along_axis(q, edge.axis));
    const t_polygon_node& a = p_first ? p : q;
    const t_polygon_node& b = p_first ? q : p;

    const double b_along = along_axis(b, edge.axis);
    const double span = b_along - along_axis(a, edge.axis);
    // Only -0.0 against +0.0 on an edge at zero gives no span; the point is then B itself.
    const double t = span != 0.0 ? (static_cast<double>(edge_value) - b_along) / span : 0.0;
    auto lerp = [t](double from_a, double from_b) { return from_b + (from_b - from_a) * t; };

    t_polygon_node& node = clip_state.pool[static_cast<std::size_t>(clip_state.pool_used++)];
    node = b;
    const float across = static_cast<float>(lerp(across_axis(a, edge.axis), across_axis(b, edge.axis)));
    node.x = edge.axis == CLIP_AXIS_X ? edge_value : across;
    node.y = edge.axis == CLIP_AXIS_X ? across : edge_value;
    node.rhw = static_cast<float>(lerp(a.rhw, b.rhw));
    // A zero reciprocal depth has no depth; keep the interpolated one.
    node.z = node.rhw != 0.0f ? 1.0f / node.rhw : static_cast<float>(lerp(a.z, b.z));
    node.u = static_cast<float>(lerp(a.u, b.u));
    node.v = static_cast<float>(lerp(a.v, b.v));
    node.fog = interpolate_channel(a.fog, b.fog, t);
    node.specular_low = interpolate_channel(a.specular_low, b.specular_low, t);
    node.colour = interpolate_colour(a.colour, b.colour, t);
    node.outcode = compute_outcode(node.x, node.y);
    node.next = nullptr;
    return &node;
}

void append_intersection(t_node_list& output, const t_polygon_node& p, const t_polygon_node& q,
                         const t_clip_edge& edge, float edge_value)
{
    t_polygon_node* node = intersect_edge(p, q, edge, edge_value);
    if (node == nullptr) {
        output.pool_exhausted = true;
        return;
    }
    append_node(output, node);
}

// One Sutherland-Hodgman pass; returns the new head, null when nothing is inside.
t_polygon_node* clip_against_edge(t_polygon_node* polygon, const t_clip_edge& edge, bool& pool_exhausted)
{
    const float edge_value = get_clip_rectangle().*edge.value;
    auto inside = [&edge](const t_polygon_node& node) { return (node.outcode & edge.bit) == 0; };

    t_node_list output{nullptr, nullptr, false};
    t_polygon_node* first = polygon;
    t_polygon_node* previous = first;
    t_polygon_node* vertex = first->next;
    if (inside(*first)) {
        append_node(output, first);
    }
    while (vertex != nullptr) {
        t_polygon_node* following = vertex->next;
        if (inside(*previous) != inside(*vertex)) {
            append_intersection(output, *previous, *vertex, edge, edge_value);
        }
        if (inside(*vertex)) {
            append_node(output, vertex);
        }
        previous = vertex;
        vertex = following;
    }
    if (previous != first && inside(*previous) != inside(*first)) {
        append_intersection(output, *previous, *first, edge, edge_value);
    }
    if (output.tail != nullptr) {
        output.tail->next = nullptr;
    }
    pool_exhausted = output.pool_exhausted;
    return output.head;
}

}  // namespace

void reset_clip_vertex_pool()
{
    clip_state.pool_used = 0;
}

int32_t get_clip_vertex_pool_used()
{
    return clip_state.pool_used;
}

t_polygon_node* clip_polygon_2d(t_polygon_node* polygon, uint8_t outcode_or)
{
    for (const t_clip_edge& edge : CLIP_EDGES) {
        if (polygon == nullptr) {
            break;
        }
        if ((outcode_or & edge.bit) == 0) {
            continue;
        }
        bool pool_exhausted = false;
        polygon = clip_against_edge(polygon, edge, pool_exhausted);
        if (pool_exhausted) {
            return nullptr;
        }
    }
    return polygon;
}

const t_view_clip_distances& get_view_clip_distances()
{
    return clip_state.view_clip;
}

void apply_view_clip(float far_distance, float near_distance, float x0, float y0, float x1, float y1,
                     float depth_a, float depth_b)
{
    clip_state.view_clip = {far_distance, near_distance, 1.0f / far_distance, 1.0f / near_distance};
    set_clip_rectangle(x0, y0, x1, y1);
    set_depth_mapping(near_distance, far_distance, depth_a, depth_b);
}
