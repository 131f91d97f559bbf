#include "game/race_view_3d.h"

#include <cmath>

namespace {

constexpr float DEFAULT_VIEW_FOV = 65.0f;  // degrees

float view_fov = DEFAULT_VIEW_FOV;

}  // namespace

void set_camera_fov(float degrees)
{
    // A NaN is no angle: it stores the lower bound like any value below it.
    view_fov = !(degrees >= MIN_VIEW_FOV) ? MIN_VIEW_FOV : std::fmin(degrees, MAX_VIEW_FOV);
}

float get_camera_fov()
{
    return view_fov;
}
