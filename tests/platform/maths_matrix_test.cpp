#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/maths/maths_angle.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TOLERANCE = 1e-5f;

struct t_angles {
    float heading;
    float pitch;
    float roll;
};

constexpr t_angles ORIENTATIONS[] = {
    {0.0f, 0.0f, 0.0f},  {PI / 2.0f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f},  {0.0f, 0.0f, 0.4f},
    {1.2f, -0.3f, 0.8f}, {-2.9f, 1.4f, -2.2f},    {3.1f, -1.5f, 3.0f},
};

// A value no routine writes, to see which entries are left alone.
constexpr float UNTOUCHED = 77.0f;

t_matrix filled_matrix(float value)
{
    t_matrix m = {};
    m.element.fill(value);
    return m;
}

void expect_vector_near(const t_vector3& actual, const t_vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE);
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE);
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE);
}

void expect_matrix_near(const t_matrix& actual, const t_matrix& expected)
{
    for (int32_t i = 0; i < MATRIX_SIZE * MATRIX_SIZE; ++i) {
        EXPECT_NEAR(actual.element[i], expected.element[i], TOLERANCE) << "element " << i;
    }
}

void expect_rotation_near(const t_matrix& actual, const t_matrix& expected)
{
    for (int32_t r = 0; r < 3; ++r) {
        expect_vector_near(get_matrix_row(actual, r), get_matrix_row(expected, r));
    }
}

void expect_column_3_and_row_3(const t_matrix& m, float value)
{
    for (int32_t i = 0; i < MATRIX_SIZE; ++i) {
        EXPECT_EQ(matrix_element(m, i, 3), value) << "row " << i;
        EXPECT_EQ(matrix_element(m, 3, i), value) << "column " << i;
    }
}

t_matrix identity()
{
    t_matrix m = {};
    set_identity_matrix(m);
    return m;
}

void expect_orthonormal(const t_matrix& m)
{
    const t_vector3 side = get_matrix_row(m, MATRIX_ROW_SIDE);
    const t_vector3 up = get_matrix_row(m, MATRIX_ROW_UP);
    const t_vector3 forward = get_matrix_row(m, MATRIX_ROW_FORWARD);
    EXPECT_NEAR(vector_length(side), 1.0f, TOLERANCE);
    EXPECT_NEAR(vector_length(up), 1.0f, TOLERANCE);
    EXPECT_NEAR(vector_length(forward), 1.0f, TOLERANCE);
    t_vector3 up_cross_forward = {};
    cross_product(up_cross_forward, up, forward);
    expect_vector_near(side, up_cross_forward);
    t_vector3 side_cross_up = {};
    cross_product(side_cross_up, side, up);
    expect_vector_near(forward, side_cross_up);
}

}  // namespace

TEST(maths_matrix, angle_conventions)
{
    t_matrix m = {};
    matrix_from_angles(m, 0.0f, 0.0f, 0.0f);
    expect_matrix_near(m, identity());

    // Heading 0 looks along +z, pi/2 along +x.
    matrix_from_angles(m, PI / 2.0f, 0.0f, 0.0f);
    t_vector3 world = {};
    rotate_vector(world, m, {0.0f, 0.0f, 1.0f});
    expect_vector_near(world, {1.0f, 0.0f, 0.0f});
    // Positive pitch raises the forward axis; pitch pi/2 looks straight up.
    matrix_from_angles(m, 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(matrix_element(m, MATRIX_ROW_FORWARD, 1), std::sin(0.5f), TOLERANCE);
    matrix_from_angles(m, 0.0f, PI / 2.0f, 0.0f);
    rotate_vector(world, m, {0.0f, 0.0f, 1.0f});
    expect_vector_near(world, {0.0f, 1.0f, 0.0f});
    // Positive roll tilts up towards the unrolled side, +x at heading 0.
    matrix_from_angles(m, 0.0f, 0.0f, 0.3f);
    EXPECT_NEAR(matrix_element(m, MATRIX_ROW_UP, 0), std::sin(0.3f), TOLERANCE);
    expect_vector_near(get_matrix_row(m, MATRIX_ROW_FORWARD), {0.0f, 0.0f, 1.0f});

    for (const t_angles& a : ORIENTATIONS) {
        matrix_from_angles(m, a.heading, a.pitch, a.roll);
        expect_orthonormal(m);
        EXPECT_NEAR(matrix_element(m, MATRIX_ROW_FORWARD, 1), std::sin(a.pitch), TOLERANCE);
    }
}

TEST(maths_matrix, angles_compose_roll_then_pitch_then_heading)
{
    for (const t_angles& a : ORIENTATIONS) {
        t_matrix roll = {};
        t_matrix pitch = {};
        t_matrix heading = {};
        matrix_from_angles(roll, 0.0f, 0.0f, a.roll);
        matrix_from_angles(pitch, 0.0f, a.pitch, 0.0f);
        matrix_from_angles(heading, a.heading, 0.0f, 0.0f);
        t_matrix product = {};
        multiply_matrices(product, roll, pitch);
        multiply_matrices(product, product, heading);
        t_matrix m = {};
        matrix_from_angles_and_position(m, a.heading, a.pitch, a.roll, 4.0f, -5.0f, 6.0f);
        expect_rotation_near(m, product);
        EXPECT_EQ(get_matrix_row(m, MATRIX_ROW_POSITION).y, -5.0f);
        EXPECT_EQ(matrix_element(m, MATRIX_ROW_POSITION, 3), 1.0f);
        EXPECT_EQ(matrix_element(m, MATRIX_ROW_SIDE, 3), 0.0f);
    }
}

TEST(maths_matrix, angles_round_trip_through_the_forward_row)
{
    for (const t_angles& a : ORIENTATIONS) {
        if (std::fabs(a.pitch) > 1.45f) {
            continue;  // the heading of a near-vertical direction is poorly conditioned
        }
        t_matrix m = {};
        matrix_from_angles(m, a.heading, a.pitch, a.roll);
        float heading = 0.0f;
        float pitch = 0.0f;
        direction_to_angles(get_matrix_row(m, MATRIX_ROW_FORWARD), heading, pitch);
        EXPECT_NEAR(heading, a.heading, TOLERANCE);
        EXPECT_NEAR(pitch, a.pitch, TOLERANCE);
    }
}

TEST(maths_matrix, direction_builders)
{
    for (const t_angles& a : ORIENTATIONS) {
        if (std::fabs(a.pitch) > 1.45f) {
            continue;
        }
        t_vector3 direction = {};
        angles_to_direction(direction, a.heading, a.pitch);
        t_matrix expected = {};
        matrix_from_angles(expected, a.heading, a.pitch, 0.0f);

        t_matrix m = filled_matrix(UNTOUCHED);
        matrix_from_direction(m, direction);
        expect_matrix_near(m, expected);

        m = filled_matrix(UNTOUCHED);
        set_matrix_direction(m, direction);
        expect_rotation_near(m, expected);
        EXPECT_EQ(matrix_element(m, MATRIX_ROW_FORWARD, 3), 0.0f);
        for (int32_t c = 0; c < MATRIX_SIZE; ++c) {
            EXPECT_EQ(matrix_element(m, MATRIX_ROW_POSITION, c), UNTOUCHED);
        }

        matrix_from_angles(expected, a.heading, a.pitch, a.roll);
        matrix_from_direction_and_roll(m, direction, a.roll);
        expect_matrix_near(m, expected);
        matrix_from_direction_and_roll_at_origin(m, direction, a.roll);
        expect_matrix_near(m, expected);
    }
}

TEST(maths_matrix, up_and_heading)
{
    // An up vector too close to level gives the identity rotation and leaves the rest alone.
    t_matrix m = filled_matrix(UNTOUCHED);
    matrix_from_up_and_heading(m, {1.0f, 0.0f, 0.0f}, 0.8f);
    expect_rotation_near(m, identity());
    expect_column_3_and_row_3(m, UNTOUCHED);

    constexpr float heading = 0.7f;
    t_vector3 up = {0.3f, 1.0f, -0.2f};
    normalise_vector(up);
    m = filled_matrix(UNTOUCHED);
    matrix_from_up_and_heading(m, up, heading);
    expect_vector_near(get_matrix_row(m, MATRIX_ROW_UP), up);
    expect_orthonormal(m);
    // The forward axis keeps the heading on the ground.
    const t_vector3 forward = get_matrix_row(m, MATRIX_ROW_FORWARD);
    EXPECT_NEAR(std::atan2(forward.x, forward.z), heading, TOLERANCE);
    expect_column_3_and_row_3(m, UNTOUCHED);
}

TEST(maths_matrix, axis_angle)
{
    // About x and z the turn is a pitch and a roll; about y it turns the other way to a heading.
    struct t_case {
        t_vector3 axis;
        float angle;
        t_angles same_as;
    };
    constexpr t_case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.7f, {0.0f, 0.7f, 0.0f}},
        {{0.0f, 0.0f, 1.0f}, -1.3f, {0.0f, 0.0f, -1.3f}},
        {{0.0f, 1.0f, 0.0f}, 0.9f, {-0.9f, 0.0f, 0.0f}},
    };
    for (const t_case& c : cases) {
        t_matrix m = {};
        matrix_from_axis_angle(m, c.axis, c.angle);
        t_matrix expected = {};
        matrix_from_angles(expected, c.same_as.heading, c.same_as.pitch, c.same_as.roll);
        expect_matrix_near(m, expected);
    }

    t_vector3 axis = {1.0f, -2.0f, 0.5f};
    normalise_vector(axis);
    t_matrix m = {};
    matrix_from_axis_angle(m, axis, 2.1f);
    expect_orthonormal(m);
    t_vector3 turned = {};
    rotate_vector(turned, m, axis);
    expect_vector_near(turned, axis);
    // The angle between a perpendicular vector and its image is the rotation angle.
    t_vector3 perpendicular = {};
    cross_product(perpendicular, axis, {0.0f, 0.0f, 1.0f});
    normalise_vector(perpendicular);
    rotate_vector(turned, m, perpendicular);
    EXPECT_NEAR(dot_product(turned, perpendicular), std::cos(2.1f), TOLERANCE);
}

TEST(maths_matrix, projection)
{
    constexpr float near_plane = 1.0f;
    constexpr float far_plane = 101.0f;
    t_matrix m = filled_matrix(UNTOUCHED);
    make_projection_matrix(m, near_plane, far_plane, PI / 2.0f, PI / 3.0f);
    t_matrix expected = {};
    expected.element.fill(0.0f);
    matrix_element(expected, 0, 0) = 1.0f;
    matrix_element(expected, 1, 1) = std::sqrt(3.0f);
    matrix_element(expected, 2, 2) = 1.01f;
    matrix_element(expected, 2, 3) = 1.0f;
    matrix_element(expected, 3, 2) = -1.01f;
    expect_matrix_near(m, expected);

    // Depth runs from 0 at the near plane to 1 at the far plane; the view's edge maps to x = w.
    t_vector4 clip = {};
    transform_vector4(clip, m, {0.0f, 0.0f, near_plane, 1.0f});
    EXPECT_NEAR(clip.z / clip.w, 0.0f, TOLERANCE);
    transform_vector4(clip, m, {50.0f, 0.0f, far_plane, 1.0f});
    EXPECT_NEAR(clip.z / clip.w, 1.0f, TOLERANCE);
    transform_vector4(clip, m, {10.0f, 0.0f, 10.0f, 1.0f});
    EXPECT_NEAR(clip.x / clip.w, 1.0f, TOLERANCE);
}

TEST(maths_matrix, cross_product_matrix)
{
    const t_vector3 v = {1.5f, -2.0f, 0.25f};
    t_matrix m = {};
    cross_product_matrix(m, v);
    const t_vector3 ws[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, -1.0f}, {-2.0f, 0.5f, 4.0f}};
    for (const t_vector3& w : ws) {
        t_vector3 product = {};
        rotate_vector(product, m, w);
        t_vector3 expected = {};
        cross_product(expected, w, v);
        expect_vector_near(product, expected);
    }
    EXPECT_EQ(matrix_element(m, 3, 3), 1.0f);
}

TEST(maths_matrix, products_and_transposes)
{
    t_matrix a = {};
    t_matrix b = {};
    for (int32_t i = 0; i < MATRIX_SIZE * MATRIX_SIZE; ++i) {
        a.element[i] = static_cast<float>(i % 5) - 1.5f;
        b.element[i] = static_cast<float>((i * 7) % 11) * 0.25f;
    }
    // v . (a . b) applies a first.
    const t_vector4 v = {1.0f, -2.0f, 3.0f, 0.5f};
    t_matrix ab = {};
    multiply_matrices(ab, a, b);
    t_vector4 step = {};
    transform_vector4(step, a, v);
    transform_vector4(step, b, step);
    t_vector4 direct = {};
    transform_vector4(direct, ab, v);
    EXPECT_NEAR(direct.x, step.x, TOLERANCE);
    EXPECT_NEAR(direct.y, step.y, TOLERANCE);
    EXPECT_NEAR(direct.z, step.z, TOLERANCE);
    EXPECT_NEAR(direct.w, step.w, TOLERANCE);

    t_matrix bt = {};
    transpose_matrix(bt, b);
    EXPECT_EQ(matrix_element(bt, 1, 3), matrix_element(b, 3, 1));
    t_matrix expected = {};
    multiply_matrices(expected, a, bt);
    t_matrix by_transpose = {};
    multiply_matrix_by_transpose(by_transpose, a, b);
    expect_matrix_near(by_transpose, expected);

    transform_vector4(direct, bt, v);
    transform_vector4_by_transpose(step, b, v);
    EXPECT_EQ(direct.x, step.x);
    EXPECT_EQ(direct.w, step.w);

    // The rotation forms compute the 3x3 part alone and leave every other entry as it was.
    t_matrix rotation = filled_matrix(UNTOUCHED);
    multiply_rotation_matrices(rotation, a, b);
    expect_column_3_and_row_3(rotation, UNTOUCHED);
    EXPECT_FLOAT_EQ(matrix_element(rotation, 1, 2), matrix_element(a, 1, 0) * matrix_element(b, 0, 2) +
                                                        matrix_element(a, 1, 1) * matrix_element(b, 1, 2) +
                                                        matrix_element(a, 1, 2) * matrix_element(b, 2, 2));
    rotation = filled_matrix(UNTOUCHED);
    multiply_rotation_by_transpose(rotation, a, b);
    expect_column_3_and_row_3(rotation, UNTOUCHED);
    multiply_rotation_matrices(expected, a, bt);
    expect_rotation_near(rotation, expected);
}

TEST(maths_matrix, rotation_times_its_transpose_is_identity)
{
    for (const t_angles& a : ORIENTATIONS) {
        t_matrix m = {};
        matrix_from_angles_and_position(m, a.heading, a.pitch, a.roll, 1.0f, 2.0f, 3.0f);
        t_matrix product = identity();
        multiply_rotation_by_transpose(product, m, m);
        expect_matrix_near(product, identity());

        const t_vector3 v = {0.3f, -4.0f, 2.5f};
        t_vector3 world = {};
        rotate_vector(world, m, v);
        t_vector3 back = {};
        inverse_rotate_vector(back, m, world);
        expect_vector_near(back, v);
    }
}

TEST(maths_matrix, invert_3x3)
{
    t_matrix m = filled_matrix(UNTOUCHED);
    set_matrix_row(m, 0, {2.0f, 1.0f, 0.5f});
    set_matrix_row(m, 1, {-1.0f, 3.0f, 2.0f});
    set_matrix_row(m, 2, {0.0f, 4.0f, -2.0f});
    t_matrix inverse = filled_matrix(UNTOUCHED);
    invert_matrix_3x3(inverse, m);
    expect_column_3_and_row_3(inverse, UNTOUCHED);
    t_matrix product = identity();
    multiply_rotation_matrices(product, m, inverse);
    expect_matrix_near(product, identity());
    multiply_rotation_matrices(product, inverse, m);
    expect_matrix_near(product, identity());
    // In place.
    invert_matrix_3x3(m, m);
    expect_rotation_near(m, inverse);
}

TEST(maths_matrix, transform_of_a_point_adds_the_position)
{
    t_matrix m = {};
    matrix_from_angles_and_position(m, PI / 2.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f);
    // At heading pi/2 the side axis points along -z.
    t_vector4 world = {};
    transform_vector4(world, m, {1.0f, 0.0f, 2.0f, 1.0f});
    EXPECT_NEAR(world.x, 12.0f, TOLERANCE);
    EXPECT_NEAR(world.y, 20.0f, TOLERANCE);
    EXPECT_NEAR(world.z, 29.0f, TOLERANCE);
    EXPECT_EQ(world.w, 1.0f);
    // A direction (w = 0) does not move.
    transform_vector4(world, m, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(world.z, -1.0f, TOLERANCE);
    EXPECT_EQ(world.w, 0.0f);
}

TEST(maths_matrix, orthonormalise)
{
    t_matrix m = filled_matrix(UNTOUCHED);
    matrix_from_angles(m, 0.4f, 0.2f, -0.3f);
    const t_vector3 forward = get_matrix_row(m, MATRIX_ROW_FORWARD);
    for (int32_t i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        m.element[i] *= 1.0f + 0.01f * static_cast<float>(i % 4);
    }
    matrix_element(m, 0, 3) = UNTOUCHED;
    matrix_element(m, 3, 0) = UNTOUCHED;
    orthonormalise_matrix(m);
    expect_orthonormal(m);
    t_vector3 new_forward = get_matrix_row(m, MATRIX_ROW_FORWARD);
    EXPECT_NEAR(dot_product(new_forward, forward), 1.0f, 1e-3f);  // the forward row leads
    EXPECT_EQ(matrix_element(m, 0, 3), UNTOUCHED);
    EXPECT_EQ(matrix_element(m, 3, 0), UNTOUCHED);
}

TEST(maths_matrix, identity_builders)
{
    t_matrix m = filled_matrix(UNTOUCHED);
    set_identity_rotation(m);
    expect_rotation_near(m, identity());
    expect_column_3_and_row_3(m, UNTOUCHED);
    set_identity_matrix(m);
    expect_matrix_near(m, identity());
}
