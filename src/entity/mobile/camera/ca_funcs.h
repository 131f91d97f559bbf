// The camera class: a viewpoint that the race is drawn from. Each camera sits where its mode
// puts it, looks at one entity (normally a car, through LIST_TYPE_CAMERA_VIEWING), carries its
// own field of view and viewport, and is moved once a frame in update phase 1.
//
// A camera is registered on top of the vehicle base but keeps no vehicle fields: the vehicle
// attributes read as neutral values on a camera and writes to them are ignored.
#pragma once

#include <cstdint>

#include "entity/mobile/camera/ca_chase.h"
#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"

struct t_3d_scene_camera;

// INT_TYPE_ENTITY_SUB_TYPE of a camera: its mode.
enum t_camera_sub_type : int32_t {
    CAMERA_SUB_TYPE_NONE = -1,  // before the creation attributes set one
    CAMERA_SUB_TYPE_CHASE = 0,
    CAMERA_SUB_TYPE_COCKPIT = 1,
    CAMERA_SUB_TYPE_COCKPIT_CENTRE = 2,
    CAMERA_SUB_TYPE_FREE_ROAMING = 3,
    CAMERA_SUB_TYPE_REVERSE_CHASE = 4,
    CAMERA_SUB_TYPE_REAR_VIEW_MIRROR = 5,
    CAMERA_SUB_TYPE_SKY = 6,
    CAMERA_SUB_TYPE_TV = 7,
    CAMERA_SUB_TYPE_UI_TRACK_VIEW = 8,
    CAMERA_SUB_TYPE_UI_PIT_VIEW = 9,
    CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK = 10,
    CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK = 11,
    CAMERA_SUB_TYPE_FLYBY_ACROSS_BACK = 12,
    CAMERA_SUB_TYPE_FLYBY_OVER_TOP = 13,
    CAMERA_SUB_TYPE_FLYBY_SIDE = 14,
    CAMERA_SUB_TYPE_FLYBY_SIDE_WACKY = 15,
    CAMERA_SUB_TYPE_FLYBY_ZOOMOUT = 16,
    CAMERA_SUB_TYPE_FLYBY_ACROSS_FRONT = 17,
    CAMERA_SUB_TYPE_STATIC_FRONT = 18,
    CAMERA_SUB_TYPE_STATIC_SIDE_LEFT = 19,
    CAMERA_SUB_TYPE_STATIC_SIDE_RIGHT = 20,
    CAMERA_SUB_TYPE_STATIC_THREE_QUARTERS = 21,
    CAMERA_SUB_TYPE_SCREENSHOT_CLOSEUP_FRONTRIGHT = 22,
    CAMERA_SUB_TYPE_SCREENSHOT_CLOSEUP_BACKRIGHT = 23,
    CAMERA_SUB_TYPE_SCREENSHOT_CLOSEUP_FRONTLEFT = 24,
    CAMERA_SUB_TYPE_SCREENSHOT_CLOSEUP_BACKLEFT = 25,
    CAMERA_SUB_TYPE_SCREENSHOT_TOP = 26,
    CAMERA_SUB_TYPE_SCREENSHOT_LEFT = 27,
    CAMERA_SUB_TYPE_SCREENSHOT_RIGHT = 28,
    CAMERA_SUB_TYPE_SCREENSHOT_BACKRIGHT = 29,
    CAMERA_SUB_TYPE_SCREENSHOT_FRONT = 30,
    CAMERA_SUB_TYPE_SCREENSHOT_BACKLEFT = 31,
    CAMERA_SUB_TYPE_SCREENSHOT_FRONTRIGHT = 32,
    CAMERA_SUB_TYPE_SCREENSHOT_FRONTLEFT = 33,
    NUM_ENTITY_SUB_TYPE_CAMERA = 34,
};
inline constexpr int32_t FIRST_CAR_RELATIVE_CAMERA = CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK;

// The name of a sub-type, as the generic car's scene cameras are named; "UNKNOWN" outside.
const char* get_camera_sub_type_name(int32_t sub_type);

inline constexpr float DEFAULT_CAMERA_FOV = 65.0f;  // degrees
// INT_TYPE_CAMERA_PIT_ENTRY_TYPE when no sub-type is saved for the pit lane.
inline constexpr int32_t CAMERA_NOTHING_SAVED = 1;
inline constexpr float DEGREES_PER_RADIAN = 57.2958f;

void register_camera_entity_class();
void register_camera_entity_messages();

// Once at game start: clears the free camera, registers the console items and finds
// "GENERIC_CAR" in the main 3D database (NO_3D_OBJECT when none is loaded).
void init_camera_module(t_3d_object_id main_database);
// At race start, after the cockpit is loaded: the scene cameras "COCKPIT" of the cockpit
// database (NO_3D_OBJECT when none) and "COCKPIT_CAMERA_POSITION" of the generic car. A
// missing "COCKPIT_CAMERA_POSITION" keeps the previous one.
void find_camera_scene_cameras(t_3d_object_id cockpit_database);

// A camera at (x, y, z) in the sub-type, with the default field of view. Null when the pool is
// exhausted.
t_entity* create_camera(int32_t sub_type, float x, float y, float z);

// The entity the camera looks at, or null.
t_entity* get_camera_viewed_entity(t_entity* camera);
// Moves the camera into the viewing list of the entity (out of any other; null: views nothing).
void set_camera_viewed_entity(t_entity* camera, t_entity* entity);
// The player that owns the camera (LIST_TYPE_PLAYER_CAMERA), or null.
t_entity* get_camera_owner(t_entity* camera);

// The field of view, degrees: handed to the 3D view, which clamps it to 1 to 110.
void apply_camera_fov_angle(t_entity* camera);
// Stores it in the camera (none: only the view) and hands it to the view.
void set_camera_fov_angle(t_entity* camera, float degrees);
float get_view_fov_angle();
// Sets the sub-type and hands the camera's field of view to the view.
void set_camera_sub_type(t_entity* camera, int32_t sub_type);

void set_player_mirrors_alive(t_entity* player, int32_t alive);
// 0 without a mirror camera, else the first mirror's INT_TYPE_ALIVE.
int32_t is_player_mirror_active(t_entity* player);
// 1 while the camera's viewport flag is set (from creation on): the race view then also draws
// the player's front and back view textures from it.
int32_t is_camera_viewport_assigned(t_entity* camera);
void set_camera_viewport_assigned(t_entity* camera, int32_t assigned);

// The free-roaming camera of the session, which the modes treat apart.
void set_free_camera(t_entity* camera);
t_entity* get_free_camera();

// The module's scene cameras; null when not found.
const t_3d_scene_camera* get_generic_car_scene_camera(const char* name);
const t_3d_scene_camera* get_cockpit_centre_scene_camera();
const t_3d_scene_camera* get_car_cockpit_scene_camera(t_entity* car);
t_3d_object_id get_generic_car_object();

// The scene of the loaded track, whose cameras the TV and track views use (NO_3D_OBJECT: none).
void set_camera_track_scene(t_3d_object_id scene_id);
t_3d_object_id get_camera_track_scene();
// The console switch "camera_head_movement": 1 while the cockpit eye follows the driver's head.
int32_t get_camera_head_movement();
int32_t* get_camera_head_movement_variable();

// Makes the scene camera the camera's own and puts the camera where the scene camera stands
// at time 0, with its field of view; a car-relative camera only takes the field of view.
void take_scene_camera(t_entity* camera, const t_3d_scene_camera* scene);
