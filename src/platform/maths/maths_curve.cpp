#include "platform/maths/maths_curve.h"

#include <cmath>

#include "platform/maths/maths_angle.h"

namespace {

constexpr float TANGENT_SCALE = 0.5f;  // Catmull-Rom: half the chord of the neighbours

// The parameter of (x, z) along a line from (x0, z0) with direction (dx, dz), taken on the axis
// the line runs along more, where it is best conditioned.
float line_parameter(float x, float z, float x0, float z0, float dx, float dz)
{
    if (std::fabs(dx) >= std::fabs(dz)) {
        return (x - x0) / dx;
    }
    return (z - z0) / dz;
}

}  // namespace

void get_spline_neighbours(t_spline_indices& indices, int32_t point_count)
{
    const int32_t i = indices.current;
    if (i <= 0) {
        indices.previous = point_count - 1;
        indices.next = 1;
        indices.next_after = 2;
        return;
    }
    indices.previous = i - 1;
    if (i < point_count - 2) {
        indices.next = i + 1;
        indices.next_after = i + 2;
    } else if (i == point_count - 2) {
        indices.next = point_count - 1;
        indices.next_after = 0;
    } else {
        indices.next = 0;
        indices.next_after = 1;
    }
}

t_spline_weights spline_basis(float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {
        2.0f * t3 - 3.0f * t2 + 1.0f,
        -2.0f * t3 + 3.0f * t2,
        t3 - 2.0f * t2 + t,
        t3 - t2,
    };
}

namespace {

float spline_with_weights(const t_spline_weights& w, float p0, float p1, float p2, float p3)
{
    const float m1 = (p2 - p0) * TANGENT_SCALE;
    const float m2 = (p3 - p1) * TANGENT_SCALE;
    return w.h00 * p1 + w.h01 * p2 + w.h10 * m1 + w.h11 * m2;
}

}  // namespace

void spline_interpolate_float(float& out, float p0, float p1, float p2, float p3, float t)
{
    out = spline_with_weights(spline_basis(t), p0, p1, p2, p3);
}

void spline_interpolate_vector(t_vector3& out, const t_vector3& p0, const t_vector3& p1, const t_vector3& p2,
                               const t_vector3& p3, float t)
{
    // One basis for the three components.
    const t_spline_weights w = spline_basis(t);
    out = {spline_with_weights(w, p0.x, p1.x, p2.x, p3.x), spline_with_weights(w, p0.y, p1.y, p2.y, p3.y),
           spline_with_weights(w, p0.z, p1.z, p2.z, p3.z)};
}

int32_t intersect_lines_xz(const t_vector3& a0, const t_vector3& a1, const t_vector3& b0, const t_vector3& b1,
                           t_vector3& point, float& tb, float& ta)
{
    const float dxa = a1.x - a0.x;
    const float dza = a1.z - a0.z;
    const float dxb = b1.x - b0.x;
    const float dzb = b1.z - b0.z;
    // A line of no length has no direction, and its parameter would be 0 / 0.
    if ((dxa == 0.0f && dza == 0.0f) || (dxb == 0.0f && dzb == 0.0f)) {
        return 0;
    }
    if (dxa == 0.0f && dxb == 0.0f) {
        return 0;
    }
    float x = 0.0f;
    float z = 0.0f;
    if (dxa == 0.0f) {
        x = a0.x;
        z = b0.z + (dzb / dxb) * (x - b0.x);
    } else if (dxb == 0.0f) {
        x = b0.x;
        z = a0.z + (dza / dxa) * (x - a0.x);
    } else {
        const float ma = dza / dxa;
        const float mb = dzb / dxb;
        if (ma == mb) {
            return 0;
        }
        const float a_intercept = a0.z - ma * a0.x;
        const float b_intercept = b0.z - mb * b0.x;
        x = (b_intercept - a_intercept) / (ma - mb);
        z = ma * x + a_intercept;
    }
    const float a_parameter = line_parameter(x, z, a0.x, a0.z, dxa, dza);
    const float b_parameter = line_parameter(x, z, b0.x, b0.z, dxb, dzb);
    point.x = x;
    point.z = z;
    ta = a_parameter;
    tb = b_parameter;
    return 1;
}

int32_t project_point_on_segment_2d(const t_vector2& a, const t_vector2& b, const t_vector2& p,
                                    t_vector2& closest, float& distance)
{
    const t_vector2 d = {b.x - a.x, b.y - a.y};
    // Turn the segment onto +y: then v runs along it and u across it.
    const float angle = -float_atan2(d.x, d.y);
    t_vector2 along = d;
    rotate_vector_2d(along, angle);
    const float length = along.y;
    t_vector2 offset = {p.x - a.x, p.y - a.y};
    rotate_vector_2d(offset, angle);
    const float u = offset.x;
    const float v = offset.y;
    distance = std::fabs(u);
    const float t = length == 0.0f ? v : v / length;
    closest = {a.x + t * d.x, a.y + t * d.y};
    if (v < 0.0f) {
        return SEGMENT_BEFORE_START;
    }
    if (v > length) {
        return SEGMENT_PAST_END;
    }
    return SEGMENT_WITHIN;
}
