#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/maths/maths_angle.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TOLERANCE = 1e-6f;
constexpr float ANGLE_TOLERANCE = 2e-5f;

// A unit vector component pushed just beyond 1 by rounding.
const float JUST_ABOVE_ONE = std::nextafter(1.0f, 2.0f);

}  // namespace

TEST(maths_angle, direction_to_angles)
{
    struct t_case {
        t_vector3 direction;
        float heading;
        float pitch;
    };
    const t_case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
        {{1.0f, 0.0f, 0.0f}, PI / 2.0f, 0.0f},
        {{-1.0f, 0.0f, 0.0f}, -PI / 2.0f, 0.0f},
        {{0.0f, 0.0f, -1.0f}, PI, 0.0f},
        {{0.0f, 0.5f, std::sqrt(0.75f)}, 0.0f, PI / 6.0f},
        {{0.0f, 1.0f, 0.0f}, 0.0f, PI / 2.0f},
        // Beyond +-1 the arcsine has no value; such a y counts as straight up or down.
        {{0.0f, JUST_ABOVE_ONE, 0.0f}, 0.0f, PI / 2.0f},
        {{0.0f, -JUST_ABOVE_ONE, 0.0f}, 0.0f, -PI / 2.0f},
    };
    for (const t_case& c : cases) {
        float heading = -1.0f;
        float pitch = -1.0f;
        direction_to_angles(c.direction, heading, pitch);
        EXPECT_NEAR(heading, c.heading, ANGLE_TOLERANCE) << c.direction.x << " " << c.direction.z;
        EXPECT_NEAR(pitch, c.pitch, ANGLE_TOLERANCE) << c.direction.y;
    }
}

TEST(maths_angle, angles_to_direction_round_trips)
{
    constexpr float headings[] = {0.0f, 0.3f, PI / 2.0f, 2.5f, -1.2f, -3.0f};
    constexpr float pitches[] = {0.0f, 0.4f, -0.9f, 1.5f};
    for (float heading : headings) {
        for (float pitch : pitches) {
            t_vector3 direction = {};
            angles_to_direction(direction, heading, pitch);
            EXPECT_NEAR(vector_length(direction), 1.0f, TOLERANCE);
            EXPECT_NEAR(direction.y, std::sin(pitch), TOLERANCE);
            float h = 0.0f;
            float p = 0.0f;
            direction_to_angles(direction, h, p);
            EXPECT_NEAR(h, heading, ANGLE_TOLERANCE) << heading << " " << pitch;
            EXPECT_NEAR(p, pitch, ANGLE_TOLERANCE) << heading << " " << pitch;
        }
    }
}

TEST(maths_angle, turning_about_y_is_a_heading)
{
    constexpr float angles[] = {0.0f, PI / 2.0f, 1.1f, -2.7f};
    const t_vector3 v = {1.5f, -2.0f, 4.0f};
    for (float angle : angles) {
        t_matrix heading = {};
        matrix_from_angles(heading, angle, 0.0f, 0.0f);
        t_vector3 expected = {};
        rotate_vector(expected, heading, v);
        t_vector3 turned = v;
        rotate_vector_about_y(turned, angle);
        EXPECT_NEAR(turned.x, expected.x, TOLERANCE);
        EXPECT_EQ(turned.y, v.y);
        EXPECT_NEAR(turned.z, expected.z, TOLERANCE);
    }
    // Heading pi/2 turns +z onto +x.
    t_vector3 forward = {0.0f, 0.0f, 1.0f};
    rotate_vector_about_y(forward, PI / 2.0f);
    EXPECT_NEAR(forward.x, 1.0f, TOLERANCE);
    EXPECT_NEAR(forward.z, 0.0f, TOLERANCE);
}

TEST(maths_angle, rotate_vector_2d)
{
    struct t_case {
        t_vector2 v;
        float angle;
        t_vector2 expected;
    };
    constexpr t_case cases[] = {
        {{1.0f, 0.0f}, PI / 2.0f, {0.0f, -1.0f}},
        {{0.0f, 1.0f}, PI / 2.0f, {1.0f, 0.0f}},
        {{3.0f, 4.0f}, PI, {-3.0f, -4.0f}},
        {{3.0f, 4.0f}, 0.0f, {3.0f, 4.0f}},
    };
    for (const t_case& c : cases) {
        t_vector2 v = c.v;
        rotate_vector_2d(v, c.angle);
        EXPECT_NEAR(v.x, c.expected.x, TOLERANCE);
        EXPECT_NEAR(v.y, c.expected.y, TOLERANCE);
    }
}

TEST(maths_angle, sin_cos_matches_the_single_functions)
{
    float sine = 0.0f;
    float cosine = 0.0f;
    sin_cos(0.7f, sine, cosine);
    EXPECT_EQ(sine, float_sin(0.7f));
    EXPECT_EQ(cosine, float_cos(0.7f));
    EXPECT_NEAR(sine, 0.64421768f, TOLERANCE);
    EXPECT_NEAR(cosine, 0.76484219f, TOLERANCE);
    EXPECT_NEAR(float_tan(PI / 4.0f), 1.0f, TOLERANCE);
    EXPECT_NEAR(float_atan2(1.0f, -1.0f), 3.0f * PI / 4.0f, TOLERANCE);
}

TEST(maths_angle, clamp_int_tests_the_low_bound_first)
{
    struct t_case {
        int32_t value;
        int32_t low;
        int32_t high;
        int32_t expected;
    };
    constexpr t_case cases[] = {
        {5, 10, 1, 10}, {5, 1, 10, 5}, {-3, 0, 7, 0}, {9, 0, 7, 7}, {7, 0, 7, 7},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(clamp_int(c.value, c.low, c.high), c.expected) << c.value << " " << c.low << " " << c.high;
    }
}

TEST(maths_angle, split_float_truncates_toward_zero)
{
    struct t_case {
        float x;
        float whole;
        float fraction;
    };
    const t_case cases[] = {
        {2.75f, 2.0f, 0.75f},
        {-2.75f, -2.0f, -0.75f},
        {-0.5f, 0.0f, -0.5f},
        {7.0f, 7.0f, 0.0f},
        // Beyond the integer range a float has no fraction (and the conversion would be undefined).
        {3.0e9f, 3.0e9f, 0.0f},
        {-1.0e20f, -1.0e20f, 0.0f},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const t_case& c : cases) {
        float whole = 0.0f;
        EXPECT_EQ(split_float(c.x, whole), c.fraction) << c.x;
        EXPECT_EQ(whole, c.whole) << c.x;
        EXPECT_EQ(float_fraction(c.x), c.fraction) << c.x;
    }
    float whole = 0.0f;
    EXPECT_TRUE(std::isnan(split_float(std::numeric_limits<float>::quiet_NaN(), whole)));
}

TEST(maths_angle, lerp_float)
{
    EXPECT_EQ(lerp_float(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_EQ(lerp_float(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_EQ(lerp_float(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_EQ(lerp_float(2.0f, 6.0f, -0.5f), 0.0f);
}
