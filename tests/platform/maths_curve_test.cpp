#include <gtest/gtest.h>

#include "platform/maths/maths_curve.h"

namespace {

constexpr float TOLERANCE = 1e-5f;

// A value no routine writes, to see what is left alone.
constexpr float UNTOUCHED = 77.0f;

}  // namespace

TEST(maths_curve, spline_neighbours_wrap_round_the_loop)
{
    constexpr int32_t point_count = 10;
    constexpr t_spline_indices cases[] = {
        {9, 0, 1, 2}, {0, 1, 2, 3}, {4, 5, 6, 7}, {6, 7, 8, 9}, {7, 8, 9, 0}, {8, 9, 0, 1}, {9, -4, 1, 2},
    };
    for (const t_spline_indices& expected : cases) {
        t_spline_indices indices = {-1, expected.current, -1, -1};
        get_spline_neighbours(indices, point_count);
        EXPECT_EQ(indices.previous, expected.previous) << expected.current;
        EXPECT_EQ(indices.current, expected.current);
        EXPECT_EQ(indices.next, expected.next) << expected.current;
        EXPECT_EQ(indices.next_after, expected.next_after) << expected.current;
    }
}

TEST(maths_curve, spline_basis)
{
    struct t_case {
        float t;
        t_spline_weights weights;
    };
    constexpr t_case cases[] = {
        {0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {1.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {0.5f, {0.5f, 0.5f, 0.125f, -0.125f}},
        {0.25f, {0.84375f, 0.15625f, 0.140625f, -0.046875f}},
    };
    for (const t_case& c : cases) {
        const t_spline_weights w = spline_basis(c.t);
        EXPECT_FLOAT_EQ(w.h00, c.weights.h00) << c.t;
        EXPECT_FLOAT_EQ(w.h01, c.weights.h01) << c.t;
        EXPECT_FLOAT_EQ(w.h10, c.weights.h10) << c.t;
        EXPECT_FLOAT_EQ(w.h11, c.weights.h11) << c.t;
    }
}

TEST(maths_curve, splines_pass_through_their_knots)
{
    const t_vector3 p[] = {{0.0f, 1.0f, -3.0f}, {2.0f, 0.5f, 1.0f}, {5.0f, -1.0f, 2.0f}, {4.0f, 2.0f, 8.0f}};
    t_vector3 v = {};
    spline_interpolate_vector(v, p[0], p[1], p[2], p[3], 0.0f);
    EXPECT_EQ(v.x, p[1].x);
    EXPECT_EQ(v.y, p[1].y);
    EXPECT_EQ(v.z, p[1].z);
    spline_interpolate_vector(v, p[0], p[1], p[2], p[3], 1.0f);
    EXPECT_EQ(v.x, p[2].x);
    EXPECT_EQ(v.y, p[2].y);
    EXPECT_EQ(v.z, p[2].z);

    // Halfway: the mean of the inner points, bent by an eighth of the tangents' difference.
    float f = 0.0f;
    spline_interpolate_float(f, 0.0f, 2.0f, 5.0f, 4.0f, 0.5f);
    EXPECT_FLOAT_EQ(f, 3.5f + 0.125f * (2.5f - 1.0f));
    // Evenly spaced points on a line give the line.
    for (float t : {0.1f, 0.5f, 0.8f}) {
        spline_interpolate_float(f, 1.0f, 3.0f, 5.0f, 7.0f, t);
        EXPECT_NEAR(f, 3.0f + 2.0f * t, TOLERANCE) << t;
    }
}

TEST(maths_curve, intersecting_lines_on_the_ground)
{
    struct t_case {
        t_vector3 a0;
        t_vector3 a1;
        t_vector3 b0;
        t_vector3 b1;
        int32_t result;
        float x;
        float z;
        float ta;
        float tb;
    };
    constexpr t_case cases[] = {
        // Crossing segments, heights ignored.
        {{0.0f, 5.0f, 0.0f},
         {2.0f, 5.0f, 2.0f},
         {0.0f, -1.0f, 2.0f},
         {2.0f, 9.0f, 0.0f},
         1,
         1.0f,
         1.0f,
         0.5f,
         0.5f},
        // Lines that meet beyond the segments: the parameters are not limited.
        {{0.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         {3.0f, 0.0f, 1.0f},
         {3.0f, 0.0f, 2.0f},
         1,
         3.0f,
         0.0f,
         3.0f,
         -1.0f},
        // A steep line: its parameter is taken along z.
        {{1.0f, 0.0f, 0.0f},
         {1.5f, 0.0f, 4.0f},
         {0.0f, 0.0f, 2.0f},
         {4.0f, 0.0f, 2.0f},
         1,
         1.25f,
         2.0f,
         0.5f,
         0.3125f},
        // A line along z (dxa = 0) and one along x.
        {{1.0f, 0.0f, -1.0f},
         {1.0f, 0.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 0.0f},
         1,
         1.0f,
         0.0f,
         0.5f,
         0.25f},
        {{0.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, -1.0f},
         {1.0f, 0.0f, 1.0f},
         1,
         1.0f,
         0.0f,
         0.25f,
         0.5f},
        // Parallel lines, and two lines along z, have no crossing.
        {{0.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 1.0f},
         {0.0f, 0.0f, 1.0f},
         {2.0f, 0.0f, 3.0f},
         0,
         0.0f,
         0.0f,
         0.0f,
         0.0f},
        {{0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 1.0f},
         {2.0f, 0.0f, 0.0f},
         {2.0f, 0.0f, -5.0f},
         0,
         0.0f,
         0.0f,
         0.0f,
         0.0f},
        // A line of no length has no direction to cross.
        {{1.0f, 0.0f, 1.0f},
         {1.0f, 3.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 0.0f},
         0,
         0.0f,
         0.0f,
         0.0f,
         0.0f},
        {{0.0f, 0.0f, 0.0f},
         {4.0f, 0.0f, 1.0f},
         {2.0f, 0.0f, 2.0f},
         {2.0f, 0.0f, 2.0f},
         0,
         0.0f,
         0.0f,
         0.0f,
         0.0f},
        {{0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 3.0f},
         {2.0f, 0.0f, 2.0f},
         {2.0f, 0.0f, 2.0f},
         0,
         0.0f,
         0.0f,
         0.0f,
         0.0f},
    };
    for (const t_case& c : cases) {
        t_vector3 point = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
        float ta = UNTOUCHED;
        float tb = UNTOUCHED;
        const int32_t result = intersect_lines_xz(c.a0, c.a1, c.b0, c.b1, point, tb, ta);
        EXPECT_EQ(result, c.result) << c.a1.x << " " << c.b0.x;
        EXPECT_EQ(point.y, UNTOUCHED);
        if (c.result == 0) {
            EXPECT_EQ(point.x, UNTOUCHED);
            EXPECT_EQ(point.z, UNTOUCHED);
            EXPECT_EQ(ta, UNTOUCHED);
            EXPECT_EQ(tb, UNTOUCHED);
            continue;
        }
        EXPECT_NEAR(point.x, c.x, TOLERANCE);
        EXPECT_NEAR(point.z, c.z, TOLERANCE);
        EXPECT_NEAR(ta, c.ta, TOLERANCE);
        EXPECT_NEAR(tb, c.tb, TOLERANCE);
    }
}

TEST(maths_curve, projecting_a_point_on_a_segment)
{
    struct t_case {
        t_vector2 a;
        t_vector2 b;
        t_vector2 p;
        int32_t side;
        t_vector2 closest;
        float distance;
    };
    constexpr t_case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 10.0f}, {3.0f, 5.0f}, SEGMENT_WITHIN, {0.0f, 5.0f}, 3.0f},
        {{0.0f, 0.0f}, {0.0f, 10.0f}, {-2.0f, 12.0f}, SEGMENT_PAST_END, {0.0f, 12.0f}, 2.0f},
        {{0.0f, 0.0f}, {0.0f, 10.0f}, {1.0f, -4.0f}, SEGMENT_BEFORE_START, {0.0f, -4.0f}, 1.0f},
        {{1.0f, 1.0f}, {4.0f, 5.0f}, {6.5f, 0.0f}, SEGMENT_WITHIN, {2.5f, 3.0f}, 5.0f},
        {{1.0f, 1.0f}, {4.0f, 5.0f}, {0.6f, 8.8f}, SEGMENT_PAST_END, {4.6f, 5.8f}, 5.0f},
        {{4.0f, 0.0f}, {-4.0f, 0.0f}, {-6.0f, 1.5f}, SEGMENT_PAST_END, {-6.0f, 0.0f}, 1.5f},
        // A segment of no length: the foot stays at a.
        {{1.0f, 1.0f}, {1.0f, 1.0f}, {4.0f, 5.0f}, SEGMENT_PAST_END, {1.0f, 1.0f}, 3.0f},
    };
    for (const t_case& c : cases) {
        t_vector2 closest = {UNTOUCHED, UNTOUCHED};
        float distance = UNTOUCHED;
        EXPECT_EQ(project_point_on_segment_2d(c.a, c.b, c.p, closest, distance), c.side)
            << c.p.x << " " << c.p.y;
        EXPECT_NEAR(closest.x, c.closest.x, TOLERANCE) << c.p.x << " " << c.p.y;
        EXPECT_NEAR(closest.y, c.closest.y, TOLERANCE) << c.p.x << " " << c.p.y;
        EXPECT_NEAR(distance, c.distance, TOLERANCE) << c.p.x << " " << c.p.y;
    }
}
