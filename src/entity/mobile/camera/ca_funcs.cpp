// The camera module's state and the small services that other modules call on a camera.
#include "entity/mobile/camera/ca_funcs.h"

#include <array>

#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/view/g_view3d.h"
#include "graphics/engine3d/scene_cameras.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"

namespace {

constexpr std::array<const char*, NUM_ENTITY_SUB_TYPE_CAMERA> camera_sub_type_names = {
    "CHASE",
    "COCKPIT",
    "COCKPIT_CENTRE",
    "FREE_ROAMING",
    "REVERSE_CHASE",
    "REAR_VIEW_MIRROR",
    "SKY",
    "TV",
    "UI_TRACK_VIEW",
    "UI_PIT_VIEW",
    "OUTSIDE_LOOKING_BACK",
    "INSIDE_LOOKING_BACK",
    "FLYBY_ACROSS_BACK",
    "FLYBY_OVER_TOP",
    "FLYBY_SIDE",
    "FLYBY_SIDE_WACKY",
    "FLYBY_ZOOMOUT",
    "FLYBY_ACROSS_FRONT",
    "STATIC_FRONT",
    "STATIC_SIDE_LEFT",
    "STATIC_SIDE_RIGHT",
    "STATIC_THREE_QUARTERS",
    "SCREENSHOT_CLOSEUP_FRONTRIGHT",
    "SCREENSHOT_CLOSEUP_BACKRIGHT",
    "SCREENSHOT_CLOSEUP_FRONTLEFT",
    "SCREENSHOT_CLOSEUP_BACKLEFT",
    "SCREENSHOT_TOP",
    "SCREENSHOT_LEFT",
    "SCREENSHOT_RIGHT",
    "SCREENSHOT_BACKRIGHT",
    "SCREENSHOT_FRONT",
    "SCREENSHOT_BACKLEFT",
    "SCREENSHOT_FRONTRIGHT",
    "SCREENSHOT_FRONTLEFT",
};

struct t_camera_module {
    t_entity* free_camera;
    t_3d_object_id main_database;
    t_3d_object_id generic_car;               // the 3D object "GENERIC_CAR"
    t_3d_object_id cockpit_database;          // NO_3D_OBJECT without a cockpit
    t_3d_object_id cockpit_camera;            // the camera name "COCKPIT" there
    const t_3d_scene_camera* cockpit_centre;  // "COCKPIT_CAMERA_POSITION" of the generic car
    t_3d_object_id track_scene;
    int32_t head_movement;  // console "camera_head_movement"
};

t_camera_module camera_module = {nullptr,      NO_3D_OBJECT, NO_3D_OBJECT, NO_3D_OBJECT,
                                 NO_3D_OBJECT, nullptr,      NO_3D_OBJECT, 1};

bool is_found(t_3d_object_id id)
{
    return id != NO_3D_OBJECT && get_3d_id_index(id) != static_cast<int32_t>(OBJECT_ID_INDEX_MASK);
}

}  // namespace

const char* get_camera_sub_type_name(int32_t sub_type)
{
    if (sub_type < 0 || sub_type >= NUM_ENTITY_SUB_TYPE_CAMERA) {
        return "UNKNOWN";
    }
    return camera_sub_type_names[static_cast<std::size_t>(sub_type)];
}

void init_camera_module(t_3d_object_id main_database)
{
    camera_module = {nullptr,      main_database, NO_3D_OBJECT, NO_3D_OBJECT,
                     NO_3D_OBJECT, nullptr,       NO_3D_OBJECT, 1};
    register_camera_console_items();
    if (main_database != NO_3D_OBJECT) {
        t_3d_object_id generic_car = find_3d_object_by_name(main_database, "GENERIC_CAR");
        camera_module.generic_car = is_found(generic_car) ? generic_car : NO_3D_OBJECT;
    }
}

void find_camera_scene_cameras(t_3d_object_id cockpit_database)
{
    camera_module.cockpit_database = cockpit_database;
    camera_module.cockpit_camera = NO_3D_OBJECT;
    if (cockpit_database != NO_3D_OBJECT) {
        t_3d_object_id id = find_3d_camera_by_name(cockpit_database, "COCKPIT");
        camera_module.cockpit_camera = is_found(id) ? id : NO_3D_OBJECT;
    }
    if (const t_3d_scene_camera* centre = get_generic_car_scene_camera("COCKPIT_CAMERA_POSITION")) {
        camera_module.cockpit_centre = centre;
    }
}

const t_3d_scene_camera* get_generic_car_scene_camera(const char* name)
{
    if (camera_module.generic_car == NO_3D_OBJECT) {
        return nullptr;
    }
    t_3d_object_id camera_id = find_3d_camera_by_name(camera_module.generic_car, name);
    if (!is_found(camera_id)) {
        return nullptr;
    }
    return get_3d_scene_camera(camera_module.generic_car, camera_id, 0);
}

const t_3d_scene_camera* get_cockpit_centre_scene_camera()
{
    return camera_module.cockpit_centre;
}

const t_3d_scene_camera* get_car_cockpit_scene_camera(t_entity* car)
{
    if (camera_module.cockpit_database == NO_3D_OBJECT || camera_module.cockpit_camera == NO_3D_OBJECT) {
        return nullptr;
    }
    int32_t cockpit_index = get_entity_int(car, INT_TYPE_OBJECT_3D_COCKPIT_INDEX);
    if (cockpit_index < 0 || cockpit_index >= static_cast<int32_t>(OBJECT_ID_INDEX_MASK)) {
        return nullptr;
    }
    return get_3d_scene_camera(make_3d_id(camera_module.cockpit_database, cockpit_index),
                               camera_module.cockpit_camera, 0);
}

t_3d_object_id get_generic_car_object()
{
    return camera_module.generic_car;
}

t_entity* create_camera(int32_t sub_type, float x, float y, float z)
{
    int32_t shape = NO_3D_OBJECT;
    if (camera_module.main_database != NO_3D_OBJECT) {
        shape = find_3d_object_by_name(camera_module.main_database, "CAMERA");
    }
    return create_entity(ENTITY_TYPE_CAMERA,
                         {entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, sub_type),
                          entity_attr_int(INT_TYPE_OBJECT_3D_SHAPE, shape),
                          entity_attr_int(INT_TYPE_ASPECT_RATIO, is_widescreen()),
                          entity_attr_vector(VECTOR_TYPE_POSITION, x, y, z, 1.0),
                          entity_attr_float(FLOAT_TYPE_CAMERA_FOV_ANGLE, DEFAULT_CAMERA_FOV)});
}

t_entity* get_camera_viewed_entity(t_entity* camera)
{
    return get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING);
}

void set_camera_viewed_entity(t_entity* camera, t_entity* entity)
{
    if (get_camera_viewed_entity(camera) == entity) {
        return;
    }
    entity_list_remove(camera, LIST_TYPE_CAMERA_VIEWING);
    if (entity != nullptr) {
        entity_list_insert(camera, LIST_TYPE_CAMERA_VIEWING, entity, nullptr);
    }
}

t_entity* get_camera_owner(t_entity* camera)
{
    return get_entity_parent(camera, LIST_TYPE_PLAYER_CAMERA);
}

void apply_camera_fov_angle(t_entity* camera)
{
    set_camera_fov(camera_record(camera).fov);
}

void set_camera_fov_angle(t_entity* camera, float degrees)
{
    if (camera != nullptr) {
        camera_record(camera).fov = degrees;
    }
    set_camera_fov(degrees);
}

float get_view_fov_angle()
{
    return get_camera_fov();
}

void set_camera_sub_type(t_entity* camera, int32_t sub_type)
{
    set_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE, sub_type);
    apply_camera_fov_angle(camera);
}

void set_player_mirrors_alive(t_entity* player, int32_t alive)
{
    for (t_entity* mirror = get_entity_first(player, LIST_TYPE_PLAYER_MIRROR); mirror != nullptr;
         mirror = get_entity_successor(mirror, LIST_TYPE_PLAYER_MIRROR)) {
        set_entity_int(mirror, INT_TYPE_ALIVE, alive);
    }
}

int32_t is_player_mirror_active(t_entity* player)
{
    t_entity* mirror = get_entity_first(player, LIST_TYPE_PLAYER_MIRROR);
    return mirror != nullptr ? get_entity_int(mirror, INT_TYPE_ALIVE) : 0;
}

int32_t is_camera_viewport_assigned(t_entity* camera)
{
    return (camera_record(camera).flags & CAMERA_FLAG_VIEWPORT) != 0 ? 1 : 0;
}

void set_camera_viewport_assigned(t_entity* camera, int32_t assigned)
{
    t_camera_record& record = camera_record(camera);
    record.flags =
        assigned != 0 ? (record.flags | CAMERA_FLAG_VIEWPORT) : (record.flags & ~CAMERA_FLAG_VIEWPORT);
}

void set_free_camera(t_entity* camera)
{
    camera_module.free_camera = camera;
}

t_entity* get_free_camera()
{
    return camera_module.free_camera;
}

int32_t get_camera_framing_kind(const t_camera_record& record)
{
    return (record.flags & CAMERA_FRAMING_MASK) >> CAMERA_FRAMING_SHIFT;
}

void set_camera_framing_kind(t_camera_record& record, int32_t kind)
{
    record.flags =
        static_cast<uint8_t>((record.flags & ~CAMERA_FRAMING_MASK) |
                             ((static_cast<uint32_t>(kind) << CAMERA_FRAMING_SHIFT) & CAMERA_FRAMING_MASK));
}

void copy_scene_camera_parameters(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    const t_3d_scene_camera* scene = record.scene_camera;
    if (scene == nullptr) {
        return;
    }
    t_scene_camera_block& block = record.block;
    block.offset = scene->position;
    record.scene_camera_kind = static_cast<uint8_t>(scene->kind);
    block.parameters = {scene->parameter_a, scene->parameter_b, scene->parameter_c, scene->parameter_d,
                        scene->parameter_e};
    record.flags = static_cast<uint8_t>(record.flags & ~(CAMERA_FLAG_SHAKE | CAMERA_FLAG_TRACKING_SPRING));
    if (scene->flag_a != 0) {
        record.flags |= CAMERA_FLAG_SHAKE;
    }
    if (scene->flag_b != 0) {
        record.flags |= CAMERA_FLAG_TRACKING_SPRING;
    }
    block.fov_lower_limit = scene->angle_a != 0.0f ? scene->angle_a * DEGREES_PER_RADIAN : 1.0f;
    block.framing_width = scene->angle_b != 0.0f ? scene->angle_b : 180.0f;
    apply_camera_fov_angle(camera);
}

void set_camera_track_scene(t_3d_object_id scene_id)
{
    camera_module.track_scene = scene_id;
}

t_3d_object_id get_camera_track_scene()
{
    return camera_module.track_scene;
}

int32_t get_camera_head_movement()
{
    return camera_module.head_movement;
}

int32_t* get_camera_head_movement_variable()
{
    return &camera_module.head_movement;
}

void take_scene_camera(t_entity* camera, const t_3d_scene_camera* scene)
{
    t_camera_record& record = camera_record(camera);
    record.scene_camera = scene;
    if (scene == nullptr) {
        return;
    }
    t_matrix view;
    float angle = get_3d_camera_view(*scene, 0.0f, view);
    if ((record.flags & CAMERA_FLAG_CAR_RELATIVE) == 0) {
        record.mobile.attitude = view;
    }
    set_camera_fov_angle(camera, angle * DEGREES_PER_RADIAN);
}
