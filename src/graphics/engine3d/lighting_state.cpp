#include "graphics/engine3d/lighting_state.h"

namespace {

t_3d_lighting_state lighting;

}  // namespace

void reset_3d_lighting_state()
{
    lighting = {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 1.0f};
}

void set_3d_ambient_lighting(float red, float green, float blue)
{
    lighting.ambient = {red, green, blue, 1.0f};
}

const t_3d_lighting_state& get_3d_lighting_state()
{
    return lighting;
}
