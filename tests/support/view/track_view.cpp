#include "support/view/track_view.h"

#include <cmath>
#include <vector>

#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/device/device.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database.h"
#include "platform/memory.h"

namespace {

constexpr float NEAR_CLIP = 0.25f;  // metres

}  // namespace

t_3d_view* open_track_view(const char* track_directory)
{
    static bool joined = false;
    if (!joined) {
        set_3d_object_database_device_callbacks();
        init_vertex_shaders();
        joined = true;
    }
    load_vertex_shaders();
    init_track_module();
    load_track(track_directory);
    return create_3d_view();
}

void close_track_view(t_3d_view* view)
{
    unload_track();
    if (view != nullptr) {
        set_current_3d_view(nullptr);
        free_memory(view);
    }
    release_vertex_shaders();
}

void aim_track_view(t_3d_view* view, t_matrix& camera, const t_track_view_frame& frame, const t_vector3& eye,
                    float heading)
{
    matrix_from_angles_and_position(camera, heading, frame.pitch, 0.0f, eye.x, eye.y, eye.z);
    const float width = static_cast<float>(frame.width);
    const float height = static_cast<float>(frame.height);
    const float vertical = 2.0f * std::atan(std::tan(0.5f * frame.horizontal_fov) * height / width);
    set_3d_view_viewport(view, 0, 0, frame.width, frame.height);
    set_3d_view_clip_range(view, frame.far_clip, NEAR_CLIP, 1.0f, 0.0f);
    set_3d_view_centre(view, width * 0.5f, height * 0.5f);
    set_3d_view_projection(view, width, height, frame.horizontal_fov, vertical, APPROXIMATION_FIELD_OF_VIEW);
    set_3d_fogmode(view, FOG_MODE_OFF);
    set_3d_light_mode(view, LIGHT_MODE_1);
    set_3d_view_camera(view, &camera);
    set_current_3d_view(view);
    apply_track_lighting();
}

bool begin_track_frame(const t_track_view_frame& frame, uint32_t background)
{
    if (begin_device_scene() != 1) {
        return false;
    }
    host_gpu_set_viewport(0, 0, frame.width, frame.height, 0.0f, 1.0f);
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, background, 1.0f);
    end_device_scene();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    return begin_3d_scene(SCENE_MODE_CAMERA) == 1;
}

int32_t add_visible_track_sectors(const t_vector3& eye, int32_t sector_ring)
{
    const int32_t side = 2 * sector_ring + 1;
    std::vector<t_track_sector*> visible(static_cast<std::size_t>(side * side));
    const int32_t count =
        gather_visible_track_sectors(sector_ring, eye, visible.data(), static_cast<int32_t>(visible.size()));
    add_track_sectors_to_render_list(visible.data(), count);
    return count;
}

void finish_track_frame()
{
    draw_render_list(1);
    end_3d_scene();
}
