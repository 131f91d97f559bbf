// Angles and scalars. Angles are radians; an orientation is heading (about world y, 0 looking
// along +z, pi/2 along +x), then pitch (positive raises the forward axis), then roll.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

// The circular functions with float results, evaluated in double precision and rounded once to
// float, which nearly always gives the correctly rounded value.
float float_sin(float angle);
float float_cos(float angle);
float float_tan(float angle);
float float_atan2(float y, float x);

void sin_cos(float angle, float& sine, float& cosine);

// heading = atan2(x, z), pitch = asin(y); a y pushed beyond +-1 by rounding counts as +-1.
void direction_to_angles(const t_vector3& direction, float& heading, float& pitch);

// (sin h cos p, sin p, cos h cos p), normalised.
void angles_to_direction(t_vector3& out, float heading, float pitch);

// The same turn as a heading of angle: x' = x cos a + z sin a, z' = z cos a - x sin a.
void rotate_vector_about_y(t_vector3& v, float angle);

// x' = x cos a + y sin a, y' = y cos a - x sin a.
void rotate_vector_2d(t_vector2& v, float angle);

// The low bound is tested first, so low wins when low > high.
int32_t clamp_int(int32_t value, int32_t low, int32_t high);

// whole = x truncated toward zero; returns x - whole. Magnitudes of 2^31 and more hold no fraction:
// whole = x and the result is 0 (NaN stays NaN).
float split_float(float x, float& whole);
float float_fraction(float x);

float lerp_float(float a, float b, float t);
