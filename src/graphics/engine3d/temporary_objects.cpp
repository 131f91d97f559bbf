#include "graphics/engine3d/temporary_objects.h"

#include "graphics/device/render_state.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_instance.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr uint32_t DATABASE_ID_MASK = 0xFFFF0000U;

struct t_temporary_objects {
    t_3d_object pool[TEMPORARY_3D_OBJECT_CAPACITY];
    int32_t used;
};

t_temporary_objects temporary;

int32_t fog_wanted()
{
    const t_3d_view* view = get_current_3d_view();
    return view != nullptr && view->fog_mode != FOG_MODE_OFF ? 1 : 0;
}

}  // namespace

void reset_temporary_3d_objects()
{
    temporary.used = 0;
}

void reset_temporary_3d_objects_scene()
{
    temporary.used = 0;
}

int32_t count_temporary_3d_objects()
{
    return temporary.used;
}

t_3d_object* create_temporary_3d_object(t_3d_object_id id)
{
    if (temporary.used >= TEMPORARY_3D_OBJECT_CAPACITY) {
        return nullptr;
    }
    t_3d_object& instance = temporary.pool[temporary.used++];
    instance = {};
    instance.object_id = id;
    set_identity_matrix(instance.matrix);
    instance.scale = {1.0f, 1.0f, 1.0f};
    // Normal winding, the view's light, no texture projections.
    instance.draw_flags = OBJECT_DRAW_FLAG_DEFAULT;
    // The drawing chooses textures by the set; the database's own set by default.
    instance.texture_set_id = static_cast<t_3d_object_id>(static_cast<uint32_t>(id) & DATABASE_ID_MASK);
    return &instance;
}

void draw_single_3d_object(t_3d_object_id id)
{
    t_3d_object* instance = create_temporary_3d_object(id);
    if (instance == nullptr) {
        return;
    }
    instance->camera_space_position = {};
    set_blend_mode(0, fog_wanted(), 1, 1);
    clear_material_queues();
    set_3d_scene_transforms(SCENE_MODE_SCREEN_SPACE);
    set_render_state_flushing(HOST_GPU_CLIPPING, 1);
    set_render_state_flushing(HOST_GPU_LIGHTING, 1);
    set_render_state_flushing(HOST_GPU_COLOUR_WRITE, COLOUR_WRITE_RGB);
    draw_3d_object(*instance);
    flush_lit_materials();
    flush_prelit_materials();
    set_blend_mode(0, fog_wanted(), 1, 1);
}
