// The 3D scene bracket: the device scene, the per-scene pools, the transforms, culling and fog of
// the two rendering modes, and the check that the camera holds still while a scene is drawn.
#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/scene_light.h"
#include "graphics/engine3d/temporary_objects.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"

namespace {

// The projection of a scene without a view.
constexpr float DEFAULT_NEAR = 1.0f;
constexpr float DEFAULT_FAR = 10000.0f;
constexpr float DEFAULT_HORIZONTAL_FOV = 1.047023f;
constexpr float DEFAULT_VERTICAL_FOV = 0.8171632f;
// The screen-space projection: the 640 x 480 layout space onto the screen.
constexpr float SCREEN_SPACE_X = -0.003125f;
constexpr float SCREEN_SPACE_Y = 0.004166667f;
constexpr float SCREEN_SPACE_Z = 1e-11f;
// |side x forward . up| of a proper camera is 1; between these it is degenerate.
constexpr float WINDING_LIMIT = 0.5f;
constexpr uint32_t SCREEN_SPACE_ALPHA_REFERENCE = 0;

struct t_scene_state {
    int32_t mode;
    int32_t winding;  // 1: mirrored camera, culling clockwise
    bool camera_saved;
    t_matrix saved_camera;
    t_texture_projection projections[TEXTURE_PROJECTION_CAPACITY];
    int32_t projection_count;
};

t_scene_state scene;

bool scene_fog_wanted()
{
    const t_3d_view* view = get_current_3d_view();
    return view != nullptr && view->fog_mode != FOG_MODE_OFF;
}

void set_register(int32_t index, float x, float y, float z, float w)
{
    float* r = vertex_shader_constants[index];
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
}

void set_camera_view_matrix(const t_matrix* camera)
{
    // Geometry is placed relative to the camera, so the view only turns world axes into the
    // camera's.
    t_matrix view{};
    set_identity_matrix(view);
    if (camera != nullptr) {
        for (int32_t row = 0; row < 3; ++row) {
            for (int32_t column = 0; column < 3; ++column) {
                matrix_element(view, column, row) = matrix_element(*camera, row, column);
            }
        }
    }
    set_view_matrix(view);
}

void set_scene_projection(int32_t mode, const t_3d_view* view)
{
    t_matrix projection{};
    if (mode == SCENE_MODE_SCREEN_SPACE) {
        projection.element.fill(0.0f);
        matrix_element(projection, 0, 0) = SCREEN_SPACE_X;
        matrix_element(projection, 1, 1) = SCREEN_SPACE_Y;
        matrix_element(projection, 2, 2) = SCREEN_SPACE_Z;
        matrix_element(projection, 3, 2) = 1.0f;
        matrix_element(projection, 3, 3) = 1.0f;
    } else if (view != nullptr) {
        make_projection_matrix(projection, view->near_clip, view->far_clip, view->horizontal_fov,
                               view->vertical_fov);
    } else {
        make_projection_matrix(projection, DEFAULT_NEAR, DEFAULT_FAR, DEFAULT_HORIZONTAL_FOV,
                               DEFAULT_VERTICAL_FOV);
    }
    set_projection_matrix(projection);
}

void set_scene_viewport(const t_3d_view* view)
{
    if (view == nullptr) {
        return;
    }
    const t_screen* target = get_render_target_screen();
    const int32_t width = target != nullptr ? target->width : display_width;
    const int32_t height = target != nullptr ? target->height : display_height;
    const bool inside = view->viewport_x0 >= 0 && view->viewport_y0 >= 0 && view->viewport_x1 <= width &&
                        view->viewport_y1 <= height;
    if (target == nullptr || inside) {
        host_gpu_set_viewport(view->viewport_x0, view->viewport_y0, view->viewport_x1 - view->viewport_x0,
                              view->viewport_y1 - view->viewport_y0, 0.0f, 1.0f);
    }
}

void set_fog_constants()
{
    const float start = fog_settings.start;
    const float end = fog_settings.end;
    const float range = end - start;
    set_register(SHADER_REGISTER_FOG, start, end, range != 0.0f ? 1.0f / range : 0.0f, 0.0f);
}

void set_scene_culling(int32_t mode)
{
    if (mode == SCENE_MODE_SCREEN_SPACE) {
        scene.winding = 0;
        set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_COUNTER_CLOCKWISE);
        return;
    }
    const t_matrix* camera = get_current_camera();
    if (camera == nullptr) {
        return;
    }
    t_vector3 cross{};
    cross_product(cross, get_matrix_row(*camera, MATRIX_ROW_SIDE),
                  get_matrix_row(*camera, MATRIX_ROW_FORWARD));
    const float dp = dot_product(cross, get_matrix_row(*camera, MATRIX_ROW_UP));
    if (dp < -WINDING_LIMIT) {
        scene.winding = 0;
    } else if (dp > WINDING_LIMIT) {
        scene.winding = 1;
    } else {
        fatal_error("3DSCENE: Invalid 3d viewport (dp = %.4f)", static_cast<double>(dp));
    }
    apply_3d_scene_culling(false);
}

}  // namespace

void set_3d_scene_transforms(int32_t mode)
{
    const t_3d_view* view = get_current_3d_view();
    set_camera_view_matrix(mode == SCENE_MODE_CAMERA ? get_current_camera() : nullptr);
    set_scene_projection(mode, view);
    set_scene_viewport(view);
    if (const t_3d_light_set* light = get_current_3d_light()) {
        set_current_3d_light(*light);
    }
    set_register(SHADER_REGISTER_ZERO_ONE, 0.0f, 0.0f, 0.0f, 1.0f);
    set_register(SHADER_REGISTER_HALVES, 1.0f, 0.5f, 2.0f, 1.0f);
    set_fog_constants();
}

int32_t begin_3d_scene(int32_t mode)
{
    clear_debug_lines();
    if (begin_device_scene() == 0) {
        scene.mode = mode;
        return 0;
    }
    reset_clip_statistics();
    clear_current_3d_light();
    scene.projection_count = 0;
    const t_3d_view* view = get_current_3d_view();
    if (view != nullptr) {
        if (view->light_mode == LIGHT_MODE_1) {
            set_current_3d_light_from_view(view);
        }
        set_3d_view_frustum();
    }
    clear_render_list_opaque();
    reset_temporary_3d_objects_scene();
    apply_fog_states();
    set_blend_mode(0, scene_fog_wanted() ? 1 : 0, 1, 1);
    if (mode == SCENE_MODE_SCREEN_SPACE) {
        set_3d_scene_transforms(mode);
        set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, SCREEN_SPACE_ALPHA_REFERENCE);
    } else if (mode == SCENE_MODE_CAMERA) {
        set_3d_scene_transforms(mode);
    } else {
        fatal_error("3DSCENE: Invalid Rendering Mode %d", mode);
    }
    const t_matrix* camera = get_current_camera();
    scene.camera_saved = camera != nullptr;
    if (camera != nullptr) {
        scene.saved_camera = *camera;
    }
    set_scene_culling(mode);
    scene.mode = mode;
    return 1;
}

void end_3d_scene()
{
    end_device_scene();
    report_clip_statistics(1);
    const t_matrix* camera = get_current_camera();
    if (camera != nullptr && scene.camera_saved &&
        std::memcmp(camera->element.data(), scene.saved_camera.element.data(), sizeof(float) * 16) != 0) {
        fatal_error("3DSCENE: Viewpoint changed from beginning of 3d scene to end");
    }
    reset_temporary_3d_objects_scene();
    scene.mode = SCENE_MODE_NONE;
}

int32_t get_3d_scene_mode()
{
    return scene.mode;
}

int32_t get_3d_scene_winding()
{
    return scene.winding;
}

void apply_3d_scene_culling(bool reversed)
{
    const bool clockwise = (scene.winding == 1) != reversed;
    set_render_state_flushing(HOST_GPU_CULL_MODE,
                              clockwise ? HOST_CULL_CLOCKWISE : HOST_CULL_COUNTER_CLOCKWISE);
}

void post_3d_scene_hook_a() {}

void post_3d_scene_hook_b() {}

t_texture_projection* allocate_texture_projection()
{
    if (scene.projection_count >= TEXTURE_PROJECTION_CAPACITY) {
        return nullptr;
    }
    t_texture_projection* projection = &scene.projections[scene.projection_count++];
    *projection = {};
    projection->colour = 0xFFFFFFFFU;
    return projection;
}

int32_t get_3d_scene_texture_projection_count()
{
    return scene.projection_count;
}
