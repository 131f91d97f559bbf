#include "graphics/engine3d/lighting_state.h"

namespace {

t_3d_lighting_state lighting;

}  // namespace

void reset_3d_lighting_state()
{
    lighting = {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 1.0f, nullptr};
}

void set_3d_ambient_lighting(float red, float green, float blue)
{
    lighting.ambient = {red, green, blue, 1.0f};
}

void clear_current_3d_light()
{
    lighting.current_light = nullptr;
}

void set_current_3d_light(t_3d_light* light)
{
    lighting.current_light = light;
    if (light != nullptr) {
        light->device_light_set = 0;
        light->shader_constants_set = 0;
    }
}

const t_3d_lighting_state& get_3d_lighting_state()
{
    return lighting;
}
