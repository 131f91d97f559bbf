// The camera class: its record's defaults, creation, destruction and attribute accessors.
#include <cstring>

#include "databases/track/track_elevation.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"

namespace {

constexpr t_vector3 DEFAULT_CAMERA_POSITION = {1000.0f, 0.0f, 1000.0f};
constexpr uint8_t DEFAULT_DIRECTOR_MIN_COVERAGE = 2;

void set_camera_defaults(t_camera_record& record)
{
    record.mobile.sub_type = CAMERA_SUB_TYPE_NONE;
    set_identity_matrix(record.mobile.attitude);
    set_matrix_row(record.mobile.attitude, ATTITUDE_ROW_POSITION, DEFAULT_CAMERA_POSITION);
    record.mobile.velocity = {0.0f, 0.0f, 1.0f, 0.0f};
    record.mobile.flags |= MOBILE_FLAG_ALIVE;
    record.flags = CAMERA_FLAG_VIEWPORT;
    record.director_min_coverage = DEFAULT_DIRECTOR_MIN_COVERAGE;
    record.viewport = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    record.tracking_damping = 98.0f;
    record.tracking_mass = 10.0f;
    record.tracking_moe = 3000.0f;
    record.plan_height = 80.0f;
    record.plan_speed = 0.001f;
    record.zoom_damping = 13.6f;
    record.zoom_mass = 1.0f;
    record.zoom_moe = 8.0f;
    record.zoom_speed = 0.0f;
    record.pit_entry_type = CAMERA_NOTHING_SAVED;
    t_chase_working& chase = record.chase;
    chase.distance_max = 4.79f;
    chase.distance_min = 4.79f;
    chase.height_max = 1.79f;
    chase.height_min = 1.79f;
    chase.basic_speed = 4.8f;
    chase.focus_offset_depth = 2.0f;
    chase.focus_offset_height = 0.75f;
    chase.additional_speed = 1.0f;
    chase.fov_max = 60.0f;
    chase.fov_min = 60.0f;
    chase.fov = DEFAULT_CAMERA_FOV;
    chase.distance = 0.0f;
    chase.height = 0.0f;
}

// Floats.
float* camera_float_field(t_entity* camera, t_float_type id)
{
    t_camera_record& record = camera_record(camera);
    switch (id) {
    case FLOAT_TYPE_ANIMATION_TIMER:
        return &record.animation_timer;
    case FLOAT_TYPE_CAMERA_FOV_ANGLE:
        return &record.fov;
    case FLOAT_TYPE_CAMERA_TIMER_TRACKING_DELAY:
        return &record.tracking_delay_timer;
    case FLOAT_TYPE_CAMERA_TIMER_ZOOM_DELAY:
        return &record.zoom_delay_timer;
    case FLOAT_TYPE_CAMERA_TRACKING_DAMPING:
        return &record.tracking_damping;
    case FLOAT_TYPE_CAMERA_TRACKING_MASS:
        return &record.tracking_mass;
    case FLOAT_TYPE_CAMERA_TRACKING_MOE:
        return &record.tracking_moe;
    case FLOAT_TYPE_CAMERA_ZOOM_SPEED:
        return &record.zoom_speed;
    case FLOAT_TYPE_CAMERA_ZOOM_SPRING_DAMPING:
        return &record.zoom_damping;
    case FLOAT_TYPE_CAMERA_ZOOM_SPRING_MASS:
        return &record.zoom_mass;
    case FLOAT_TYPE_CAMERA_ZOOM_SPRING_MOE:
        return &record.zoom_moe;
    case FLOAT_TYPE_SCREEN_X_START:
        return &record.viewport.x_start;
    case FLOAT_TYPE_SCREEN_Y_START:
        return &record.viewport.y_start;
    case FLOAT_TYPE_SCREEN_X_SIZE:
        return &record.viewport.x_size;
    case FLOAT_TYPE_SCREEN_Y_SIZE:
        return &record.viewport.y_size;
    case FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE:
        return &record.viewport.x_view_percentage;
    case FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE:
        return &record.viewport.y_view_percentage;
    case FLOAT_TYPE_TRIGGER_PLAN_CAMERA_HEIGHT:
        return &record.plan_height;
    case FLOAT_TYPE_TRIGGER_PLAN_CAMERA_SPEED:
        return &record.plan_speed;
    default:
        invalid_float_type(camera, id);
    }
}

constexpr t_float_type camera_float_types[] = {
    FLOAT_TYPE_ANIMATION_TIMER,
    FLOAT_TYPE_CAMERA_FOV_ANGLE,
    FLOAT_TYPE_CAMERA_TIMER_TRACKING_DELAY,
    FLOAT_TYPE_CAMERA_TIMER_ZOOM_DELAY,
    FLOAT_TYPE_CAMERA_TRACKING_DAMPING,
    FLOAT_TYPE_CAMERA_TRACKING_MASS,
    FLOAT_TYPE_CAMERA_TRACKING_MOE,
    FLOAT_TYPE_CAMERA_ZOOM_SPEED,
    FLOAT_TYPE_CAMERA_ZOOM_SPRING_DAMPING,
    FLOAT_TYPE_CAMERA_ZOOM_SPRING_MASS,
    FLOAT_TYPE_CAMERA_ZOOM_SPRING_MOE,
    FLOAT_TYPE_SCREEN_X_START,
    FLOAT_TYPE_SCREEN_Y_START,
    FLOAT_TYPE_SCREEN_X_SIZE,
    FLOAT_TYPE_SCREEN_Y_SIZE,
    FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE,
    FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE,
    FLOAT_TYPE_TRIGGER_PLAN_CAMERA_HEIGHT,
    FLOAT_TYPE_TRIGGER_PLAN_CAMERA_SPEED,
};

float get_camera_float(t_entity* camera, t_float_type id)
{
    return *camera_float_field(camera, id);
}

void set_camera_float(t_entity* camera, t_float_type id, float value)
{
    *camera_float_field(camera, id) = value;
}

// Ints.
int32_t get_camera_int(t_entity* camera, t_int_type id)
{
    const t_camera_record& record = camera_record(camera);
    switch (id) {
    case INT_TYPE_ASPECT_RATIO:
        return record.aspect_ratio;
    case INT_TYPE_CAMERA_DIRECTOR_MIN_COVERAGE:
        return record.director_min_coverage;
    case INT_TYPE_CAMERA_DIRECTOR_MODE:
        return (record.flags & CAMERA_FLAG_DIRECTOR) != 0 ? 1 : 0;
    case INT_TYPE_CAMERA_PIT_ENTRY_TYPE:
        return record.pit_entry_type;
    case INT_TYPE_CAMERA_TRIGGER_SETUP_LINE_FOLLOW:
        return record.trigger_setup_line_follow;
    case INT_TYPE_CAMERA_VIEWING_MODE:
        return record.viewing_mode;
    case INT_TYPE_OBJECT_3D_SHAPE:
        return record.shape;
    case INT_TYPE_IDENTIFY_CAMERA:
        return 1;
    default:
        invalid_int_type(camera, id);
    }
}

void set_camera_int(t_entity* camera, t_int_type id, int32_t value)
{
    t_camera_record& record = camera_record(camera);
    switch (id) {
    case INT_TYPE_ASPECT_RATIO:
        record.aspect_ratio = static_cast<uint8_t>(value);
        break;
    case INT_TYPE_CAMERA_DIRECTOR_MIN_COVERAGE:
        record.director_min_coverage = static_cast<uint8_t>(value);
        break;
    case INT_TYPE_CAMERA_DIRECTOR_MODE:
        record.flags = static_cast<uint8_t>((record.flags & ~CAMERA_FLAG_DIRECTOR) |
                                            ((value & 1) != 0 ? CAMERA_FLAG_DIRECTOR : 0));
        break;
    case INT_TYPE_CAMERA_PIT_ENTRY_TYPE:
        record.pit_entry_type = value;
        break;
    case INT_TYPE_CAMERA_TRIGGER_SETUP_LINE_FOLLOW:
        record.trigger_setup_line_follow = static_cast<uint8_t>(value);
        break;
    case INT_TYPE_CAMERA_VIEWING_MODE:
        record.viewing_mode = value;
        break;
    case INT_TYPE_OBJECT_3D_SHAPE:
        record.shape = value;
        break;
    default:
        invalid_int_type(camera, id);
    }
}

constexpr t_int_type camera_int_types[] = {
    INT_TYPE_ASPECT_RATIO,          INT_TYPE_CAMERA_DIRECTOR_MIN_COVERAGE,     INT_TYPE_CAMERA_DIRECTOR_MODE,
    INT_TYPE_CAMERA_PIT_ENTRY_TYPE, INT_TYPE_CAMERA_TRIGGER_SETUP_LINE_FOLLOW, INT_TYPE_CAMERA_VIEWING_MODE,
    INT_TYPE_OBJECT_3D_SHAPE,
};

void* get_camera_ptr(t_entity* camera, t_ptr_type id)
{
    if (id != PTR_TYPE_CAMERA_OBJECT) {
        invalid_ptr_type(camera, id);
    }
    return const_cast<t_3d_scene_camera*>(camera_record(camera).scene_camera);
}

// The vehicle attributes, which a camera inherits without their fields: neutral reads, writes
// ignored, as for an attribute the class does not support.
void ignore_vehicle_float(t_entity*, t_float_type, float) {}
float neutral_vehicle_float(t_entity*, t_float_type)
{
    return 0.0f;
}
void ignore_vehicle_int(t_entity*, t_int_type, int32_t) {}
int32_t neutral_vehicle_int(t_entity*, t_int_type)
{
    return 0;
}
void* neutral_vehicle_ptr(t_entity*, t_ptr_type)
{
    return nullptr;
}
void identity_cockpit(t_entity*, t_matrix& out)
{
    set_identity_matrix(out);
}
void ignore_cockpit(t_entity*, const t_matrix&) {}
void ignore_cockpit_angles(t_entity*, float, float, float) {}
void zero_cockpit_angles(t_entity*, t_attitude_angles& out)
{
    out = {0.0f, 0.0f, 0.0f};
}
t_matrix* no_cockpit(t_entity*)
{
    return nullptr;
}

void neutralise_vehicle_attributes()
{
    for (t_float_type id : vehicle_float_types) {
        install_float_accessors(ENTITY_TYPE_CAMERA, id,
                                {ignore_vehicle_float, neutral_vehicle_float, ignore_vehicle_float});
    }
    for (t_int_type id : vehicle_int_types) {
        install_int_accessors(ENTITY_TYPE_CAMERA, id,
                              {ignore_vehicle_int, ignore_vehicle_int, neutral_vehicle_int});
    }
    for (t_ptr_type id : vehicle_ptr_types) {
        install_ptr_accessors(ENTITY_TYPE_CAMERA, id, {neutral_vehicle_ptr, nullptr});
    }
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAMERA);
    ops.get_cockpit_attitude = identity_cockpit;
    ops.set_cockpit_attitude = ignore_cockpit;
    ops.set_cockpit_attitude_second = ignore_cockpit;
    ops.set_cockpit_attitude_from_angles = ignore_cockpit_angles;
    ops.set_cockpit_attitude_from_angles_second = ignore_cockpit_angles;
    ops.get_cockpit_attitude_angles = zero_cockpit_angles;
    ops.get_cockpit_attitude_pointer = no_cockpit;
}

// Lists: a camera joins four lists of its own and an update list (from the mobile base).
t_entity_links& camera_links(t_entity* camera, t_list_type list_type)
{
    t_camera_links& links = camera_record(camera).links;
    switch (list_type) {
    case LIST_TYPE_CAMERA:
        return links.camera;
    case LIST_TYPE_CAMERA_VIEWING:
        return links.viewing;
    case LIST_TYPE_PLAYER_CAMERA:
        return links.player_camera;
    case LIST_TYPE_PLAYER_MIRROR:
        return links.player_mirror;
    default:
        invalid_list_type(camera, list_type);
    }
}

t_entity* get_camera_parent(t_entity* camera, t_list_type list_type)
{
    return camera_links(camera, list_type).parent;
}
void set_camera_parent(t_entity* camera, t_list_type list_type, t_entity* link)
{
    camera_links(camera, list_type).parent = link;
}
t_entity* get_camera_successor(t_entity* camera, t_list_type list_type)
{
    return camera_links(camera, list_type).successor;
}
void set_camera_successor(t_entity* camera, t_list_type list_type, t_entity* link)
{
    camera_links(camera, list_type).successor = link;
}
t_entity* get_camera_predecessor(t_entity* camera, t_list_type list_type)
{
    return camera_links(camera, list_type).predecessor;
}
void set_camera_predecessor(t_entity* camera, t_list_type list_type, t_entity* link)
{
    camera_links(camera, list_type).predecessor = link;
}

constexpr t_list_type camera_list_types[] = {
    LIST_TYPE_CAMERA,
    LIST_TYPE_CAMERA_VIEWING,
    LIST_TYPE_PLAYER_CAMERA,
    LIST_TYPE_PLAYER_MIRROR,
};

t_entity* create_camera_entity(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* camera = alloc_entity(type);
    if (camera == nullptr) {
        return nullptr;
    }
    set_camera_defaults(camera_record(camera));
    read_camera_positions(camera);
    apply_entity_attributes(camera, attributes);
    camera_record(camera).elevation_cache = create_elevation_cache();
    // Front-end cameras may live without a session: then there is nothing to join.
    if (t_entity* cameras = get_update_phase_list(UPDATE_PHASE_CAMERAS)) {
        entity_list_insert(camera, LIST_TYPE_UPDATE, cameras, nullptr);
    }
    if (t_entity* world = get_world_entity()) {
        entity_list_insert(camera, LIST_TYPE_CAMERA, world, nullptr);
    }
    for (t_list_type list_type :
         {LIST_TYPE_CAMERA_VIEWING, LIST_TYPE_PLAYER_CAMERA, LIST_TYPE_PLAYER_MIRROR}) {
        link_entity_to_stored_parent(camera, list_type);
    }
    return camera;
}

void kill_camera(t_entity* camera)
{
    camera_record(camera).mobile.flags &= ~MOBILE_FLAG_ALIVE;
}

void destroy_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    record.mobile.flags &= ~MOBILE_FLAG_ALIVE;
    if (record.elevation_cache != nullptr) {
        destroy_elevation_cache(record.elevation_cache);
        record.elevation_cache = nullptr;
    }
    for (t_list_type list_type : {LIST_TYPE_CAMERA, LIST_TYPE_CAMERA_VIEWING, LIST_TYPE_PLAYER_CAMERA,
                                  LIST_TYPE_PLAYER_MIRROR, LIST_TYPE_UPDATE}) {
        entity_list_remove(camera, list_type);
    }
    if (get_free_camera() == camera) {
        set_free_camera(nullptr);
    }
    free_entity(camera);
}

void destroy_camera_family(t_entity* camera)
{
    destroy_entity(camera);
}

}  // namespace

t_camera_record& camera_record(t_entity* camera)
{
    return *get_entity_record<t_camera_record>(camera);
}

void register_camera_entity_class()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAMERA);
    neutralise_vehicle_attributes();
    set_entity_class_record_size(ENTITY_TYPE_CAMERA, sizeof(t_camera_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAMERA);
    ops.create = create_camera_entity;
    ops.kill = kill_camera;
    ops.destroy = destroy_camera;
    ops.destroy_family = destroy_camera_family;
    ops.update = update_camera;
    for (t_float_type id : camera_float_types) {
        install_float_accessors(ENTITY_TYPE_CAMERA, id,
                                {set_camera_float, get_camera_float, set_camera_float});
    }
    for (t_int_type id : camera_int_types) {
        install_int_accessors(ENTITY_TYPE_CAMERA, id, {set_camera_int, set_camera_int, get_camera_int});
    }
    install_int_accessors(ENTITY_TYPE_CAMERA, INT_TYPE_IDENTIFY_CAMERA, {nullptr, nullptr, get_camera_int});
    for (t_list_type list_type : camera_list_types) {
        install_list_accessors(ENTITY_TYPE_CAMERA, list_type,
                               {nullptr, nullptr, get_camera_parent, set_camera_parent, get_camera_successor,
                                set_camera_successor, get_camera_predecessor, set_camera_predecessor});
    }
    install_ptr_accessors(ENTITY_TYPE_CAMERA, PTR_TYPE_CAMERA_OBJECT, {get_camera_ptr, nullptr});
}

void register_camera_entity_messages()
{
    empty_entity_callback();
}
