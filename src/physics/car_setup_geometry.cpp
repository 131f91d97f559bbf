#include "physics/car_setup_geometry.h"

#include <cmath>

#include "databases/db_car.h"

namespace {

// The leading edge (corners 1 and 2) turns about the trailing edge behind it (corners 4 and 3).
constexpr int32_t TRAILING_CORNER[2] = {0, 1};
constexpr int32_t PIVOT_CORNER[2] = {3, 2};
constexpr int32_t Y = 1;
constexpr int32_t Z = 2;

}  // namespace

void update_car_setup_derived_values(int32_t car_type, int32_t aerofoil_kind, float angle)
{
    t_aerofoil* aerofoil = find_car_aerofoil(car_type, aerofoil_kind);
    if (aerofoil == nullptr) {
        return;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int32_t edge = 0; edge < 2; ++edge) {
        const float* stored = aerofoil->stored_corner[edge];
        const float* pivot = aerofoil->corner[PIVOT_CORNER[edge]];
        float* corner = aerofoil->corner[TRAILING_CORNER[edge]];
        // The leading edge lies ahead of the pivot (greater z); a negative angle lowers it, which
        // steepens the wing.
        const float dy = stored[Y] - pivot[Y];
        const float dz = stored[Z] - pivot[Z];
        corner[0] = stored[0];
        corner[Y] = pivot[Y] + dy * c + dz * s;
        corner[Z] = pivot[Z] - dy * s + dz * c;
    }
    compute_aerofoil_normal(*aerofoil);
}
