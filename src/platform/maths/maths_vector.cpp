#include "platform/maths/maths_vector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float APPROXIMATE_MAJOR_WEIGHT = 4.0f;
constexpr float APPROXIMATE_SCALE = 0.25f;

}  // namespace

float approximate_distance_xz(const t_vector3& a, const t_vector3& b)
{
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    const float major = std::max(dx, dz);
    const float minor = std::min(dx, dz);
    return (APPROXIMATE_MAJOR_WEIGHT * major + minor) * APPROXIMATE_SCALE;
}
