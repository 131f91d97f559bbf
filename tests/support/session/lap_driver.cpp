#include "support/session/lap_driver.h"

#include <algorithm>
#include <cmath>

#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "platform/input/input_events.h"

namespace {

constexpr float CORNER_GRIP = 10.0f;  // m/s^2 the driver trusts the tyres with in a bend
constexpr float BRAKING = 8.0f;       // m/s^2 it brakes with before one
constexpr float SPIN_COSINE = 0.5f;   // the car points more than 60 degrees off its course
constexpr float WIDE_ANGLE = 0.25f;   // radians off the aim at which the driver lifts
constexpr float CRAWL_SPEED = 10.0f;  // m/s below which it accelerates whatever the aim
constexpr float EDGE_MARGIN = 2.5f;   // metres between the line the driver aims at and the road's edge

int32_t key_of(const t_lap_driver& driver, int32_t key)
{
    constexpr int32_t ACTIONS[] = {CONTROLLER_ACTION_STEER_LEFT, CONTROLLER_ACTION_STEER_RIGHT,
                                   CONTROLLER_ACTION_ACCELERATE, CONTROLLER_ACTION_BRAKE};
    return get_keyboard_key_for_action(driver.player, ACTIONS[key]);
}

// As the keyboard reports a key: pressed, then held every frame, then released.
void set_key(t_lap_driver& driver, int32_t key, bool down)
{
    if (down) {
        queue_key_event(key_of(driver, key), driver.held[key] ? STATE_HELD_DOWN : STATE_DOWN);
        queue_key_event(key_of(driver, key), STATE_HELD_DOWN);
    } else if (driver.held[key]) {
        queue_key_event(key_of(driver, key), STATE_UP);
    }
    driver.held[key] = down;
}

float wrap_fraction(float f)
{
    return f - std::floor(f);
}

int32_t node_of(const t_track_data& track, float fraction)
{
    return std::clamp(static_cast<int32_t>(fraction * static_cast<float>(track.node_count)), 0,
                      track.node_count - 1);
}

// The fastest the car may run now to make every bend within the next 300 m.
float speed_limit(const t_track_data& track, float fraction)
{
    float limit = 1000.0f;
    for (float ahead = 0.0f; ahead <= 300.0f; ahead += 5.0f) {
        const float radius = std::fabs(
            track.corner_radii[node_of(track, wrap_fraction(fraction + ahead * track.inverse_lap_length))]);
        if (radius > 0.0f) {
            limit = std::min(limit, std::sqrt(CORNER_GRIP * radius + 2.0f * BRAKING * ahead));
        }
    }
    return limit;
}

}  // namespace

void drive(t_lap_driver& driver)
{
    t_entity* car = get_player_car_entity(get_player_entity_by_id(driver.player));
    const t_track_data* track = get_session_track_data();
    t_entity* race = get_race_entity();
    if (car == nullptr || track == nullptr || track->node_count <= 0 || race == nullptr) {
        return;
    }
    const int32_t lap = static_cast<int32_t>(std::floor(get_car_track_distance(car)));
    if (lap != driver.lap) {
        if (driver.lap >= 1) {
            driver.laps.push_back(game_run_state.game_time - driver.lap_start);
        }
        driver.lap = lap;
        driver.lap_start = game_run_state.game_time;
    }
    const t_vector3 at = get_mobile_position(car);
    t_vector4 z{};
    get_entity_vector(car, VECTOR_TYPE_ZV, z);
    t_vector4 velocity{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, velocity);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const bool spinning = speed > 5.0f && (z.x * velocity.x + z.z * velocity.z) <
                                              SPIN_COSINE * speed * std::sqrt(z.x * z.x + z.z * z.z);
    if (spinning && !driver.spinning) {
        ++driver.spins;
    }
    driver.spinning = spinning;

    const float fraction = get_car_lap_fraction(car);
    const float look = std::clamp(0.6f * speed + 6.0f, 10.0f, 45.0f);
    const float target_fraction = wrap_fraction(fraction + look * track->inverse_lap_length);
    // The racing line, kept far enough inside the edges for the whole car to stay on the road.
    const int32_t target_node = node_of(*track, target_fraction);
    const float line = interpolate_track_value_at_distance(*track, target_fraction, target_node);
    const float room = std::max(0.5f * track->node_widths[target_node] - EDGE_MARGIN, 0.0f);
    t_vector3 target{};
    get_ideal_line_offset_point(*track, target_fraction, target_node, std::clamp(line, -room, room) - line,
                                target);
    const float dx = target.x - at.x;
    const float dz = target.z - at.z;
    // Positive when the target lies to the car's right.
    const float angle = std::atan2(z.z * dx - z.x * dz, z.x * dx + z.z * dz);
    set_key(driver, DRIVE_LEFT, angle < -0.03f);
    set_key(driver, DRIVE_RIGHT, angle > 0.03f);
    const float limit = speed_limit(*track, fraction);
    const bool racing = get_entity_int(race, INT_TYPE_RACE_STATE) >= RACE_STATE_RUNNING;
    // Off the throttle while the car runs wide of its line.
    set_key(driver, DRIVE_ACCELERATE,
            racing && speed < limit && (std::fabs(angle) < WIDE_ANGLE || speed < CRAWL_SPEED));
    set_key(driver, DRIVE_BRAKE, racing && speed > limit + 1.0f);
}

void release_drive_keys(t_lap_driver& driver)
{
    for (int32_t key = 0; key < DRIVE_KEY_COUNT; ++key) {
        set_key(driver, key, false);
    }
}
