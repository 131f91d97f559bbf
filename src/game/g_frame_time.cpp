#include "game/g_frame_time.h"

#include <limits>

namespace {

struct t_frame_time {
    float dt;             // seconds
    float dt_reciprocal;  // per second
};

t_frame_time frame_time = {0.0f, std::numeric_limits<float>::max()};

}  // namespace

float frame_dt()
{
    return frame_time.dt;
}

float frame_dt_reciprocal()
{
    return frame_time.dt_reciprocal;
}

void set_frame_dt(float dt)
{
    frame_time.dt = dt;
    frame_time.dt_reciprocal = dt > 0.0f ? 1.0f / dt : std::numeric_limits<float>::max();
}
