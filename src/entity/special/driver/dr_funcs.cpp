#include "entity/special/driver/dr_funcs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/driver/dr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "platform/log.h"

namespace {

constexpr float ATTACK_BASE = 1.0f;
constexpr float ATTACK_BASE_LOWER_CATEGORY = 10.0f;  // the own category number is below the other's
constexpr float ATTACK_SLOW_CAR_SPEED = 15.0f;       // m/s; a slower car ahead is always passed
constexpr float SPACING_LIMIT = 4.0f;                // m
constexpr float CORNER_RADIUS_MIN = 50.0f;           // m
constexpr float CORNER_RADIUS_MAX = 400.0f;          // m
constexpr int32_t BEHAVIOUR_TYPE_FOLLOWING = 2;
constexpr int32_t BEHAVIOUR_TYPE_DECIDED = 3;
constexpr float DECIDE_THRESHOLD = 0.5f;
constexpr float STRONG_RELATIONSHIP = 0.2f;

t_driver_entity_record& driver_record(t_entity* driver)
{
    return *get_entity_record<t_driver_entity_record>(driver);
}

float* driver_float_field(t_entity* driver, t_float_type id)
{
    t_driver_entity_record& record = driver_record(driver);
    switch (id) {
    case FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION:
        return &record.emotions[EMOTION_AGGRESSION];
    case FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE:
        return &record.emotions[EMOTION_CONFIDENCE];
    case FLOAT_TYPE_DRIVER_EMOTION_DECIDE:
        return &record.emotions[EMOTION_DECIDE];
    case FLOAT_TYPE_DRIVER_EMOTION_FORGIVE:
        return &record.emotions[EMOTION_FORGIVE];
    case FLOAT_TYPE_DRIVER_RACE_ABILITY_COMPOSURE:
        return &record.race_abilities[RACE_ABILITY_COMPOSURE];
    case FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION:
        return &record.race_abilities[RACE_ABILITY_CONSTITUTION];
    case FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT:
        return &record.race_abilities[RACE_ABILITY_JUDGEMENT];
    case FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE:
        return &record.race_abilities[RACE_ABILITY_PATIENCE];
    case FLOAT_TYPE_DRIVER_SCORE:
        return &record.score;
    default:
        invalid_float_type(driver, id);
    }
}

float get_driver_float(t_entity* driver, t_float_type id)
{
    return *driver_float_field(driver, id);
}
void set_driver_float(t_entity* driver, t_float_type id, float value)
{
    *driver_float_field(driver, id) = value;
}

int32_t* driver_int_field(t_entity* driver, t_int_type id)
{
    switch (id) {
    case INT_TYPE_ID:
        return &driver_record(driver).id;
    case INT_TYPE_ENTITY_PLAYER_TYPE:
        return &driver_record(driver).player_type;
    default:
        invalid_int_type(driver, id);
    }
}
int32_t get_driver_int(t_entity* driver, t_int_type id)
{
    return *driver_int_field(driver, id);
}
void set_driver_int(t_entity* driver, t_int_type id, int32_t value)
{
    *driver_int_field(driver, id) = value;
}

void set_driver_player_type(t_entity* driver, t_int_type, int32_t value)
{
    driver_record(driver).player_type = value;
}

t_entity_links& driver_links(t_entity* driver, t_list_type list_type)
{
    switch (list_type) {
    case LIST_TYPE_DRIVER:
        return driver_record(driver).car;
    case LIST_TYPE_UPDATE:
        return driver_record(driver).update;
    default:
        invalid_list_type(driver, list_type);
    }
}
t_entity* get_driver_parent(t_entity* driver, t_list_type list_type)
{
    return driver_links(driver, list_type).parent;
}
void set_driver_parent(t_entity* driver, t_list_type list_type, t_entity* link)
{
    driver_links(driver, list_type).parent = link;
}
t_entity* get_driver_successor(t_entity* driver, t_list_type list_type)
{
    return driver_links(driver, list_type).successor;
}
void set_driver_successor(t_entity* driver, t_list_type list_type, t_entity* link)
{
    driver_links(driver, list_type).successor = link;
}
t_entity* get_driver_predecessor(t_entity* driver, t_list_type list_type)
{
    return driver_links(driver, list_type).predecessor;
}
void set_driver_predecessor(t_entity* driver, t_list_type list_type, t_entity* link)
{
    driver_links(driver, list_type).predecessor = link;
}

t_entity* create_driver(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* driver = alloc_entity(type);
    if (driver == nullptr) {
        return nullptr;
    }
    driver_record(driver).alive = 1;
    apply_entity_attributes(driver, attributes);
    entity_list_insert(driver, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    link_entity_to_stored_parent(driver, LIST_TYPE_DRIVER);
    return driver;
}

void kill_driver(t_entity* driver)
{
    driver_record(driver).alive = 0;
}

void destroy_driver(t_entity* driver)
{
    driver_record(driver).alive = 0;
    entity_list_remove(driver, LIST_TYPE_DRIVER);
    entity_list_remove(driver, LIST_TYPE_UPDATE);
    free_entity(driver);
}

bool valid_driver_index(int32_t index)
{
    return index >= 0 && index < DRIVER_COUNT;
}

// The driver index of a car: its driver's id, else the car's own attribute.
int32_t car_driver_index(t_entity* car)
{
    if (car == nullptr) {
        return -1;
    }
    t_entity* driver = get_car_driver(car);
    return driver != nullptr ? get_entity_int(driver, INT_TYPE_ID)
                             : get_entity_int(car, INT_TYPE_DRIVER_INDEX);
}

float car_driver_ability(t_entity* car, t_driver_ability ability)
{
    const t_driver_record* record = find_driver_record(car_driver_index(car));
    return record != nullptr ? record->abilities[static_cast<std::size_t>(ability)] : 0.0f;
}

float car_driver_emotion(t_entity* car, int32_t emotion)
{
    t_entity* driver = car != nullptr ? get_car_driver(car) : nullptr;
    return driver != nullptr ? get_driver_emotion(driver, emotion) : 0.0f;
}

int32_t car_category(t_entity* car)
{
    return get_driver_category(find_driver_record(car_driver_index(car)));
}

// The signed corner radius at the car's current track node; 0 without track data.
float corner_radius_at_car(t_entity* car)
{
    const t_track_data* track = get_session_track_data();
    if (track == nullptr || track->node_count <= 0 || track->corner_radii == nullptr) {
        return 0.0f;
    }
    int32_t node = get_entity_int(car, INT_TYPE_CURRENT_VERTEX) % track->node_count;
    if (node < 0) {
        node += track->node_count;
    }
    return track->corner_radii[node];
}

}  // namespace

void register_driver_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_DRIVER, sizeof(t_driver_entity_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_DRIVER);
    ops.create = create_driver;
    ops.kill = kill_driver;
    ops.destroy = destroy_driver;
    ops.destroy_family = destroy_driver;
    ops.update = empty_entity_operation;
    // The computer drivers read the emotions many times a frame: the mapping, applied to a record
    // made for the purpose, names each field's place for the direct reads and writes.
    const auto probe = std::make_unique<t_driver_entity_record>();
    t_entity probe_driver{ENTITY_TYPE_DRIVER, probe.get(), nullptr, nullptr};
    for (t_float_type id :
         {FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE,
          FLOAT_TYPE_DRIVER_EMOTION_DECIDE, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE,
          FLOAT_TYPE_DRIVER_RACE_ABILITY_COMPOSURE, FLOAT_TYPE_DRIVER_RACE_ABILITY_CONSTITUTION,
          FLOAT_TYPE_DRIVER_RACE_ABILITY_JUDGEMENT, FLOAT_TYPE_DRIVER_RACE_ABILITY_PATIENCE,
          FLOAT_TYPE_DRIVER_SCORE}) {
        install_float_accessors(ENTITY_TYPE_DRIVER, id,
                                {set_driver_float, get_driver_float, set_driver_float});
        install_float_field(ENTITY_TYPE_DRIVER, id,
                            record_field_offset(probe.get(), driver_float_field(&probe_driver, id)),
                            FIELD_ACCESS_GET_AND_SET);
    }
    for (t_int_type id : {INT_TYPE_ID, INT_TYPE_ENTITY_PLAYER_TYPE}) {
        install_int_accessors(ENTITY_TYPE_DRIVER, id, {set_driver_int, set_driver_int, get_driver_int});
    }
    // The car creates its driver with the player type as the sub-type.
    install_int_accessors(ENTITY_TYPE_DRIVER, INT_TYPE_ENTITY_SUB_TYPE,
                          {set_driver_player_type, nullptr, nullptr});
    for (t_list_type list_type : {LIST_TYPE_DRIVER, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_DRIVER, list_type,
                               {nullptr, nullptr, get_driver_parent, set_driver_parent, get_driver_successor,
                                set_driver_successor, get_driver_predecessor, set_driver_predecessor});
    }
}

t_driver_record* find_driver_record(int32_t index)
{
    return valid_driver_index(index) ? get_driver(index) : nullptr;
}

t_entity* get_car_driver(t_entity* car)
{
    return get_entity_first(car, LIST_TYPE_DRIVER);
}

t_driver_record* get_driver_entity_record(t_entity* driver)
{
    return find_driver_record(driver_record(driver).id);
}

void init_driver_from_database(t_entity* driver)
{
    t_driver_entity_record& record = driver_record(driver);
    record.alive = 1;
    const t_driver_record* source = find_driver_record(record.id);
    if (source == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < record.emotions.size(); ++i) {
        record.emotions[i] = source->emotions[i];
    }
    record.relationships = source->relationships;
    record.race_abilities[RACE_ABILITY_COMPOSURE] = source->abilities[ABILITY_COMPOSURE];
    record.race_abilities[RACE_ABILITY_JUDGEMENT] = source->abilities[ABILITY_JUDGEMENT];
    record.race_abilities[RACE_ABILITY_PATIENCE] = source->abilities[ABILITY_PATIENCE];
    record.race_abilities[RACE_ABILITY_CONSTITUTION] = 1.0f;
}

void adjust_driver_emotion(t_entity* driver, int32_t emotion, float delta)
{
    if (emotion < 0 || emotion >= DRIVER_EMOTION_COUNT) {
        return;
    }
    float& value = driver_record(driver).emotions[static_cast<std::size_t>(emotion)];
    value = std::clamp(value + delta, -1.0f, 1.0f);
}

void adjust_driver_relationship(t_entity* driver, int32_t other_index, int32_t value, float delta)
{
    if (!valid_driver_index(other_index) || value < RELATIONSHIP_RIVALRY || value > RELATIONSHIP_ATTACK) {
        return;
    }
    float& v = driver_record(driver)
                   .relationships[static_cast<std::size_t>(other_index)][static_cast<std::size_t>(value)];
    if (std::fabs(v + delta) > std::fabs(v)) {
        delta = (1.0f - std::fabs(v)) * 0.5f * delta;
    }
    v = std::clamp(v + delta, -1.0f, 1.0f);
}

void adjust_driver_race_ability(t_entity* driver, int32_t ability, float delta)
{
    if (ability < 0 || ability >= RACE_ABILITY_COUNT) {
        return;
    }
    float& value = driver_record(driver).race_abilities[static_cast<std::size_t>(ability)];
    value = std::clamp(value + delta, 0.0f, 1.0f);
}

float get_driver_emotion(t_entity* driver, int32_t emotion)
{
    if (emotion < 0 || emotion >= DRIVER_EMOTION_COUNT) {
        return 0.0f;
    }
    return driver_record(driver).emotions[static_cast<std::size_t>(emotion)];
}

float get_driver_relationship(t_entity* driver, int32_t other_index, int32_t value)
{
    if (!valid_driver_index(other_index) || value < RELATIONSHIP_RIVALRY || value > RELATIONSHIP_ATTACK) {
        return 0.0f;
    }
    return driver_record(driver)
        .relationships[static_cast<std::size_t>(other_index)][static_cast<std::size_t>(value)];
}

float get_driver_race_ability(t_entity* driver, int32_t ability)
{
    if (ability < 0 || ability >= RACE_ABILITY_COUNT) {
        return 0.0f;
    }
    return driver_record(driver).race_abilities[static_cast<std::size_t>(ability)];
}

float get_driver_overall_rating(const t_driver_record* driver)
{
    float sum = 0.0f;
    for (float ability : driver->abilities) {
        sum += ability;
    }
    for (float value : driver->track_values) {
        sum += value;
    }
    return sum / static_cast<float>(DRIVER_ABILITY_COUNT + DRIVER_TRACK_COUNT);
}

float compute_driver_aggression_bias(t_entity* car)
{
    const float b =
        car_driver_ability(car, ABILITY_CAR_KNOWLEDGE) + car_driver_ability(car, ABILITY_RECOVERY) - 1.0f;
    const float sign = b > 0.0f ? 1.0f : (b < 0.0f ? -1.0f : 0.0f);
    const float biased = (1.0f - std::fabs(b)) * sign * car_driver_emotion(car, EMOTION_AGGRESSION) + b;
    return std::clamp(biased, -1.0f, 1.0f);
}

float compute_driver_recovery(t_entity* car)
{
    return (car_driver_ability(car, ABILITY_CAR_KNOWLEDGE) + car_driver_ability(car, ABILITY_RECOVERY)) *
               0.4f +
           0.2f;
}

float compute_driver_attack_value(t_entity* car, t_entity* other, float& spacing_out)
{
    t_entity* driver = get_car_driver(car);
    const int32_t other_index = car_driver_index(other);
    const float rivalry =
        driver != nullptr ? get_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY) : 0.0f;
    const float attack =
        driver != nullptr ? get_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK) : 0.0f;
    const float judgement =
        driver != nullptr ? get_driver_race_ability(driver, RACE_ABILITY_JUDGEMENT) : 0.0f;

    const int32_t own_category = car_category(car);
    const int32_t other_category = car_category(other);
    const bool lower_category = own_category >= 0 && other_category >= 0 && own_category < other_category;
    float a = (lower_category ? ATTACK_BASE_LOWER_CATEGORY : ATTACK_BASE) + rivalry * 0.5f +
              car_driver_emotion(car, EMOTION_AGGRESSION) * 0.5f +
              car_driver_emotion(car, EMOTION_CONFIDENCE) * 0.5f +
              car_driver_emotion(car, EMOTION_DECIDE) * 0.4f;
    float spacing = 0.5f + (1.5f - judgement) * 0.5f + std::max(attack, 0.0f);
    if (get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) == BEHAVIOUR_TYPE_FOLLOWING) {
        spacing += 0.2f;
    }
    if (get_entity_int(car, INT_TYPE_CURRENT_GAP) != 0) {
        const float signed_radius = corner_radius_at_car(car);
        const float radius = std::clamp(std::fabs(signed_radius), CORNER_RADIUS_MIN, CORNER_RADIUS_MAX);
        const float f = (CORNER_RADIUS_MAX - radius) * 0.0025f;
        const float side = signed_radius < 0.0f ? -1.0f : 1.0f;
        spacing += side * f;
        a += f * 0.5f;
    }
    if (get_entity_float(other, FLOAT_TYPE_SPEED) < ATTACK_SLOW_CAR_SPEED) {
        a = 1.0f;
    }
    spacing_out = std::clamp(spacing, 0.0f, SPACING_LIMIT);
    return a;
}

float compute_driver_yield_value(t_entity* car, t_entity* other)
{
    t_entity* driver = get_car_driver(car);
    if (driver == nullptr) {
        return 0.0f;
    }
    const int32_t laps_left = get_car_laps_remaining(car);
    const float l = static_cast<float>(laps_left + 1);
    float r = get_driver_relationship(driver, car_driver_index(other), RELATIONSHIP_RIVALRY) * 0.5f;
    if (r < 0.0f && laps_left > 1) {
        r = 0.0f;
    }
    const float a = std::clamp(get_driver_emotion(driver, EMOTION_AGGRESSION) * 0.5f, 0.0f, 0.2f);
    const float g = std::clamp(-get_driver_emotion(driver, EMOTION_FORGIVE) * 0.5f, 0.0f, 0.2f);
    const float s = r + a + g;
    const bool same_lap =
        get_entity_int(car, INT_TYPE_LAP_NUMBER) == get_entity_int(other, INT_TYPE_LAP_NUMBER);
    const bool same_category = car_category(car) == car_category(other);
    const float y = same_lap && same_category ? (2.0f - std::min(l, 2.0f)) * 0.5f * 0.2f + s : s * 0.2f;
    return std::clamp(y, 0.0f, 1.0f);
}

float get_driver_decide_value(t_entity* car, t_entity* other)
{
    t_entity* driver = get_car_driver(car);
    if (driver == nullptr) {
        return 0.0f;
    }
    float d = car_driver_emotion(other, EMOTION_AGGRESSION) - get_driver_emotion(driver, EMOTION_AGGRESSION) +
              std::max(get_driver_relationship(driver, car_driver_index(other), RELATIONSHIP_ATTACK), 0.0f);
    if (get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) == BEHAVIOUR_TYPE_DECIDED) {
        d += 10.0f;
    }
    d = std::clamp(d, 0.0f, 1.0f);
    return d < DECIDE_THRESHOLD ? 0.0f : d;
}

bool has_driver_grudge(const t_driver_record* driver, int32_t other_index)
{
    if (driver == nullptr || !valid_driver_index(other_index)) {
        return false;
    }
    const auto& pair = driver->relationships[static_cast<std::size_t>(other_index)];
    return std::fabs(pair[0]) + std::fabs(pair[1]) > STRONG_RELATIONSHIP;
}

bool has_driver_strong_relationship(int32_t other_index, t_entity* driver, float& sum_out)
{
    sum_out = get_driver_relationship(driver, other_index, RELATIONSHIP_RIVALRY) +
              get_driver_relationship(driver, other_index, RELATIONSHIP_ATTACK);
    return sum_out > STRONG_RELATIONSHIP;
}

void update_driver_relationship(t_entity* driver)
{
    if (get_game_type() != GAME_TYPE_CHAMPIONSHIP) {
        fatal_error(
            "DR_FUNCS: update_driver_relationship (): you shouldn't call this from wherever you have!");
    }
    t_driver_record* record = get_driver_entity_record(driver);
    if (record != nullptr) {
        record->relationships = driver_record(driver).relationships;
    }
}
