#include "graphics/engine3d/scene_light.h"

#include "graphics/device/device_wrappers.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"

namespace {

struct t_scene_light_state {
    t_3d_light_set light;
    bool current;
};

t_scene_light_state scene_light;

void write_register(int32_t index, const t_vector3& v, float w)
{
    float* r = vertex_shader_constants[index];
    r[0] = v.x;
    r[1] = v.y;
    r[2] = v.z;
    r[3] = w;
}

}  // namespace

void clear_current_3d_light()
{
    scene_light.current = false;
}

void set_current_3d_light(const t_3d_light_set& light)
{
    scene_light.light = light;
    scene_light.current = true;
    set_directional_light(light.ambient, light.colour, light.direction);
    write_register(SHADER_REGISTER_AMBIENT, light.ambient, 1.0f);
    write_register(SHADER_REGISTER_LIGHT_COLOUR, light.colour, 1.0f);
}

const t_3d_light_set* get_current_3d_light()
{
    return scene_light.current ? &scene_light.light : nullptr;
}

void set_current_3d_light_from_view(const t_3d_view* view)
{
    if (view == nullptr || view->light_mode != LIGHT_MODE_1) {
        clear_current_3d_light();
        return;
    }
    t_3d_light_set light{};
    light.ambient = {view->ambient.x, view->ambient.y, view->ambient.z};
    light.colour = {view->light_colour.x, view->light_colour.y, view->light_colour.z};
    light.colour_weight = view->light_colour.w;
    light.direction = {view->light_direction.x, view->light_direction.y, view->light_direction.z};
    set_current_3d_light(light);
}
