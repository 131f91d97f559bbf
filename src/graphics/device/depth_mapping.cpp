#include "graphics/device/depth_mapping.h"

namespace {

// The smallest step of a 16-bit depth buffer, as a fraction of the z range.
constexpr double DEPTH_BUFFER_STEPS = 65535.0;
constexpr double DECAL_NEAR_STEPS = 4.0;
constexpr double DECAL_NEAREST_STEPS = 6.0;

t_depth_mapping depth_mapping;

}  // namespace

const t_depth_mapping& get_depth_mapping()
{
    return depth_mapping;
}

void set_depth_mapping(double near_depth, double far_depth, double far_z, double near_z)
{
    const double z_range = near_z - far_z;
    const double depth_range = far_depth - near_depth;
    depth_mapping.scale = near_depth * far_depth * z_range / depth_range;
    depth_mapping.offset = near_z - far_depth * z_range / depth_range;
    const double step = z_range / DEPTH_BUFFER_STEPS;
    depth_mapping.offset_nearer = depth_mapping.offset + DECAL_NEAR_STEPS * step;
    depth_mapping.offset_farther = depth_mapping.offset - DECAL_NEAR_STEPS * step;
    depth_mapping.offset_nearest = depth_mapping.offset + DECAL_NEAREST_STEPS * step;
}
