// A camera's frame: the update by sub-type, activation, the cockpit step, fixed placements and
// the ground clearance.
#include <algorithm>
#include <cmath>

#include "databases/db_car.h"
#include "databases/track/track_elevation.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "graphics/engine3d/scene_cameras.h"
#include "platform/log.h"

namespace {

constexpr float RADIANS_PER_DEGREE = 0.0174533f;
constexpr float GROUND_CLEARANCE = 0.35f;            // metres above the track surface
constexpr float COCKPIT_CENTRE_EYE_FORWARD = 0.18f;  // of the car's length
constexpr float HEAD_REST_DROP = 1.0f;               // metres the head spring rests below its anchor
constexpr t_vector3 HEAD_OFFSET_LIMIT = {0.05f, 0.03f, 0.1f};  // metres along side, up, forward

struct t_camera_placement {
    t_vector3 offset;  // metres along the viewed entity's side, up and forward axes
    t_vector3 angles;  // heading, pitch, roll in degrees
};
constexpr t_camera_placement SKY_PLACEMENT = {{0.0f, 70.0f, 0.0f}, {0.0f, -90.0f, 0.0f}};
constexpr t_camera_placement MIRROR_PLACEMENT = {{0.0f, 1.0f, 0.55f}, {-180.0f, 0.0f, 0.0f}};

bool is_car_relative(int32_t sub_type)
{
    return sub_type >= FIRST_CAR_RELATIVE_CAMERA && sub_type < NUM_ENTITY_SUB_TYPE_CAMERA;
}

void place_at(t_entity* camera, const t_camera_placement& placement)
{
    place_camera_at_offset(camera, placement.offset.x, placement.offset.y, placement.offset.z,
                           placement.angles.x, placement.angles.y, placement.angles.z);
}

float car_length(t_entity* car)
{
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    return data != nullptr ? data->dimensions[2] : 0.0f;
}

// The head point lives beside the car's two-particle motion record; a car without one (no
// motion yet) has no head movement either.
t_vector3 car_head_offset(t_entity* car)
{
    if (car->type != ENTITY_TYPE_CAR || get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE) == nullptr) {
        return {0.0f, 0.0f, 0.0f};
    }
    return get_cockpit_head_offset(get_mobile_record(car).attitude, car_record(car).head_point);
}

// The cockpit eye: where the scene camera puts it, moved with the driver's head.
void update_cockpit_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        switch_camera_sub_type(camera, CAMERA_SUB_TYPE_TV);
        return;
    }
    bool centre = record.mobile.sub_type == CAMERA_SUB_TYPE_COCKPIT_CENTRE;
    const t_3d_scene_camera* scene =
        centre ? get_cockpit_centre_scene_camera() : get_car_cockpit_scene_camera(car);
    if (scene == nullptr) {
        switch_camera_sub_type(camera, CAMERA_SUB_TYPE_TV);
        return;
    }
    t_matrix view;
    set_camera_fov_angle(camera, get_3d_camera_view(*scene, 0.0f, view) * DEGREES_PER_RADIAN);
    t_vector3 eye = get_matrix_row(view, ATTITUDE_ROW_POSITION);
    t_vector3 head = car_head_offset(car);
    eye = {eye.x + head.x, eye.y + head.y, eye.z + head.z};
    if (centre) {
        place_camera_at_offset(camera, 0.0f, eye.y, COCKPIT_CENTRE_EYE_FORWARD * car_length(car), 0.0f, 0.0f,
                               0.0f);
        return;
    }
    place_camera_at_offset(camera, eye.x, eye.y, eye.z, get_attitude_heading(view) * DEGREES_PER_RADIAN,
                           get_attitude_pitch(view) * DEGREES_PER_RADIAN,
                           get_attitude_roll(view) * DEGREES_PER_RADIAN);
}

// The trigger editor's plan view: straight down from the plan height over the entity viewed.
void update_trigger_setup_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    t_entity* viewed = get_camera_viewed_entity(camera);
    if (viewed == nullptr) {
        return;
    }
    t_vector3 below = get_mobile_position(viewed);
    matrix_from_angles_and_position(
        record.mobile.attitude, get_attitude_heading(get_mobile_record(viewed).attitude),
        -90.0f * RADIANS_PER_DEGREE, 0.0f, below.x, below.y + record.plan_height, below.z);
}

void update_free_roaming_camera(t_entity* camera)
{
    t_entity* race = get_race_entity();
    if (race != nullptr && get_entity_int(race, INT_TYPE_TRIGGER_SETUP_MODE) != 0) {
        update_trigger_setup_camera(camera);
    }
}

// No surface under the camera (off the track, or no track): nothing to stay above.
void keep_above_ground(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    t_vector3 position = get_mobile_position(camera);
    float height = 0.0f;
    t_vector4 normal = {0.0f, 1.0f, 0.0f, 0.0f};
    if (get_track_elevation(position.x, position.z, height, normal, record.elevation_cache) == 0) {
        return;
    }
    float lowest = height + GROUND_CLEARANCE;
    if (position.y < lowest) {
        position.y = lowest;
        set_mobile_position(camera, position);
    }
}

}  // namespace

t_vector3 get_cockpit_head_offset(const t_matrix& car_attitude, const t_vector3& head_point)
{
    t_vector3 offset;
    inverse_rotate_vector(offset, car_attitude, head_point);
    offset.y += HEAD_REST_DROP;
    return {std::clamp(offset.x, -HEAD_OFFSET_LIMIT.x, HEAD_OFFSET_LIMIT.x),
            std::clamp(offset.y, -HEAD_OFFSET_LIMIT.y, HEAD_OFFSET_LIMIT.y),
            std::clamp(offset.z, -HEAD_OFFSET_LIMIT.z, HEAD_OFFSET_LIMIT.z)};
}

void place_camera_at_offset(t_entity* camera, float x, float y, float z, float heading, float pitch,
                            float roll)
{
    t_entity* viewed = get_camera_viewed_entity(camera);
    if (viewed == nullptr) {
        return;
    }
    const t_matrix& base = get_mobile_record(viewed).attitude;
    t_matrix turn;
    matrix_from_angles(turn, heading * RADIANS_PER_DEGREE, pitch * RADIANS_PER_DEGREE,
                       roll * RADIANS_PER_DEGREE);
    t_matrix& attitude = get_mobile_record(camera).attitude;
    multiply_rotation_matrices(attitude, turn, base);
    t_vector3 position = get_mobile_position(viewed);
    t_vector3 side = get_matrix_row(base, ATTITUDE_ROW_SIDE);
    t_vector3 up = get_matrix_row(base, ATTITUDE_ROW_UP);
    t_vector3 forward = get_matrix_row(base, ATTITUDE_ROW_FORWARD);
    set_matrix_row(attitude, ATTITUDE_ROW_POSITION,
                   {position.x + x * side.x + y * up.x + z * forward.x,
                    position.y + x * side.y + y * up.y + z * forward.y,
                    position.z + x * side.z + y * up.z + z * forward.z});
    matrix_element(attitude, ATTITUDE_ROW_POSITION, 3) = 1.0f;
}

void update_camera(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    bool free_camera = camera == get_free_camera();
    if (free_camera) {
        record.mobile.sub_type = CAMERA_SUB_TYPE_FREE_ROAMING;
    } else if (get_human_player_count() > 1 && record.mobile.sub_type == CAMERA_SUB_TYPE_COCKPIT) {
        record.mobile.sub_type = CAMERA_SUB_TYPE_COCKPIT_CENTRE;
    }
    apply_camera_fov_angle(camera);
    int32_t sub_type = record.mobile.sub_type;
    switch (sub_type) {
    case CAMERA_SUB_TYPE_CHASE:
        if (!free_camera) {
            set_camera_fov_angle(camera, record.chase.fov);
            update_chase_camera(camera);
            aim_chase_camera(camera);
        }
        break;
    case CAMERA_SUB_TYPE_COCKPIT:
    case CAMERA_SUB_TYPE_COCKPIT_CENTRE:
        if (!free_camera) {
            update_cockpit_camera(camera);
        }
        break;
    case CAMERA_SUB_TYPE_FREE_ROAMING:
        update_free_roaming_camera(camera);
        break;
    case CAMERA_SUB_TYPE_REAR_VIEW_MIRROR:
        if (!free_camera) {
            place_at(camera, MIRROR_PLACEMENT);
        }
        break;
    case CAMERA_SUB_TYPE_SKY:
        place_at(camera, SKY_PLACEMENT);
        break;
    case CAMERA_SUB_TYPE_TV:
        if (!free_camera) {
            attach_tv_camera(camera);
            update_scene_camera_view(camera);
        }
        break;
    case CAMERA_SUB_TYPE_UI_TRACK_VIEW:
        update_scene_camera_view(camera);
        break;
    case CAMERA_SUB_TYPE_UI_PIT_VIEW:
        break;
    default:
        if (!is_car_relative(sub_type)) {
            fatal_error("CA_UPDT: unknown camera mode %d", sub_type);
        }
        if (!free_camera) {
            update_scene_camera_view(camera);
        }
        break;
    }
    if (record.mobile.sub_type != CAMERA_SUB_TYPE_FREE_ROAMING) {
        keep_above_ground(camera);
    }
}

void activate_camera(t_entity* camera)
{
    if (camera == get_free_camera() || in_game_events_active() == 0) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    apply_player_count_camera_settings(camera);
    switch (record.mobile.sub_type) {
    case CAMERA_SUB_TYPE_CHASE:
        if (t_entity* car = get_camera_viewed_entity(camera)) {
            t_vector3 chase_point;
            update_chase_distance(camera, car, chase_point);
            set_mobile_position(camera, chase_point);
            aim_chase_camera(camera);
        }
        break;
    case CAMERA_SUB_TYPE_COCKPIT:
    case CAMERA_SUB_TYPE_COCKPIT_CENTRE:
        update_cockpit_camera(camera);
        break;
    case CAMERA_SUB_TYPE_TV:
        record.animation_timer = 0.0f;
        attach_tv_camera(camera);
        update_scene_camera_view(camera);
        update_fixed_scene_camera(camera);
        break;
    default:
        break;
    }
    if (is_car_relative(record.mobile.sub_type)) {
        record.flags |= CAMERA_FLAG_CAR_RELATIVE;
    } else {
        record.flags &= static_cast<uint8_t>(~CAMERA_FLAG_CAR_RELATIVE);
    }
}
