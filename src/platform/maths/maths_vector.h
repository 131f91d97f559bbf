// Vectors and distances. y is up; the ground is the x-z pair, which the "xz" routines use alone.
// Units are the caller's (metres in the track and physics code).
#pragma once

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

float vector_length(const t_vector3& v);
float vector_length_squared(const t_vector3& v);
float dot_product(const t_vector3& a, const t_vector3& b);

// out = a x b; out may be a or b.
void cross_product(t_vector3& out, const t_vector3& a, const t_vector3& b);

// Divides v by its length and returns the length. Warning: no guard, a zero vector gives NaN; use
// normalise_vector_safe wherever the vector may vanish.
float normalise_vector(t_vector3& v);

// As normalise_vector when the length is above 0; otherwise v becomes (0, 0, 0). Returns the length.
float normalise_vector_safe(t_vector3& v);

// v multiplied by 1 / s. Warning: no guard, a zero s gives infinities or NaN.
void divide_vector(t_vector3& v, float s);

// Flips the sign of each component, so 0 becomes -0.
void negate_vector(t_vector3& v);

float vector_distance(const t_vector3& a, const t_vector3& b);
float vector_distance_squared(const t_vector3& a, const t_vector3& b);
float vector_distance_xz(const t_vector3& a, const t_vector3& b);
float vector_distance_xz_squared(const t_vector3& a, const t_vector3& b);

// Ground distance within about 12 % without a square root: the larger of |dx| and |dz| plus a
// quarter of the smaller. For ranking and bounding, not for measuring.
float approximate_distance_xz(const t_vector3& a, const t_vector3& b);
