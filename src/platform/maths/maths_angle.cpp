#include "platform/maths/maths_angle.h"

#include <algorithm>
#include <cmath>

namespace {

// Floats in [INT32_LOWEST, INT32_LIMIT) truncate to an int32; beyond, a float has no fraction.
constexpr float INT32_LOWEST = -2147483648.0f;
constexpr float INT32_LIMIT = 2147483648.0f;

}  // namespace

float float_sin(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float float_cos(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float float_tan(float angle)
{
    return static_cast<float>(std::tan(static_cast<double>(angle)));
}

float float_atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

void sin_cos(float angle, float& sine, float& cosine)
{
    sine = float_sin(angle);
    cosine = float_cos(angle);
}

void direction_to_angles(const t_vector3& direction, float& heading, float& pitch)
{
    heading = float_atan2(direction.x, direction.z);
    // A unit vector's y can round to just beyond +-1, where the square root has no value.
    const float y = std::clamp(direction.y, -1.0f, 1.0f);
    pitch = float_atan2(y, std::sqrt(1.0f - y * y));
}

void angles_to_direction(t_vector3& out, float heading, float pitch)
{
    float sh = 0.0f;
    float ch = 0.0f;
    float sp = 0.0f;
    float cp = 0.0f;
    sin_cos(heading, sh, ch);
    sin_cos(pitch, sp, cp);
    out = {sh * cp, sp, ch * cp};
    normalise_vector(out);
}

void rotate_vector_about_y(t_vector3& v, float angle)
{
    float s = 0.0f;
    float c = 0.0f;
    sin_cos(angle, s, c);
    const float x = v.x * c + v.z * s;
    const float z = v.z * c - v.x * s;
    v.x = x;
    v.z = z;
}

void rotate_vector_2d(t_vector2& v, float angle)
{
    float s = 0.0f;
    float c = 0.0f;
    sin_cos(angle, s, c);
    const float x = v.x * c + v.y * s;
    const float y = v.y * c - v.x * s;
    v = {x, y};
}

int32_t clamp_int(int32_t value, int32_t low, int32_t high)
{
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

float split_float(float x, float& whole)
{
    if (x >= INT32_LOWEST && x < INT32_LIMIT) {
        whole = static_cast<float>(static_cast<int32_t>(x));
        return x - whole;
    }
    whole = x;
    return std::isnan(x) ? x : 0.0f;
}

float float_fraction(float x)
{
    float whole = 0.0f;
    return split_float(x, whole);
}

float lerp_float(float a, float b, float t)
{
    return a + (b - a) * t;
}
