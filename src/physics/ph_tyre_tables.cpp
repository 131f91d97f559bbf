#include "physics/ph_tyre_tables.h"

#include <algorithm>
#include <cmath>

#include "databases/db_tyre.h"

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29577951f;

float interpolate_table(const float* table, int32_t rows, float slip, float slip_angle)
{
    if (table == nullptr || rows < 2) {
        return 0.0f;
    }
    const float a = std::isfinite(slip_angle) ? std::fabs(slip_angle) * DEGREES_PER_RADIAN : 0.0f;
    int32_t r0 = 0;
    while (r0 + 1 < rows - 1 && table[(r0 + 1) * TYRE_TABLE_COLUMNS] < a) {
        ++r0;
    }
    const float* row0 = table + r0 * TYRE_TABLE_COLUMNS;
    const float* row1 = row0 + TYRE_TABLE_COLUMNS;
    const float span = row1[0] - row0[0];
    const float tr = span > 0.0f ? std::clamp((a - row0[0]) / span, 0.0f, 1.0f) : 0.0f;
    const float y = std::isfinite(slip) ? slip * 0.1f : 0.0f;
    const int32_t j = std::clamp(static_cast<int32_t>(std::trunc(std::clamp(y, -1.0f, 10.0f))), 0, 8);
    const float tc = std::clamp(y - static_cast<float>(j), 0.0f, 1.0f);
    const float lo = row0[1 + j] + tr * (row1[1 + j] - row0[1 + j]);
    const float hi = row0[2 + j] + tr * (row1[2 + j] - row0[2 + j]);
    return lo + (hi - lo) * tc;
}

}  // namespace

float interpolate_tyre_table_1(float slip, float slip_angle, int32_t tyre_type)
{
    return interpolate_table(get_tyre_longitudinal_table(tyre_type), TYRE_LONGITUDINAL_ROWS, slip,
                             slip_angle);
}

float interpolate_tyre_table_2(float slip, float slip_angle, int32_t tyre_type)
{
    return interpolate_table(get_tyre_lateral_table(tyre_type), TYRE_LATERAL_ROWS, slip, slip_angle);
}
