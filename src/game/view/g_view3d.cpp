#include "game/view/g_view3d.h"

#include <cmath>

#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/mb_funcs.h"
#include "game/g_car_shapes.h"
#include "game/g_session.h"
#include "game/view/g_render.h"
#include "graphics/device/device.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/device/screens.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database.h"
#include "host/host_gpu.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr float HORIZONTAL_FOV = 1.3f;      // radians
constexpr float FAR_CLIP = 1000.0f;         // metres
constexpr float NEAR_CLIP = 0.25f;          // metres
constexpr int32_t SECTOR_RING_RADIUS = 4;   // cells around the camera's
constexpr int32_t VISIBLE_SECTOR_LIMIT = 81;
constexpr uint32_t SKY_COLOUR = 0xFF6080C0U;  // ARGB, behind the track's sky

enum t_draw_stage : int32_t {
    DRAW_STAGE_CLEAR = 0,
    DRAW_STAGE_MIRRORS = 1,
    DRAW_STAGE_BACK_VIEWS = 2,
    DRAW_STAGE_MAIN_VIEW = 3,
    DRAW_STAGE_AFTER_VIEWS = 4,
    DRAW_STAGE_COUNT = 5,
};

struct t_least_race_view {
    t_3d_object_id car_database;
    int32_t packed_car_folders;
    t_3d_view* view;
    t_matrix camera;
};

t_least_race_view race_view = {NO_3D_OBJECT, 0, nullptr, {}};

void apply_main_view(int32_t width, int32_t height)
{
    const float vertical = 2.0f * std::atan(std::tan(0.5f * HORIZONTAL_FOV) * static_cast<float>(height) /
                                            static_cast<float>(width));
    set_3d_view_viewport(race_view.view, 0, 0, width, height);
    set_3d_view_clip_range(race_view.view, FAR_CLIP, NEAR_CLIP, 1.0f, 0.0f);
    set_3d_view_centre(race_view.view, static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    set_3d_view_projection(race_view.view, static_cast<float>(width), static_cast<float>(height), HORIZONTAL_FOV,
                           vertical, APPROXIMATION_FIELD_OF_VIEW);
    set_3d_fogmode(race_view.view, FOG_MODE_OFF);
    set_3d_light_mode(race_view.view, LIGHT_MODE_1);
    set_3d_view_camera(race_view.view, &race_view.camera);
    set_current_3d_view(race_view.view);
}

void draw_main_view()
{
    t_entity* camera = get_session_camera();
    if (race_view.view == nullptr || camera == nullptr || track_load_state.database == NO_3D_OBJECT) {
        return;
    }
    race_view.camera = get_mobile_record(camera).attitude;
    apply_main_view(get_screen_width(nullptr), get_screen_height(nullptr));
    apply_track_lighting();
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    if (begin_3d_scene(SCENE_MODE_CAMERA) == 0) {
        return;
    }
    const t_vector3 eye = get_mobile_position(camera);
    t_track_sector* visible[VISIBLE_SECTOR_LIMIT];
    const int32_t count = gather_visible_track_sectors(SECTOR_RING_RADIUS, eye, visible, VISIBLE_SECTOR_LIMIT);
    add_track_sectors_to_render_list(visible, count);
    draw_render_list(1);
    end_3d_scene();
}

}  // namespace

void load_car_3d_objects()
{
    if (race_view.car_database == NO_3D_OBJECT) {
        race_view.car_database =
            load_3d_object_database(race_view.packed_car_folders != 0 ? "3ddata\\cars.xb" : "3ddata\\cars");
        set_car_shape_database(race_view.car_database);
    }
    if (race_view.view == nullptr) {
        race_view.view = create_3d_view();
    }
}

void set_packed_car_folders(int32_t packed)
{
    race_view.packed_car_folders = packed;
}

void release_car_3d_objects()
{
    if (race_view.view != nullptr) {
        set_current_3d_view(nullptr);
        free_memory(race_view.view);
        race_view.view = nullptr;
    }
    if (race_view.car_database != NO_3D_OBJECT) {
        set_car_shape_database(NO_3D_OBJECT);
        free_3d_object_database(race_view.car_database);
        race_view.car_database = NO_3D_OBJECT;
    }
}

void reset_race_3d_view() {}

void set_draw_distance_for_views() {}

void prepare_race_scene() {}

void update_3d_scene(float /*delta_time*/) {}

void draw_3d_scene_stage(int32_t stage)
{
    switch (stage) {
    case DRAW_STAGE_CLEAR:
        if (begin_device_scene() != 0) {
            host_gpu_set_viewport(0, 0, get_screen_width(nullptr), get_screen_height(nullptr), 0.0f, 1.0f);
            host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, SKY_COLOUR, 1.0f);
            end_device_scene();
        }
        break;
    case DRAW_STAGE_MIRRORS:
    case DRAW_STAGE_BACK_VIEWS:
    case DRAW_STAGE_AFTER_VIEWS:
        break;
    case DRAW_STAGE_MAIN_VIEW:
        draw_main_view();
        break;
    default:
        fatal_error("G_VIEW3D: unknown draw stage %d", stage);
    }
}

void draw_race_overlay() {}

void draw_hud_pass() {}
