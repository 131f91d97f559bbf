#include "entity/mobile/camera/ca_chase.h"

#include <array>
#include <cmath>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "platform/files/file_tag.h"
#include "platform/memory.h"

namespace {

// The file's tags: the category, then the fourteen floats of a set in set order.
constexpr int32_t CHASE_TAG_CATEGORY = 0;
constexpr std::array<const char*, 15> chase_tag_names = {
    "CHASE_CAMERA_CATEGORY",
    "CHASE_CAMERA_INIT_DISTANCE",
    "CHASE_CAMERA_DISTANCE_MAX",
    "CHASE_CAMERA_DISTANCE_MIN",
    "CHASE_CAMERA_INIT_HEIGHT",
    "CHASE_CAMERA_HEIGHT_MAX",
    "CHASE_CAMERA_HEIGHT_MIN",
    "CHASE_CAMERA_FOCUS_OFFSET_HEIGHT",
    "CHASE_CAMERA_FOCUS_OFFSET_DEPTH",
    "CHASE_CAMERA_BASIC_SPEED",
    "CHASE_CAMERA_ADDITIONAL_SPEED",
    "CHASE_CAMERA_INIT_FOV",
    "CHASE_CAMERA_FOV_MAX",
    "CHASE_CAMERA_FOV_MIN",
    "CHASE_CAMERA_SPEED",
};

constexpr std::array<float t_chase_parameters::*, 14> chase_fields = {
    &t_chase_parameters::init_distance,
    &t_chase_parameters::distance_max,
    &t_chase_parameters::distance_min,
    &t_chase_parameters::init_height,
    &t_chase_parameters::height_max,
    &t_chase_parameters::height_min,
    &t_chase_parameters::focus_offset_height,
    &t_chase_parameters::focus_offset_depth,
    &t_chase_parameters::basic_speed,
    &t_chase_parameters::additional_speed,
    &t_chase_parameters::init_fov,
    &t_chase_parameters::fov_max,
    &t_chase_parameters::fov_min,
    &t_chase_parameters::speed,
};

constexpr int32_t DEFAULT_CHASE_SET = 1;

void skip_unknown_value(t_memory_file* file, int32_t tag)
{
    if (tag == FILE_TAG_UNKNOWN_ALPHA || tag == FILE_TAG_UNKNOWN_NUMBER) {
        char word[FILE_TAG_WORD_LENGTH];
        file_tag_get_next_word(file, word, sizeof word);
    }
}

t_vector3 add_scaled(const t_vector3& a, const t_vector3& b, float scale)
{
    return {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}

}  // namespace

void read_camera_positions(t_entity* camera)
{
    if (camera == nullptr || camera->data == nullptr) {
        return;
    }
    t_memory_file* file = open_memory_file(CHASE_CAMERA_FILE);
    if (file == nullptr) {
        return;
    }
    auto& sets = camera_record(camera).chase_sets;
    int32_t current = 0;
    for (;;) {
        int32_t tag =
            file_tag_get_next_tag(file, chase_tag_names.data(), static_cast<int32_t>(chase_tag_names.size()));
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == CHASE_TAG_CATEGORY) {
            current = file_tag_get_next_int(file);
        } else if (tag > CHASE_TAG_CATEGORY) {
            float value = file_tag_get_next_float(file);
            // Values of a category outside 0 to 2 are read and dropped.
            if (current >= 0 && current < CHASE_PARAMETER_SETS) {
                sets[static_cast<std::size_t>(current)].*chase_fields[static_cast<std::size_t>(tag - 1)] =
                    value;
            }
        } else {
            skip_unknown_value(file, tag);
        }
    }
    close_memory_file(file);
}

int32_t get_chase_car_category(t_entity* car)
{
    if (get_human_player_count() == 0) {
        return -1;
    }
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    if (driver == nullptr) {
        return -1;
    }
    int32_t index = get_entity_int(driver, INT_TYPE_ID);
    if (index < 0 || index >= DRIVER_COUNT) {
        return -1;
    }
    const t_driver_record* record = get_driver(index);
    int32_t challenge = get_challenge_index();
    if (get_game_type() == GAME_TYPE_CHALLENGE && count_challenge_entries(challenge) > 1) {
        return find_challenge_entry(challenge, get_driver_team_id(record)) / TEAMS_PER_CATEGORY;
    }
    return get_driver_category(record);
}

void select_chase_camera_setup(t_entity* camera, int32_t from_initial)
{
    t_camera_record& record = camera_record(camera);
    t_entity* car = get_camera_viewed_entity(camera);
    int32_t set_index = DEFAULT_CHASE_SET;
    if (car != nullptr) {
        int32_t category = get_chase_car_category(car);
        set_index = category == 0 || category == 2 ? category : DEFAULT_CHASE_SET;
    }
    const t_chase_parameters& set = record.chase_sets[static_cast<std::size_t>(set_index)];
    t_chase_working& chase = record.chase;
    chase.init_distance = set.init_distance;
    chase.init_height = set.init_height;
    chase.init_fov = set.init_fov;
    chase.speed = set.speed;
    chase.distance_max = set.distance_max;
    chase.distance_min = set.distance_min;
    chase.height_max = set.height_max;
    chase.height_min = set.height_min;
    chase.fov_max = set.fov_max;
    chase.fov_min = set.fov_min;
    chase.basic_speed = set.basic_speed;
    chase.focus_offset_depth = set.focus_offset_depth;
    chase.focus_offset_height = set.focus_offset_height;
    chase.additional_speed = set.additional_speed;
    if (car == nullptr) {
        return;
    }
    if (from_initial != 0) {
        chase.distance = chase.init_distance;
        chase.height = chase.init_height;
        chase.fov = chase.init_fov;
    } else {
        chase.distance = chase.distance_min;
        chase.height = chase.height_min;
        chase.fov = chase.fov_min;
    }
}

float update_chase_distance(t_entity* camera, t_entity* target, t_vector3& out_position)
{
    t_camera_record& record = camera_record(camera);
    t_chase_working& chase = record.chase;
    t_vector3 position = get_mobile_position(target);
    t_vector3 forward = get_mobile_axis(target, ATTITUDE_ROW_FORWARD);
    t_vector3 up = get_mobile_axis(target, ATTITUDE_ROW_UP);
    // A target without a top speed (none stored yet) chases at the standstill values.
    float top_speed = get_entity_float(target, FLOAT_TYPE_MAX_SPEED);
    float s = top_speed > 0.0f ? get_entity_float(target, FLOAT_TYPE_SPEED) / top_speed : 0.0f;
    float distance_target = chase.distance_min + (chase.distance_max - chase.distance_min) * s;
    float height_target = chase.height_min + (chase.height_max - chase.height_min) * s;
    float fov_target = chase.fov_min + (chase.fov_max - chase.fov_min) * s;
    float rate = get_frame_dt() * chase.speed;
    chase.distance += (distance_target - chase.distance) * rate;
    chase.fov += (fov_target - chase.fov) * rate;
    chase.height += (height_target - chase.height) * rate;
    float d = chase.distance;
    out_position = {position.x - d * forward.x, position.y - d * forward.y + chase.height * up.y,
                    position.z - d * forward.z};
    t_vector3 camera_position = get_mobile_position(camera);
    t_vector3 away = {camera_position.x - position.x, 0.0f, camera_position.z - position.z};
    normalise_vector_safe(away);
    camera_position.x = position.x + d * away.x;
    camera_position.z = position.z + d * away.z;
    set_mobile_position(camera, camera_position);
    return d;
}

void update_chase_camera(t_entity* camera)
{
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        return;
    }
    const t_chase_working& chase = camera_record(camera).chase;
    t_vector3 chase_point;
    float d = update_chase_distance(camera, car, chase_point);
    t_vector3 target = get_mobile_position(car);
    t_vector3 forward = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
    t_vector3 up = get_mobile_axis(car, ATTITUDE_ROW_UP);
    t_vector3 side = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
    t_vector3 p = get_mobile_position(camera);
    t_vector3 u = {p.x - target.x, p.y - target.y, p.z - target.z};
    normalise_vector_safe(u);
    float along = dot_product(u, forward);
    if (along > 0.0f) {
        // The camera has come in front of the car: put it beside it.
        float sign = dot_product(u, side) < 0.0f ? -1.0f : 1.0f;
        p.x = target.x + sign * d * side.x;
        p.z = target.z + sign * d * side.z;
        along = 0.0f;
    }
    t_vector4 velocity;
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    bool forwards = dot_product({velocity.x, velocity.y, velocity.z}, forward) >= 0.0f;
    float rate =
        forwards ? chase.basic_speed + chase.additional_speed * (1.0f + along) : 2.0f * chase.basic_speed;
    float dt = get_frame_dt();
    p.x += rate * (chase_point.x - p.x) * dt;
    p.z += rate * (chase_point.z - p.z) * dt;
    p.y = target.y - d * forward.y + chase.height * up.y;
    set_mobile_position(camera, p);
}

void aim_chase_camera(t_entity* camera)
{
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        return;
    }
    const t_chase_working& chase = camera_record(camera).chase;
    t_vector3 focus = add_scaled(get_mobile_position(car), get_mobile_axis(car, ATTITUDE_ROW_UP),
                                 chase.focus_offset_height);
    focus = add_scaled(focus, get_mobile_axis(car, ATTITUDE_ROW_FORWARD), chase.focus_offset_depth);
    t_vector3 p = get_mobile_position(camera);
    t_vector3 direction = {focus.x - p.x, focus.y - p.y, focus.z - p.z};
    if (normalise_vector_safe(direction) > 0.0f) {
        set_matrix_direction(get_mobile_record(camera).attitude, direction);
    }
}

t_chase_working& get_camera_chase_working(t_entity* camera)
{
    return camera_record(camera).chase;
}

const t_chase_parameters& get_camera_chase_set(t_entity* camera, int32_t category)
{
    return camera_record(camera).chase_sets[static_cast<std::size_t>(category)];
}
