#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/device/depth_mapping.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/polygon_clip.h"

namespace {

constexpr float LEFT = 0.0f;
constexpr float TOP = 0.0f;
constexpr float RIGHT = 100.0f;
constexpr float BOTTOM = 50.0f;

struct t_point {
    float x;
    float y;
};

// A polygon in local storage, linked in order, with outcodes against the current rectangle.
struct t_test_polygon {
    std::vector<t_polygon_node> nodes;
    uint8_t outcode_or;

    explicit t_test_polygon(std::initializer_list<t_point> points) : nodes(points.size()), outcode_or(0)
    {
        std::size_t i = 0;
        for (const t_point& point : points) {
            t_polygon_node& node = nodes[i];
            node = {};
            node.x = point.x;
            node.y = point.y;
            node.z = 10.0f;
            node.rhw = 0.1f;
            node.outcode = compute_outcode(point.x, point.y);
            outcode_or |= node.outcode;
            node.next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
            ++i;
        }
    }
    t_polygon_node* head() { return nodes.data(); }
};

std::vector<t_polygon_node*> collect(t_polygon_node* head)
{
    std::vector<t_polygon_node*> result;
    for (t_polygon_node* node = head; node != nullptr && result.size() < 100; node = node->next) {
        result.push_back(node);
    }
    return result;
}

class polygon_clip : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_clip_rectangle(LEFT, TOP, RIGHT, BOTTOM);
        reset_clip_vertex_pool();
    }
};

}  // namespace

TEST_F(polygon_clip, outcodes_count_edges_as_inside_and_negative_zero_as_outside)
{
    struct t_case {
        std::array<float, 4> rectangle;
        float x;
        float y;
        uint8_t outcode;
    };
    constexpr std::array<t_case, 9> cases = {{
        {{0.0f, 0.0f, 100.0f, 50.0f}, 0.0f, 0.0f, 0},
        {{0.0f, 0.0f, 100.0f, 50.0f}, 100.0f, 50.0f, 0},
        {{0.0f, 0.0f, 100.0f, 50.0f}, -0.5f, 60.0f, OUTCODE_LEFT | OUTCODE_BOTTOM},
        {{0.0f, 0.0f, 100.0f, 50.0f}, 100.5f, -1.0f, OUTCODE_RIGHT | OUTCODE_TOP},
        {{0.0f, 0.0f, 100.0f, 50.0f}, -0.0f, 10.0f, OUTCODE_LEFT},
        {{0.0f, 0.0f, 100.0f, 50.0f}, 10.0f, -0.0f, OUTCODE_TOP},
        {{-10.0f, -10.0f, -0.0f, -0.0f}, 0.0f, -5.0f, OUTCODE_RIGHT},
        {{-10.0f, -10.0f, -0.0f, -0.0f}, -5.0f, 0.0f, OUTCODE_BOTTOM},
        {{-10.0f, -10.0f, -0.0f, -0.0f}, -0.0f, -0.0f, 0},
    }};
    for (const t_case& c : cases) {
        set_clip_rectangle(c.rectangle[0], c.rectangle[1], c.rectangle[2], c.rectangle[3]);
        EXPECT_EQ(compute_outcode(c.x, c.y), c.outcode) << c.x << ", " << c.y;
    }
}

TEST_F(polygon_clip, a_triangle_over_one_edge_gains_two_vertices_on_that_edge)
{
    struct t_case {
        t_point outside;
        bool vertical;  // the edge is vertical: the new vertices share its x
        float edge;
    };
    // The other two vertices are (50, 10) and (50, 40); the third lies past one edge.
    constexpr std::array<t_case, 4> cases = {{
        {{-50.0f, 25.0f}, true, LEFT},
        {{150.0f, 25.0f}, true, RIGHT},
        {{50.0f, -25.0f}, false, TOP},
        {{50.0f, 75.0f}, false, BOTTOM},
    }};
    for (const t_case& c : cases) {
        reset_clip_vertex_pool();
        t_test_polygon triangle = c.vertical ? t_test_polygon{{50.0f, 10.0f}, c.outside, {50.0f, 40.0f}}
                                             : t_test_polygon{{20.0f, 25.0f}, c.outside, {80.0f, 25.0f}};
        std::vector<t_polygon_node*> result = collect(clip_polygon_2d(triangle.head(), triangle.outcode_or));
        ASSERT_EQ(result.size(), 4u);
        EXPECT_EQ(get_clip_vertex_pool_used(), 2);
        EXPECT_EQ(result[0], &triangle.nodes[0]);
        EXPECT_EQ(result[3], &triangle.nodes[2]);
        for (t_polygon_node* node : {result[1], result[2]}) {
            EXPECT_EQ(c.vertical ? node->x : node->y, c.edge);
            EXPECT_EQ(node->outcode, 0);
        }
    }
}

TEST_F(polygon_clip, new_vertices_interpolate_depth_texture_and_colours)
{
    t_test_polygon triangle{{-100.0f, 20.0f}, {100.0f, 20.0f}, {100.0f, 40.0f}};
    t_polygon_node& a = triangle.nodes[0];
    t_polygon_node& b = triangle.nodes[1];
    a.rhw = 0.5f;
    b.rhw = 0.1f;
    triangle.nodes[2].rhw = 0.1f;
    a.u = 0.0f;
    b.u = 1.0f;
    a.colour = 0xFF000000;
    b.colour = 0x01FF0003;  // halfway: alpha 128, red 128, blue 2 (1.5 rounds up)
    a.fog = 0;
    b.fog = 201;  // 100.5 rounds up
    std::vector<t_polygon_node*> result = collect(clip_polygon_2d(triangle.head(), triangle.outcode_or));
    ASSERT_EQ(result.size(), 4u);
    // The first new vertex lies on the segment from the first to the second vertex, halfway.
    const t_polygon_node& node = *result[0];
    EXPECT_EQ(node.x, 0.0f);
    EXPECT_FLOAT_EQ(node.y, 20.0f);
    EXPECT_FLOAT_EQ(node.rhw, 0.3f);
    EXPECT_FLOAT_EQ(node.z, 1.0f / 0.3f);
    EXPECT_FLOAT_EQ(node.u, 0.5f);
    EXPECT_EQ(node.colour, 0x80800002u);
    EXPECT_EQ(node.fog, 101);
}

TEST_F(polygon_clip, nothing_inside_comes_back_null)
{
    // Across the top left corner, outside both edges but no single one.
    t_test_polygon triangle{{-20.0f, 10.0f}, {10.0f, -20.0f}, {-20.0f, -20.0f}};
    ASSERT_EQ(triangle.nodes[0].outcode & triangle.nodes[1].outcode & triangle.nodes[2].outcode, 0);
    EXPECT_EQ(clip_polygon_2d(triangle.head(), triangle.outcode_or), nullptr);
}

TEST_F(polygon_clip, a_shared_edge_gives_the_same_vertex_whatever_the_order)
{
    // End points for which the two orders of the arithmetic round differently.
    t_test_polygon first{{-14.0f, 9.8f}, {37.2f, 48.2f}, {60.0f, 2.0f}};
    t_test_polygon second{{37.2f, 48.2f}, {-14.0f, 9.8f}, {-10.0f, 45.0f}};
    std::vector<t_polygon_node*> one = collect(clip_polygon_2d(first.head(), first.outcode_or));
    std::vector<t_polygon_node*> other = collect(clip_polygon_2d(second.head(), second.outcode_or));
    auto on_shared_edge = [](const std::vector<t_polygon_node*>& nodes) {
        for (t_polygon_node* node : nodes) {
            if (node->x == LEFT && std::fabs(node->y - 20.3f) < 0.5f) {
                return node;
            }
        }
        return static_cast<t_polygon_node*>(nullptr);
    };
    const t_polygon_node* a = on_shared_edge(one);
    const t_polygon_node* b = on_shared_edge(other);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->y, b->y);
    EXPECT_EQ(a->rhw, b->rhw);
}

TEST_F(polygon_clip, lines_keep_their_clipped_segment_in_the_first_two_nodes)
{
    struct t_case {
        t_point from;
        t_point to;
        t_point clipped_from;
        t_point clipped_to;
    };
    constexpr std::array<t_case, 4> cases = {{
        {{-50.0f, 10.0f}, {150.0f, 30.0f}, {0.0f, 15.0f}, {100.0f, 25.0f}},
        {{50.0f, 10.0f}, {150.0f, 10.0f}, {50.0f, 10.0f}, {100.0f, 10.0f}},
        {{40.0f, -10.0f}, {40.0f, 90.0f}, {40.0f, 0.0f}, {40.0f, 50.0f}},
        {{60.0f, 25.0f}, {-40.0f, 25.0f}, {60.0f, 25.0f}, {0.0f, 25.0f}},
    }};
    for (const t_case& c : cases) {
        reset_clip_vertex_pool();
        t_test_polygon line{c.from, c.to};
        std::vector<t_polygon_node*> result = collect(clip_polygon_2d(line.head(), line.outcode_or));
        ASSERT_GE(result.size(), 2u);
        EXPECT_FLOAT_EQ(result[0]->x, c.clipped_from.x);
        EXPECT_FLOAT_EQ(result[0]->y, c.clipped_from.y);
        EXPECT_FLOAT_EQ(result[1]->x, c.clipped_to.x);
        EXPECT_FLOAT_EQ(result[1]->y, c.clipped_to.y);
    }
}

TEST_F(polygon_clip, a_full_pool_drops_the_polygon_instead_of_overrunning)
{
    std::vector<t_test_polygon> triangles;
    for (int i = 0; i < 40; ++i) {
        triangles.push_back(t_test_polygon{{50.0f, 10.0f}, {-50.0f, 25.0f}, {50.0f, 40.0f}});
    }
    int clipped = 0;
    for (t_test_polygon& triangle : triangles) {
        if (clip_polygon_2d(triangle.head(), triangle.outcode_or) != nullptr) {
            ++clipped;
        }
        EXPECT_LE(get_clip_vertex_pool_used(), CLIP_VERTEX_POOL_CAPACITY);
    }
    EXPECT_EQ(clipped, CLIP_VERTEX_POOL_CAPACITY / 2);
    reset_clip_vertex_pool();
    EXPECT_NE(clip_polygon_2d(triangles.back().head(), triangles.back().outcode_or), nullptr);
}

TEST_F(polygon_clip, a_view_clip_sets_distances_rectangle_and_depth_mapping)
{
    apply_view_clip(1000.0f, 1.0f, 10.7f, 20.2f, 630.9f, 470.5f, 0.0f, 1.0f);
    const t_clip_rectangle& rectangle = get_clip_rectangle();
    EXPECT_EQ(rectangle.left, 10.7f);
    EXPECT_EQ(rectangle.bottom, 470.5f);
    EXPECT_EQ(rectangle.left_pixel, 10);
    EXPECT_EQ(rectangle.top_pixel, 20);
    EXPECT_EQ(rectangle.right_pixel, 630);
    EXPECT_EQ(rectangle.bottom_pixel, 470);
    EXPECT_FLOAT_EQ(get_view_clip_distances().reciprocal_far, 0.001f);
    EXPECT_FLOAT_EQ(get_view_clip_distances().reciprocal_near, 1.0f);
    const t_depth_mapping& mapping = get_depth_mapping();
    auto z_at = [&mapping](double depth) { return (1.0 / depth) * mapping.scale + mapping.offset; };
    EXPECT_NEAR(z_at(1.0), 1.0, 1e-12);
    EXPECT_NEAR(z_at(1000.0), 0.0, 1e-12);
    EXPECT_GT(mapping.offset_nearer, mapping.offset);
    EXPECT_LT(mapping.offset_farther, mapping.offset);
}
