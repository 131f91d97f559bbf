#include "entity/mobile/vehicle/car/cr_msgs.h"

#include <algorithm>
#include <array>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "platform/console.h"

namespace {

constexpr float IMPACT_HIGH = 0.8f;
constexpr float IMPACT_LOW = 0.2f;
constexpr float WALL_HIT_IMPACT = 0.6f;
constexpr float WALL_SEVERITY_STEP = 7.0f;
constexpr int32_t WALL_SEVERITY_MAX = 6;
constexpr float REAR_END_FACING = 0.2f;  // below this the car ahead was turned across the other's path

// The strengths that end bands 1 to 5; above the last is band 6.
struct t_collision_thresholds {
    float nudge = 6.0f;
    float lost_place = 12.0f;
    float light_damage = 20.0f;
    float medium_damage = 40.0f;
    float bad_damage = 70.0f;
};
t_collision_thresholds thresholds;

// By the impact values' bands: 0 at or above 0.8, 1 between, 2 at or below 0.2.
constexpr std::array<std::array<int32_t, 3>, 3> car_collision_kinds = {{
    {COLLISION_KIND_HEAD_ON, COLLISION_KIND_HARD_ON_MEDIUM, COLLISION_KIND_HARD_ON_SOFT},
    {COLLISION_KIND_HARD_ON_MEDIUM, COLLISION_KIND_MEDIUM, COLLISION_KIND_GLANCING},
    {COLLISION_KIND_HARD_ON_SOFT, COLLISION_KIND_GLANCING, COLLISION_KIND_LIGHT_TOUCH},
}};

std::size_t impact_band(float value)
{
    if (value >= IMPACT_HIGH) {
        return 0;
    }
    return value > IMPACT_LOW ? 1 : 2;
}

t_vector3 xyz(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

void send_collision_report(t_entity* car, t_entity* other, int32_t kind, int32_t blame, int32_t severity,
                           int32_t band)
{
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    if (driver == nullptr) {
        return;
    }
    send_entity_message(ENTITY_MESSAGE_DRIVER_CAR_COLLISION, driver, car,
                        {other, kind, blame, severity, band});
}

// The car ahead of the two along the track at the car's place.
t_entity* find_car_ahead(t_entity* car, t_entity* other, const t_vector3& to_other)
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || track->node_count <= 0) {
        return car;
    }
    t_vector3 direction;
    get_track_direction_at_distance(*track, get_car_lap_fraction(car),
                                    get_entity_int(car, INT_TYPE_CURRENT_VERTEX), direction);
    return dot_product(to_other, direction) > 0.0f ? other : car;
}

int32_t handle_car_collision(t_entity_message message, t_entity* car, const t_message_value& first,
                             t_message_arguments& further)
{
    t_entity* other = message_entity(message, first);
    const auto a = static_cast<float>(next_message_real(further));
    const auto b = static_cast<float>(next_message_real(further));
    const auto strength = static_cast<float>(next_message_real(further));
    if (other != nullptr && other->type == ENTITY_TYPE_OBSTACLE) {
        return 1;
    }
    set_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, 1.0f);
    if (other == nullptr) {
        const int32_t kind = a < WALL_HIT_IMPACT ? COLLISION_KIND_WALL_SCRAPE : COLLISION_KIND_WALL_HIT;
        send_collision_report(car, nullptr, kind, 1, get_wall_collision_severity(strength), 0);
        return 1;
    }
    set_entity_float(other, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE, 1.0f);

    const t_vector3 car_position = get_mobile_position(car);
    const t_vector3 other_position = get_mobile_position(other);
    const t_vector3 to_other = {other_position.x - car_position.x, other_position.y - car_position.y,
                                other_position.z - car_position.z};
    t_entity* ahead = find_car_ahead(car, other, to_other);
    t_entity* behind = ahead == car ? other : car;
    int32_t kind = get_car_collision_kind(a, b);
    t_entity* to_blame = behind;
    if (kind == COLLISION_KIND_HEAD_ON || kind == COLLISION_KIND_HARD_ON_MEDIUM) {
        t_vector4 ahead_forward;
        get_entity_vector(ahead, VECTOR_TYPE_ZV, ahead_forward);
        if (get_entity_int(ahead, INT_TYPE_ENTITY_PLAYER_TYPE) != 0 &&
            dot_product(xyz(ahead_forward), to_other) < REAR_END_FACING) {
            to_blame = ahead;
        }
    }
    const int32_t band = get_collision_band(strength);
    const int32_t blame_scale = kind == COLLISION_KIND_HEAD_ON ? 2 : 1;
    // The kind given to the first report carries over into the second.
    if (a >= IMPACT_HIGH) {
        kind = COLLISION_KIND_HEAD_ON;
    }
    send_collision_report(car, other, kind, (to_blame == car ? 1 : 0) * blame_scale, band, band);
    if (a <= IMPACT_LOW && b >= IMPACT_HIGH) {
        kind = COLLISION_KIND_HEAD_ON;
    }
    const int32_t other_scale = kind == COLLISION_KIND_HEAD_ON ? 2 : 1;
    send_collision_report(other, car, kind, (to_blame == other ? 1 : 0) * other_scale, band, band);
    return 1;
}

void announce_pit_line(t_entity* car, int32_t text)
{
    const t_car_frame_steps& steps = get_car_frame_steps();
    if (steps.show_race_line == nullptr || get_session_type() != SESSION_TYPE_RACE) {
        return;
    }
    const int32_t index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    if (index < 0 || index >= DRIVER_COUNT) {
        return;
    }
    const t_driver_record* driver = get_driver(index);
    const t_team_record* team = get_driver_team(driver);
    char16_t line[PIT_LINE_CAPACITY];
    format_pit_line(line, get_language_text(text), driver->name, team != nullptr ? team->name : nullptr);
    steps.show_race_line(line, PIT_LINE_SECONDS);
}

int32_t handle_car_race_state_changed(t_entity_message message, t_entity* car, const t_message_value& first,
                                      t_message_arguments&)
{
    const int32_t state = message_int(message, first);
    const t_car_frame_steps& steps = get_car_frame_steps();
    if (t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR)) {
        const auto run = [&](void (*step)(t_entity*)) {
            if (step != nullptr) {
                step(player);
            }
        };
        switch (state) {
        case CAR_RACE_STATE_PIT_SERVICE:
            run(steps.restart_hud_message_timer);
            break;
        case CAR_RACE_STATE_PIT_EXIT:
            run(steps.clear_hud_message_timer);
            break;
        case CAR_RACE_STATE_GARAGE_EXIT:
            run(steps.close_pit_menu);
            break;
        default:
            break;
        }
        return 1;
    }
    if (state == CAR_RACE_STATE_PIT_ENTRY) {
        announce_pit_line(car, TXT_CAR_STATE_HAS_ENTERED_THE_PITS);
    } else if (state == CAR_RACE_STATE_PIT_EXIT) {
        announce_pit_line(car, TXT_CAR_STATE_HAS_LEFT_THE_PITS);
    }
    return 1;
}

void append_text(char16_t (&out)[PIT_LINE_CAPACITY], int32_t& length, const char16_t* text)
{
    for (; text != nullptr && *text != u'\0' && length < PIT_LINE_CAPACITY - 1; ++text) {
        out[length++] = *text;
    }
}

}  // namespace

void register_car_messages()
{
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_COLLISION, handle_car_collision);
    register_entity_message_handler(ENTITY_TYPE_CAR, ENTITY_MESSAGE_CAR_RACE_STATE_CHANGED,
                                    handle_car_race_state_changed);
}

void register_car_collision_console_variables()
{
    constexpr float low = 0.1f;
    constexpr float high = 100.0f;
    register_console_float("ai_console_collision_severity_threshold_nudge", &thresholds.nudge, low, high,
                           nullptr);
    register_console_float("ai_console_collision_severity_threshold_lost_place", &thresholds.lost_place, low,
                           high, nullptr);
    register_console_float("ai_console_collision_severity_threshold_light_damage", &thresholds.light_damage,
                           low, high, nullptr);
    register_console_float("ai_console_collision_severity_threshold_medium_damage", &thresholds.medium_damage,
                           low, high, nullptr);
    register_console_float("ai_console_collision_severity_threshold_bad_damage", &thresholds.bad_damage, low,
                           high, nullptr);
}

int32_t get_collision_band(float strength)
{
    const std::array<float, 5> limits = {thresholds.nudge, thresholds.lost_place, thresholds.light_damage,
                                         thresholds.medium_damage, thresholds.bad_damage};
    int32_t band = 1;
    for (float limit : limits) {
        if (strength <= limit) {
            return band;
        }
        ++band;
    }
    return band;
}

int32_t get_wall_collision_severity(float strength)
{
    float steps = strength / WALL_SEVERITY_STEP;
    if (!(steps >= -1.0f)) {
        steps = -1.0f;  // also a strength that is no number
    }
    return std::clamp(static_cast<int32_t>(std::min(steps, 100.0f)) + 1, 0, WALL_SEVERITY_MAX);
}

int32_t get_car_collision_kind(float a, float b)
{
    return car_collision_kinds[impact_band(a)][impact_band(b)];
}

void format_pit_line(char16_t (&out)[PIT_LINE_CAPACITY], const char16_t* text, const char16_t* driver,
                     const char16_t* team)
{
    int32_t length = 0;
    append_text(out, length, text);
    append_text(out, length, u" ");
    append_text(out, length, driver);
    append_text(out, length, u" (");
    append_text(out, length, team);
    append_text(out, length, u")");
    out[length] = u'\0';
}
