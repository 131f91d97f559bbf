// Vectors and distances. y is up; the ground is the x-z pair, which the "xz" routines use alone.
// Units are the caller's (metres in the track and physics code). The small routines are inline:
// the physics calls them in its inner loops.
#pragma once

#include <cmath>

struct t_vector2 {
    float x;
    float y;
};

struct t_vector3 {
    float x;
    float y;  // up
    float z;
};

// The 4-component form of the transforms.
struct t_vector4 {
    float x;
    float y;
    float z;
    float w;
};

inline float vector_length_squared(const t_vector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

inline float vector_length(const t_vector3& v)
{
    return std::sqrt(vector_length_squared(v));
}

inline float dot_product(const t_vector3& a, const t_vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// out = a x b; out may be a or b.
inline void cross_product(t_vector3& out, const t_vector3& a, const t_vector3& b)
{
    const t_vector3 result = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = result;
}

// Divides v by its length and returns the length. Warning: no guard, a zero vector gives NaN; use
// normalise_vector_safe wherever the vector may vanish.
inline float normalise_vector(t_vector3& v)
{
    const float length = vector_length(v);
    v.x = v.x / length;
    v.y = v.y / length;
    v.z = v.z / length;
    return length;
}

// As normalise_vector when the length is above 0; otherwise v becomes (0, 0, 0). Returns the length.
inline float normalise_vector_safe(t_vector3& v)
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

// v multiplied by 1 / s. Warning: no guard, a zero s gives infinities or NaN.
inline void divide_vector(t_vector3& v, float s)
{
    const float reciprocal = 1.0f / s;
    v.x = v.x * reciprocal;
    v.y = v.y * reciprocal;
    v.z = v.z * reciprocal;
}

// Flips the sign of each component, so 0 becomes -0.
inline void negate_vector(t_vector3& v)
{
    v.x = -v.x;
    v.y = -v.y;
    v.z = -v.z;
}

inline float vector_distance_squared(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

inline float vector_distance(const t_vector3& a, const t_vector3& b)
{
    return std::sqrt(vector_distance_squared(a, b));
}

inline float vector_distance_xz_squared(const t_vector3& a, const t_vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

inline float vector_distance_xz(const t_vector3& a, const t_vector3& b)
{
    return std::sqrt(vector_distance_xz_squared(a, b));
}

// Ground distance within about 12 % without a square root: the larger of |dx| and |dz| plus a
// quarter of the smaller. For ranking and bounding, not for measuring.
float approximate_distance_xz(const t_vector3& a, const t_vector3& b);
