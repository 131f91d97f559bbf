#include "platform/maths/maths_vector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float APPROXIMATE_MAJOR_WEIGHT = 4.0f;
constexpr float APPROXIMATE_SCALE = 0.25f;

}  // namespace

float vector_length(const t_vector3& v)
{
    return std::sqrt(vector_length_squared(v));
}

float vector_length_squared(const t_vector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float dot_product(const t_vector3& a, const t_vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void cross_product(t_vector3& out, const t_vector3& a, const t_vector3& b)
{
    const t_vector3 result = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = result;
}

float normalise_vector(t_vector3& v)
{
    const float length = vector_length(v);
    v.x = v.x / length;
    v.y = v.y / length;
    v.z = v.z / length;
    return length;
}

float normalise_vector_safe(t_vector3& v)
{
    const float length = vector_length(v);
    if (length > 0.0f) {
        v.x = v.x / length;
        v.y = v.y / length;
        v.z = v.z / length;
    } else {
        v = {0.0f, 0.0f, 0.0f};
    }
    return length;
}

void divide_vector(t_vector3& v, float s)
{
    const float reciprocal = 1.0f / s;
    v.x = v.x * reciprocal;
    v.y = v.y * reciprocal;
    v.z = v.z * reciprocal;
}

void negate_vector(t_vector3& v)
{
    v.x = -v.x;
    v.y = -v.y;
    v.z = -v.z;
}

float vector_distance(const t_vector3& a, const t_vector3& b)
{
    return std::sqrt(vector_distance_squared(a, b));
}

float vector_distance_squared(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float vector_distance_xz(const t_vector3& a, const t_vector3& b)
{
    return std::sqrt(vector_distance_xz_squared(a, b));
}

float vector_distance_xz_squared(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float approximate_distance_xz(const t_vector3& a, const t_vector3& b)
{
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    const float major = std::max(dx, dz);
    const float minor = std::min(dx, dz);
    return (APPROXIMATE_MAJOR_WEIGHT * major + minor) * APPROXIMATE_SCALE;
}
