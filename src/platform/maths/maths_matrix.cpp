#include "platform/maths/maths_matrix.h"

#include <cmath>

#include "platform/maths/maths_angle.h"

namespace {

constexpr int32_t W_COLUMN = 3;

// Below this |up.y| an up vector is too close to level to carry a heading.
constexpr float LEVEL_UP_LIMIT = 0.0001f;

constexpr t_matrix IDENTITY_MATRIX = {{
    1.0f, 0.0f, 0.0f, 0.0f,  //
    0.0f, 1.0f, 0.0f, 0.0f,  //
    0.0f, 0.0f, 1.0f, 0.0f,  //
    0.0f, 0.0f, 0.0f, 1.0f,  //
}};

void set_rotation_rows(t_matrix& m, const t_vector3& side, const t_vector3& up, const t_vector3& forward)
{
    set_matrix_row(m, MATRIX_ROW_SIDE, side);
    set_matrix_row(m, MATRIX_ROW_UP, up);
    set_matrix_row(m, MATRIX_ROW_FORWARD, forward);
}

// Rows 0-2 with 0 in column 3.
void set_axis_rows(t_matrix& m, const t_vector3& side, const t_vector3& up, const t_vector3& forward)
{
    set_rotation_rows(m, side, up, forward);
    for (int32_t row = 0; row < MATRIX_ROTATION_SIZE; ++row) {
        matrix_element(m, row, W_COLUMN) = 0.0f;
    }
}

// Rows 0-2 of matrix_from_angles.
void set_rotation_from_angles(t_matrix& out, float heading, float pitch, float roll)
{
    float sh = 0.0f;
    float ch = 0.0f;
    float sp = 0.0f;
    float cp = 0.0f;
    float sr = 0.0f;
    float cr = 0.0f;
    sin_cos(heading, sh, ch);
    sin_cos(pitch, sp, cp);
    sin_cos(roll, sr, cr);
    const t_vector3 side = {cr * ch + sr * sp * sh, -sr * cp, sr * sp * ch - cr * sh};
    const t_vector3 up = {sr * ch - cr * sp * sh, cr * cp, -sr * sh - cr * sp * ch};
    const t_vector3 forward = {cp * sh, sp, cp * ch};
    set_axis_rows(out, side, up, forward);
}

void set_position_row(t_matrix& out, float x, float y, float z)
{
    set_matrix_row(out, MATRIX_ROW_POSITION, {x, y, z});
    matrix_element(out, MATRIX_ROW_POSITION, W_COLUMN) = 1.0f;
}

}  // namespace

void matrix_from_angles(t_matrix& out, float heading, float pitch, float roll)
{
    set_rotation_from_angles(out, heading, pitch, roll);
    set_position_row(out, 0.0f, 0.0f, 0.0f);
}

void matrix_from_angles_and_position(t_matrix& out, float heading, float pitch, float roll, float x, float y,
                                     float z)
{
    set_rotation_from_angles(out, heading, pitch, roll);
    set_position_row(out, x, y, z);
}

void matrix_from_direction(t_matrix& out, const t_vector3& direction)
{
    matrix_from_direction_and_roll(out, direction, 0.0f);
}

void set_matrix_direction(t_matrix& matrix, const t_vector3& direction)
{
    float heading = 0.0f;
    float pitch = 0.0f;
    direction_to_angles(direction, heading, pitch);
    set_rotation_from_angles(matrix, heading, pitch, 0.0f);
}

void matrix_from_direction_and_roll(t_matrix& out, const t_vector3& direction, float roll)
{
    float heading = 0.0f;
    float pitch = 0.0f;
    direction_to_angles(direction, heading, pitch);
    matrix_from_angles(out, heading, pitch, roll);
}

void matrix_from_direction_and_roll_at_origin(t_matrix& out, const t_vector3& direction, float roll)
{
    matrix_from_direction_and_roll(out, direction, roll);
}

void matrix_from_up_and_heading(t_matrix& matrix, const t_vector3& up, float heading)
{
    if (std::fabs(up.y) <= LEVEL_UP_LIMIT) {
        set_identity_rotation(matrix);
        return;
    }
    float sh = 0.0f;
    float ch = 0.0f;
    sin_cos(heading, sh, ch);
    // The heading's direction on the ground, lifted onto the plane perpendicular to up.
    t_vector3 forward = {sh, -(up.x * sh + up.z * ch) / up.y, ch};
    normalise_vector(forward);
    t_vector3 side = {};
    cross_product(side, up, forward);
    set_rotation_rows(matrix, side, up, forward);
}

void matrix_from_axis_angle(t_matrix& out, const t_vector3& axis, float angle)
{
    float sn = 0.0f;
    float cs = 0.0f;
    sin_cos(angle, sn, cs);
    const float t = 1.0f - cs;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    set_axis_rows(out, {x * x + (1.0f - x * x) * cs, x * y * t - z * sn, x * z * t + y * sn},
                  {x * y * t + z * sn, y * y + (1.0f - y * y) * cs, y * z * t - x * sn},
                  {x * z * t - y * sn, y * z * t + x * sn, z * z + (1.0f - z * z) * cs});
    set_position_row(out, 0.0f, 0.0f, 0.0f);
}

void make_projection_matrix(t_matrix& out, float near_plane, float far_plane, float horizontal_angle,
                            float vertical_angle)
{
    out.element.fill(0.0f);
    const float q = far_plane / (far_plane - near_plane);
    matrix_element(out, 0, 0) = 1.0f / float_tan(0.5f * horizontal_angle);
    matrix_element(out, 1, 1) = 1.0f / float_tan(0.5f * vertical_angle);
    matrix_element(out, 2, 2) = q;
    matrix_element(out, 2, W_COLUMN) = 1.0f;  // w = view depth
    matrix_element(out, 3, 2) = -q * near_plane;
}

void cross_product_matrix(t_matrix& out, const t_vector3& v)
{
    out.element = {
        0.0f, -v.z, v.y,  0.0f,  //
        v.z,  0.0f, -v.x, 0.0f,  //
        -v.y, v.x,  0.0f, 0.0f,  //
        0.0f, 0.0f, 0.0f, 1.0f,  //
    };
}

void set_identity_matrix(t_matrix& matrix)
{
    matrix = IDENTITY_MATRIX;
}

void set_identity_rotation(t_matrix& matrix)
{
    set_rotation_rows(matrix, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
}

void multiply_matrix_by_transpose(t_matrix& out, const t_matrix& a, const t_matrix& b)
{
    t_matrix result = {};
    for (int32_t r = 0; r < MATRIX_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_SIZE; ++c) {
            matrix_element(result, r, c) = matrix_element(a, r, 0) * matrix_element(b, c, 0) +
                                           matrix_element(a, r, 1) * matrix_element(b, c, 1) +
                                           matrix_element(a, r, 2) * matrix_element(b, c, 2) +
                                           matrix_element(a, r, 3) * matrix_element(b, c, 3);
        }
    }
    out = result;
}

void transpose_matrix(t_matrix& out, const t_matrix& m)
{
    t_matrix result = {};
    for (int32_t r = 0; r < MATRIX_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_SIZE; ++c) {
            matrix_element(result, r, c) = matrix_element(m, c, r);
        }
    }
    out = result;
}

void invert_matrix_3x3(t_matrix& out, const t_matrix& m)
{
    const float m00 = matrix_element(m, 0, 0);
    const float m01 = matrix_element(m, 0, 1);
    const float m02 = matrix_element(m, 0, 2);
    const float m10 = matrix_element(m, 1, 0);
    const float m11 = matrix_element(m, 1, 1);
    const float m12 = matrix_element(m, 1, 2);
    const float m20 = matrix_element(m, 2, 0);
    const float m21 = matrix_element(m, 2, 1);
    const float m22 = matrix_element(m, 2, 2);
    // Cofactor (r, c) goes to element (c, r) of the inverse.
    const float c00 = m11 * m22 - m12 * m21;
    const float c01 = m12 * m20 - m10 * m22;
    const float c02 = m10 * m21 - m11 * m20;
    const float c10 = m02 * m21 - m01 * m22;
    const float c11 = m00 * m22 - m02 * m20;
    const float c12 = m01 * m20 - m00 * m21;
    const float c20 = m01 * m12 - m02 * m11;
    const float c21 = m02 * m10 - m00 * m12;
    const float c22 = m00 * m11 - m01 * m10;
    const float determinant = m00 * c00 + m01 * c01 + m02 * c02;
    set_rotation_rows(out, {c00 / determinant, c10 / determinant, c20 / determinant},
                      {c01 / determinant, c11 / determinant, c21 / determinant},
                      {c02 / determinant, c12 / determinant, c22 / determinant});
}

void orthonormalise_matrix(t_matrix& matrix)
{
    t_vector3 forward = get_matrix_row(matrix, MATRIX_ROW_FORWARD);
    normalise_vector_safe(forward);
    t_vector3 up = {};
    cross_product(up, forward, get_matrix_row(matrix, MATRIX_ROW_SIDE));
    normalise_vector(up);
    t_vector3 side = {};
    cross_product(side, up, forward);
    normalise_vector(side);
    set_rotation_rows(matrix, side, up, forward);
}
