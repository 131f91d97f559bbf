#include <cmath>

#include <gtest/gtest.h>

#include "platform/maths/maths_vector.h"

namespace {

constexpr float TOLERANCE = 1e-6f;

void expect_vector_near(const t_vector3& actual, const t_vector3& expected, float tolerance = TOLERANCE)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(maths_vector, products_and_lengths)
{
    const t_vector3 a = {1.0f, 2.0f, 3.0f};
    const t_vector3 b = {4.0f, 5.0f, 6.0f};
    EXPECT_FLOAT_EQ(dot_product(a, b), 32.0f);
    EXPECT_FLOAT_EQ(vector_length_squared(a), 14.0f);
    EXPECT_FLOAT_EQ(vector_length({3.0f, 0.0f, -4.0f}), 5.0f);

    t_vector3 cross = {};
    cross_product(cross, a, b);
    expect_vector_near(cross, {-3.0f, 6.0f, -3.0f});
    // The result may overwrite an input.
    t_vector3 in_place = a;
    cross_product(in_place, in_place, b);
    expect_vector_near(in_place, cross);
    // side = up x forward for the world axes.
    cross_product(cross, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    expect_vector_near(cross, {1.0f, 0.0f, 0.0f});
}

TEST(maths_vector, distances)
{
    struct t_case {
        t_vector3 a;
        t_vector3 b;
        float distance;
        float distance_xz;
        float approximate_xz;
    };
    constexpr t_case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}, 5.0f, 5.0f, 4.75f},
        // The ground routines ignore height, and the approximation takes the larger axis in full.
        {{1.0f, 7.0f, 1.0f}, {-3.0f, 7.0f + 12.0f, 4.0f}, 13.0f, 5.0f, 4.75f},
        {{2.0f, -1.0f, 2.0f}, {2.0f, -1.0f, 2.0f}, 0.0f, 0.0f, 0.0f},
        {{0.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}, 8.0f, 8.0f, 8.0f},
    };
    for (const t_case& c : cases) {
        EXPECT_FLOAT_EQ(vector_distance(c.a, c.b), c.distance);
        EXPECT_FLOAT_EQ(vector_distance_squared(c.a, c.b), c.distance * c.distance);
        EXPECT_FLOAT_EQ(vector_distance_xz(c.a, c.b), c.distance_xz);
        EXPECT_FLOAT_EQ(vector_distance_xz_squared(c.a, c.b), c.distance_xz * c.distance_xz);
        EXPECT_FLOAT_EQ(approximate_distance_xz(c.a, c.b), c.approximate_xz);
    }
}

TEST(maths_vector, normalising_and_dividing)
{
    t_vector3 v = {3.0f, 0.0f, -4.0f};
    EXPECT_FLOAT_EQ(normalise_vector(v), 5.0f);
    expect_vector_near(v, {0.6f, 0.0f, -0.8f});

    v = {0.0f, 12.0f, 0.0f};
    EXPECT_FLOAT_EQ(normalise_vector_safe(v), 12.0f);
    expect_vector_near(v, {0.0f, 1.0f, 0.0f});
    v = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(normalise_vector_safe(v), 0.0f);
    expect_vector_near(v, {0.0f, 0.0f, 0.0f}, 0.0f);

    v = {2.0f, -4.0f, 8.0f};
    divide_vector(v, 4.0f);
    expect_vector_near(v, {0.5f, -1.0f, 2.0f});
}

TEST(maths_vector, negation_flips_the_sign_of_zero)
{
    t_vector3 v = {0.0f, -2.0f, 5.0f};
    negate_vector(v);
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, -5.0f);
}
