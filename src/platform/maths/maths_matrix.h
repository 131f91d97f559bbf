// 4 x 4 matrices: row-major, element (r, c) at index 4r + c, vectors are rows multiplied on the
// left (a local point p is p . M in world space). Rows 0-2 are the side (local +x), up (local +y)
// and forward (local +z) axes with 0 in column 3; row 3 is the position with 1 in column 3. The
// axes are left-handed: side = up x forward, forward = side x up.
//
// "out" may be one of the inputs everywhere. The "rotation" routines touch only the 3x3 part
// (rows 0-2, columns 0-2), so a caller may turn a matrix without moving its position.
#pragma once

#include <array>
#include <cstdint>

#include "platform/maths/maths_vector.h"

constexpr int32_t MATRIX_SIZE = 4;
// The rotation part: rows and columns 0-2.
constexpr int32_t MATRIX_ROTATION_SIZE = 3;

enum t_matrix_row : int32_t {
    MATRIX_ROW_SIDE = 0,
    MATRIX_ROW_UP = 1,
    MATRIX_ROW_FORWARD = 2,
    MATRIX_ROW_POSITION = 3,
};

struct t_matrix {
    std::array<float, MATRIX_SIZE * MATRIX_SIZE> element;
};

inline float& matrix_element(t_matrix& m, int32_t row, int32_t column)
{
    return m.element[static_cast<std::size_t>(row) * MATRIX_SIZE + static_cast<std::size_t>(column)];
}

inline float matrix_element(const t_matrix& m, int32_t row, int32_t column)
{
    return m.element[static_cast<std::size_t>(row) * MATRIX_SIZE + static_cast<std::size_t>(column)];
}

// The first three columns of a row.
inline t_vector3 get_matrix_row(const t_matrix& m, int32_t row)
{
    return {matrix_element(m, row, 0), matrix_element(m, row, 1), matrix_element(m, row, 2)};
}

inline void set_matrix_row(t_matrix& m, int32_t row, const t_vector3& v)
{
    matrix_element(m, row, 0) = v.x;
    matrix_element(m, row, 1) = v.y;
    matrix_element(m, row, 2) = v.z;
}

// Builders. Angles are radians: Rz(roll) . Rx(pitch) . Ry(heading), so a local vector is rolled,
// then pitched, then turned by the heading.
void matrix_from_angles(t_matrix& out, float heading, float pitch, float roll);
void matrix_from_angles_and_position(t_matrix& out, float heading, float pitch, float roll, float x, float y,
                                     float z);
// The heading and pitch of a unit direction with roll 0, at the origin.
void matrix_from_direction(t_matrix& out, const t_vector3& direction);
// As matrix_from_direction, keeping the matrix's position row.
void set_matrix_direction(t_matrix& matrix, const t_vector3& direction);
void matrix_from_direction_and_roll(t_matrix& out, const t_vector3& direction, float roll);
void matrix_from_direction_and_roll_at_origin(t_matrix& out, const t_vector3& direction, float roll);
// Rebuilds the 3x3 part from a unit up vector and a heading; an up nearly level (|up.y| at most
// 0.0001) gives the identity rotation. Row 3 and column 3 are untouched.
void matrix_from_up_and_heading(t_matrix& matrix, const t_vector3& up, float heading);
// Rotation by angle about a unit axis.
void matrix_from_axis_angle(t_matrix& out, const t_vector3& axis, float angle);
// Perspective projection; the view angles are the full horizontal and vertical angles in radians.
void make_projection_matrix(t_matrix& out, float near_plane, float far_plane, float horizontal_angle,
                            float vertical_angle);
// w . out = w x v.
void cross_product_matrix(t_matrix& out, const t_vector3& v);
void set_identity_matrix(t_matrix& matrix);
void set_identity_rotation(t_matrix& matrix);

// Products: v . (a . b) applies a first, then b.
inline void multiply_matrices(t_matrix& out, const t_matrix& a, const t_matrix& b)
{
    t_matrix result = {};
    for (int32_t r = 0; r < MATRIX_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_SIZE; ++c) {
            matrix_element(result, r, c) = matrix_element(a, r, 0) * matrix_element(b, 0, c) +
                                           matrix_element(a, r, 1) * matrix_element(b, 1, c) +
                                           matrix_element(a, r, 2) * matrix_element(b, 2, c) +
                                           matrix_element(a, r, 3) * matrix_element(b, 3, c);
        }
    }
    out = result;
}

void multiply_matrix_by_transpose(t_matrix& out, const t_matrix& a, const t_matrix& b);
inline void multiply_rotation_matrices(t_matrix& out, const t_matrix& a, const t_matrix& b)
{
    // Gathered first, since out may be a or b; the rest of out is left as it is.
    std::array<float, MATRIX_ROTATION_SIZE * MATRIX_ROTATION_SIZE> result;
    for (int32_t r = 0; r < MATRIX_ROTATION_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_ROTATION_SIZE; ++c) {
            result[static_cast<std::size_t>(r * MATRIX_ROTATION_SIZE + c)] =
                matrix_element(a, r, 0) * matrix_element(b, 0, c) +
                matrix_element(a, r, 1) * matrix_element(b, 1, c) +
                matrix_element(a, r, 2) * matrix_element(b, 2, c);
        }
    }
    for (int32_t r = 0; r < MATRIX_ROTATION_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_ROTATION_SIZE; ++c) {
            matrix_element(out, r, c) = result[static_cast<std::size_t>(r * MATRIX_ROTATION_SIZE + c)];
        }
    }
}

inline void multiply_rotation_by_transpose(t_matrix& out, const t_matrix& a, const t_matrix& b)
{
    // Gathered first, since out may be a or b; the rest of out is left as it is.
    std::array<float, MATRIX_ROTATION_SIZE * MATRIX_ROTATION_SIZE> result;
    for (int32_t r = 0; r < MATRIX_ROTATION_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_ROTATION_SIZE; ++c) {
            result[static_cast<std::size_t>(r * MATRIX_ROTATION_SIZE + c)] =
                matrix_element(a, r, 0) * matrix_element(b, c, 0) +
                matrix_element(a, r, 1) * matrix_element(b, c, 1) +
                matrix_element(a, r, 2) * matrix_element(b, c, 2);
        }
    }
    for (int32_t r = 0; r < MATRIX_ROTATION_SIZE; ++r) {
        for (int32_t c = 0; c < MATRIX_ROTATION_SIZE; ++c) {
            matrix_element(out, r, c) = result[static_cast<std::size_t>(r * MATRIX_ROTATION_SIZE + c)];
        }
    }
}

void transpose_matrix(t_matrix& out, const t_matrix& m);
// Warning: the determinant is not tested; m's 3x3 part must be invertible.
void invert_matrix_3x3(t_matrix& out, const t_matrix& m);
// Rebuilds rows 0-2 as unit axes from the forward row and the old side row. Warning: a zero forward
// row, or a side row along it, leaves no up axis and gives NaN. Column 3 and row 3 keep their values.
void orthonormalise_matrix(t_matrix& matrix);

// out = v . (3x3 of m).
inline void rotate_vector(t_vector3& out, const t_matrix& m, const t_vector3& v)
{
    t_vector3 result = {};
    result.x = v.x * matrix_element(m, 0, 0) + v.y * matrix_element(m, 1, 0) + v.z * matrix_element(m, 2, 0);
    result.y = v.x * matrix_element(m, 0, 1) + v.y * matrix_element(m, 1, 1) + v.z * matrix_element(m, 2, 1);
    result.z = v.x * matrix_element(m, 0, 2) + v.y * matrix_element(m, 1, 2) + v.z * matrix_element(m, 2, 2);
    out = result;
}

// out.i = v . (row i of m): the inverse of a pure rotation.
inline void inverse_rotate_vector(t_vector3& out, const t_matrix& m, const t_vector3& v)
{
    t_vector3 result = {};
    result.x = dot_product(v, get_matrix_row(m, MATRIX_ROW_SIDE));
    result.y = dot_product(v, get_matrix_row(m, MATRIX_ROW_UP));
    result.z = dot_product(v, get_matrix_row(m, MATRIX_ROW_FORWARD));
    out = result;
}

// out = v . m.
inline void transform_vector4(t_vector4& out, const t_matrix& m, const t_vector4& v)
{
    const auto column = [&](int32_t c) {
        return v.x * matrix_element(m, 0, c) + v.y * matrix_element(m, 1, c) + v.z * matrix_element(m, 2, c) +
               v.w * matrix_element(m, 3, c);
    };
    out = {column(0), column(1), column(2), column(3)};
}

// out.i = v . (row i of m), all four rows.
inline void transform_vector4_by_transpose(t_vector4& out, const t_matrix& m, const t_vector4& v)
{
    const auto row = [&](int32_t r) {
        return v.x * matrix_element(m, r, 0) + v.y * matrix_element(m, r, 1) + v.z * matrix_element(m, r, 2) +
               v.w * matrix_element(m, r, 3);
    };
    out = {row(0), row(1), row(2), row(3)};
}
