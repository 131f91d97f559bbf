// What race events do to a driver's mood and race abilities. Every handler returns 1, so later
// handlers of the same message still run; none changes anything once the car's race is over.
#include <algorithm>
#include <array>

#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/driver/dr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "platform/log.h"

namespace {

constexpr float ABILITY_STEP_LAP_LIMIT = 5.0f;
constexpr float ABILITY_STEP_INTERVAL = 2.0f;  // seconds between two steps, as the car sends them
constexpr float RECOVERY_TIME = 30.0f;         // seconds
constexpr float PATIENCE_LOSS_RATE = 0.0333f;  // per second
constexpr float UNMARKED_ABILITY_LOSS = 0.5f;  // composure and patience lost per unit of magnitude
constexpr float HELD_UP_SPEED = 5.0f;          // m/s; slower in a collision counts as stuck
// How much a collision shakes a driver, by the collision's strength band.
constexpr std::array<float, 7> collision_magnitudes = {0.0f, 0.02f, 0.04f, 0.06f, 0.1f, 0.3f, 0.5f};

t_driver_entity_record& driver_record(t_entity* driver)
{
    return *get_entity_record<t_driver_entity_record>(driver);
}

bool is_human(t_entity* driver)
{
    return driver_record(driver).player_type != 0;
}

t_entity* driver_car(t_entity* driver)
{
    return get_entity_parent(driver, LIST_TYPE_DRIVER);
}

// A car's race runs until its last lap is done.
bool car_race_running(t_entity* car)
{
    return car != nullptr && get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != 0;
}

int32_t driver_index_of_car(t_entity* car)
{
    if (car == nullptr) {
        return -1;
    }
    t_entity* driver = get_car_driver(car);
    return driver != nullptr ? get_entity_int(driver, INT_TYPE_ID)
                             : get_entity_int(car, INT_TYPE_DRIVER_INDEX);
}

int32_t category_of_driver_index(int32_t index)
{
    return get_driver_category(find_driver_record(index));
}

// The own category number above the other's, never below 0.
float category_difference(t_entity* driver, t_entity* other_car)
{
    const int32_t own = category_of_driver_index(driver_record(driver).id);
    const int32_t other = category_of_driver_index(driver_index_of_car(other_car));
    if (own < 0 || other < 0) {
        return 0.0f;
    }
    return static_cast<float>(std::max(own - other, 0));
}

void tell_race_engineer(t_entity_message message, t_entity* car)
{
    t_entity* race = get_race_entity();
    t_entity* engineer = race != nullptr ? get_entity_first(race, LIST_TYPE_RACE_ENGINEER) : nullptr;
    if (engineer != nullptr) {
        send_entity_message(message, engineer, car);
    }
}

float clamp_unit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The race time, in seconds, over which the mood settles: the category's reference lap over
// the session's laps (at most five).
float settling_time(const t_driver_record& record)
{
    const t_track_data* track = get_session_track_data();
    const int32_t category = get_driver_category(&record);
    const float lap_time = track != nullptr && category >= 0 && category < TRACK_DATA_CATEGORIES
                               ? track->reference_lap_times[category]
                               : 0.0f;
    const float laps = std::min(static_cast<float>(get_race_laps()), ABILITY_STEP_LAP_LIMIT);
    return lap_time * laps;
}

// Message 96: the car's update sends it every two seconds of the race.
int32_t handle_ability_step(t_entity_message, t_entity* driver, const t_message_value&, t_message_arguments&)
{
    if (!car_race_running(driver_car(driver))) {
        return 1;
    }
    const t_driver_record* record = get_driver_entity_record(driver);
    if (record == nullptr) {
        return 1;
    }
    t_driver_entity_record& entity = driver_record(driver);
    const float duration = settling_time(*record);
    const float drain = (1.0f / std::max(duration, 1.0f)) * ABILITY_STEP_INTERVAL *
                        std::clamp(1.0f - record->abilities[ABILITY_CONSTITUTION], 0.1f, 1.0f);
    float& constitution = entity.race_abilities[RACE_ABILITY_CONSTITUTION];
    constitution = clamp_unit(constitution - drain);
    entity.race_abilities[RACE_ABILITY_JUDGEMENT] =
        clamp_unit(record->abilities[ABILITY_JUDGEMENT] * constitution);

    const float database_composure = record->abilities[ABILITY_COMPOSURE];
    float k = (duration - RECOVERY_TIME) * (1.0f - database_composure) + RECOVERY_TIME;
    k = std::max(k, 1.0f);
    if (entity.race_abilities[RACE_ABILITY_COMPOSURE] < database_composure) {
        k *= 0.5f;
    }
    float& composure = entity.race_abilities[RACE_ABILITY_COMPOSURE];
    composure = clamp_unit(composure + (database_composure - composure) / k);
    float& patience = entity.race_abilities[RACE_ABILITY_PATIENCE];
    patience = clamp_unit(patience + (record->abilities[ABILITY_PATIENCE] - patience) / k);

    for (std::size_t i = 0; i < entity.emotions.size(); ++i) {
        const float target = record->emotions[i];
        const float emotion_k = entity.emotions[i] < target ? k * 0.5f : k;
        entity.emotions[i] =
            std::clamp(entity.emotions[i] + (target - entity.emotions[i]) / emotion_k, -1.0f, 1.0f);
    }
    return 1;
}

// A slow computer car that keeps hitting something counts toward reversing out of it.
void note_car_held_up(t_entity* car)
{
    const int32_t state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    const auto update = get_car_links().update_reverse_timer;
    if (update != nullptr && state >= CAR_RACE_STATE_IN_LAP && state <= CAR_RACE_STATE_RACING &&
        get_entity_float(car, FLOAT_TYPE_SPEED) < HELD_UP_SPEED &&
        get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) != BEHAVIOUR_TYPE_REVERSING) {
        update(car, 1);
    }
}

// Message 9: a collision, reported by the car to both drivers involved. Further arguments: the
// other entity (null for a wall), the kind, the blame (0, 1, or 2 in the worst kind), the
// severity band (0 to 6) and the strength band.
int32_t handle_collision(t_entity_message message, t_entity* driver, const t_message_value& first,
                         t_message_arguments& further)
{
    t_entity* car = message_entity(message, first);
    t_entity* other = next_message_entity(further);
    next_message_int(further);  // kind
    const int32_t blame = next_message_int(further);
    const int32_t severity = next_message_int(further);
    if (!car_race_running(car)) {
        return 1;
    }
    note_car_held_up(car);
    if (severity < 0 || severity >= static_cast<int32_t>(collision_magnitudes.size())) {
        return 1;
    }
    const float m = collision_magnitudes[static_cast<std::size_t>(severity)];
    const int32_t other_index = other != nullptr ? driver_index_of_car(other) : -1;
    const int32_t own_category = category_of_driver_index(driver_record(driver).id);
    const float s =
        other != nullptr && own_category >= 0 && own_category == category_of_driver_index(other_index) ? 1.0f
                                                                                                       : 0.0f;
    const t_driver_record* record = get_driver_entity_record(driver);
    const float judgement = record != nullptr ? record->abilities[ABILITY_JUDGEMENT] : 0.0f;
    const bool other_following = other != nullptr && get_entity_int(other, INT_TYPE_BEHAVIOUR_TYPE) == 2;
    const bool mild_relationship =
        get_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY) <= 0.28f &&
        get_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK) <= 0.28f;
    const bool marked = blame == 2 || (blame == 1 && get_driver_emotion(driver, EMOTION_AGGRESSION) <= 0.8f &&
                                       !other_following && (judgement > 0.3f || mild_relationship));
    if (is_human(driver)) {
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY, s * m);
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK, s * m);
        tell_race_engineer(ENTITY_MESSAGE_DRIVER_COLLIDED, car);
        return 1;
    }
    if (marked) {
        adjust_driver_emotion(driver, EMOTION_AGGRESSION, -m);
        adjust_driver_emotion(driver, EMOTION_CONFIDENCE, -m);
        adjust_driver_emotion(driver, EMOTION_FORGIVE, m);
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY, -s * m * 0.5f);
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK, -s * m * 0.5f);
    } else {
        adjust_driver_emotion(driver, EMOTION_AGGRESSION, m);
        adjust_driver_emotion(driver, EMOTION_FORGIVE, -m);
        adjust_driver_race_ability(driver, RACE_ABILITY_COMPOSURE, -m * UNMARKED_ABILITY_LOSS);
        adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -m * UNMARKED_ABILITY_LOSS);
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY, s * m);
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK, s * m);
    }
    return 1;
}

// Message 8: held up by the other car, which the let-by reaction rates with a value.
int32_t handle_let_by(t_entity_message message, t_entity* driver, const t_message_value& first,
                      t_message_arguments& further)
{
    t_entity* other = message_entity(message, first);
    const float v = static_cast<float>(next_message_real(further));
    t_entity* car = driver_car(driver);
    if (!car_race_running(car)) {
        return 1;
    }
    const float dt = get_frame_dt();
    const int32_t laps = get_race_laps();
    const float completed = laps > 0
                                ? clamp_unit(static_cast<float>(get_entity_int(car, INT_TYPE_LAP_NUMBER)) /
                                             static_cast<float>(laps))
                                : 0.0f;
    const int32_t other_index = driver_index_of_car(other);
    const float patience = get_driver_race_ability(driver, RACE_ABILITY_PATIENCE);
    const float p =
        clamp_unit((1.0f - patience) * 0.2f + category_difference(driver, other) * 0.2f + completed * 0.2f +
                   std::max(get_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY), 0.0f));
    if (p > patience || is_human(driver)) {
        const float step = p * 0.2f * dt;
        adjust_driver_emotion(driver, EMOTION_AGGRESSION, step);
        adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -step);
        adjust_driver_emotion(driver, EMOTION_FORGIVE, -step);
    } else {
        adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -PATIENCE_LOSS_RATE * dt);
    }
    if (is_human(driver)) {
        tell_race_engineer(ENTITY_MESSAGE_DRIVER_PROVOKED, car);
    } else if (t_entity* other_driver = other != nullptr ? get_car_driver(other) : nullptr;
               other_driver != nullptr) {
        adjust_driver_emotion(other_driver, EMOTION_CONFIDENCE, v * 0.02f * dt);
    }
    return 1;
}

// Message 10: the car came close to the edge of the road.
int32_t handle_near_track_edge(t_entity_message, t_entity* driver, const t_message_value&,
                               t_message_arguments&)
{
    if (car_race_running(driver_car(driver)) && !is_human(driver)) {
        adjust_driver_emotion(driver, EMOTION_AGGRESSION, -0.15f);
        adjust_driver_emotion(driver, EMOTION_CONFIDENCE, -0.15f);
    }
    return 1;
}

// Message 11: the car slid and was caught; the first argument is the recovery value.
int32_t handle_slide_recovery(t_entity_message message, t_entity* driver, const t_message_value& first,
                              t_message_arguments&)
{
    const float r = static_cast<float>(message_real(message, first));
    t_entity* car = driver_car(driver);
    if (!car_race_running(car) || is_human(driver) ||
        get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE) > 0.0f) {
        return 1;
    }
    const float step = r * -0.1f * get_frame_dt();
    for (int32_t emotion : {EMOTION_AGGRESSION, EMOTION_CONFIDENCE}) {
        if (get_driver_emotion(driver, emotion) + step >= 0.0f) {
            adjust_driver_emotion(driver, emotion, step);
        }
    }
    return 1;
}

float overtake_provocation_base()
{
    switch (get_skill_level()) {
    case SKILL_LEVEL_EASY:
        return 0.2f;
    case SKILL_LEVEL_NORMAL:
        return 0.4f;
    case SKILL_LEVEL_HARD:
    case SKILL_LEVEL_EXTREME:
        return 0.7f;
    default:
        fatal_error("DR_MSGS: Illegal skill level! (%d)", get_skill_level());
    }
}

// Message 12: the other car is overtaking.
int32_t handle_overtake_provoked(t_entity_message message, t_entity* driver, const t_message_value& first,
                                 t_message_arguments&)
{
    t_entity* other = message_entity(message, first);
    if (!car_race_running(driver_car(driver))) {
        return 1;
    }
    const float base = overtake_provocation_base();
    const float dt = get_frame_dt();
    const int32_t other_index = driver_index_of_car(other);
    const float patience = get_driver_race_ability(driver, RACE_ABILITY_PATIENCE);
    float p = 0.0f;
    if (other_index >= 0 && other_index < DRIVER_COUNT && is_driver_in_race(other_index) != 0) {
        p = clamp_unit((1.0f - patience) * 0.2f + category_difference(driver, other) * 0.2f + base +
                       std::max(get_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY), 0.0f));
    }
    if (p > patience) {
        const float f = p * 0.1f * dt;
        if (!is_human(driver)) {
            adjust_driver_emotion(driver, EMOTION_AGGRESSION, f * 0.1f);
            adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -f);
            adjust_driver_emotion(driver, EMOTION_FORGIVE, -f * 0.5f);
        }
        adjust_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY, f);
    } else if (!is_human(driver)) {
        adjust_driver_race_ability(driver, RACE_ABILITY_PATIENCE, -PATIENCE_LOSS_RATE * dt);
    }
    return 1;
}

}  // namespace

void register_driver_messages()
{
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_ABILITY_STEP,
                                    handle_ability_step);
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_CAR_COLLISION,
                                    handle_collision);
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_LET_BY, handle_let_by);
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_NEAR_TRACK_EDGE,
                                    handle_near_track_edge);
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_SLIDE_RECOVERY,
                                    handle_slide_recovery);
    register_entity_message_handler(ENTITY_TYPE_DRIVER, ENTITY_MESSAGE_DRIVER_OVERTAKE_PROVOKED,
                                    handle_overtake_provoked);
}
