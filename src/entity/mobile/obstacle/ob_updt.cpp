// The obstacle's frame: it follows its body while it has one, and a knocked obstacle that no
// player can see is put back in its place.
#include <cmath>

#include "databases/track/track_data.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/obstacle/ob_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_timeaccl.h"
#include "graphics/objects/object_instance.h"

namespace {

// Some player's camera views an entity within OBSTACLE_NEAR_PLAYER of the obstacle, straight or
// along the lap.
bool is_near_a_player(t_entity* obstacle)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return false;
    }
    const t_track_data* track = get_session_track_data();
    const float lap_length = track != nullptr ? track->lap_length : 0.0f;
    const t_obstacle& record = obstacle_record(obstacle);
    const t_vector3 position = get_mobile_position(obstacle);
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        t_entity* camera = get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
        t_entity* viewed = camera != nullptr ? get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) : nullptr;
        if (viewed == nullptr) {
            continue;
        }
        const float d = approximate_distance_xz(get_mobile_position(viewed), position);
        const float interpolant = get_entity_float(viewed, FLOAT_TYPE_INTERPOLANT);
        const float a = (interpolant - std::trunc(interpolant) - record.initial_interpolant) * lap_length;
        if (std::fmin(d, a) < OBSTACLE_NEAR_PLAYER) {
            return true;
        }
    }
    return false;
}

void put_obstacle_back(t_entity* obstacle)
{
    t_obstacle& record = obstacle_record(obstacle);
    record.collided = 0;
    if (record.track_object != nullptr) {
        reset_track_object(*record.track_object);
        set_entity_attitude(obstacle, record.track_object->instance->matrix);
    }
    if (auto* body = static_cast<t_rigid_body*>(record.mobile.physics_object)) {
        release_obstacle_body(body);
        record.mobile.physics_object = nullptr;
    }
}

}  // namespace

void update_obstacle(t_entity* obstacle)
{
    t_obstacle& record = obstacle_record(obstacle);
    if ((record.mobile.flags & MOBILE_FLAG_ALIVE) == 0) {
        return;
    }
    record.update_timer -= get_frame_dt();
    const t_vector3 position = get_mobile_position(obstacle);
    record.mobile.last_position = {position.x, position.y, position.z, record.mobile.last_position.w};
    if (record.mobile.physics_object != nullptr) {
        follow_obstacle_body(obstacle);
        if (record.track_object != nullptr) {
            get_entity_attitude(obstacle, record.track_object->instance->matrix);
            relink_track_object_sector(*record.track_object);
        }
    }
    if (record.update_timer < 0.0f) {
        record.update_timer = OBSTACLE_UPDATE_PERIOD;
        if ((record.collided != 0 || record.mobile.physics_object != nullptr) &&
            !is_near_a_player(obstacle)) {
            put_obstacle_back(obstacle);
        }
    }
    record.visible = 1;
    if (record.instance != nullptr) {
        record.instance->draw_flags |= OBJECT_DRAW_FLAG_DEFAULT;
    }
}
