#include "entity/special/raceeng/re_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_track.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "platform/maths/random.h"

namespace {

constexpr float SPIN_SLIP_ANGLE = 1.3962634f;     // radians, 80 degrees
constexpr float SLIDE_SLIP_ANGLE = 0.244346095f;  // radians, 14 degrees
constexpr float LOCKED_SLIP = 50.0f;              // percent
constexpr float COMPRESSION_SCALE = -10.0f;
constexpr float CORNERING_STEERING = 0.3f;
constexpr uint8_t GROUND_SURFACE = 1;
constexpr int32_t CORNER_POINT_OFFSET = 4;  // the body corner over wheel k is point k + 4
constexpr int32_t MAX_CHANGED_CHECKS = 3;
// A lap this much slower than the best is not reviewed: the driver was not pushing.
constexpr float TOO_SLOW_FACTOR = 1.05f;

constexpr float WING_BALANCE_LIMIT = 5.0f;  // seconds of front slide less three times the back's
constexpr float WING_BACK_WEIGHT = 3.0f;
constexpr float WING_LEVEL_SCALE = 0.1f;
constexpr float WING_LEVEL_MARGIN = 1.1f;
constexpr float WING_REFERENCE_RATE = 0.5f;
constexpr float REVS_TOO_HIGH = 0.95f;
constexpr float REVS_TOO_LOW = 0.85f;
constexpr float SPRING_TOO_SOFT = 1.3f;
constexpr float SPRING_TOO_HARD = 0.7f;
constexpr int32_t FRONT_LOCK_UPS = 3;
constexpr int32_t BACK_LOCK_UPS = 1;
constexpr float ROLL_TOO_SOFT = 1.3f;
constexpr float ROLL_TOO_HARD = 0.3f;
constexpr int32_t BOTTOMING_LIMIT = 2;

enum t_review_message : int32_t {
    RADIO_LAP_BEST = 40,
    RADIO_LAP_RECORD = 42,
    RADIO_ERRORS = 43,
    RADIO_ERRORS_BEST_LAP = 44,
    RADIO_ERRORS_RECORD = 45,
    RADIO_TOO_SLOW = 46,
};

enum t_advice_variant : int32_t { ADVICE_RECORD = 0, ADVICE_BEST_LAP = 1, ADVICE_OTHER = 2 };

// Message by group and variant (record, best lap, other); 0 says nothing.
constexpr int32_t advice_messages[SETUP_GROUP_COUNT][3] = {
    {RADIO_LAP_RECORD, RADIO_LAP_BEST, 0}, {55, 51, 47}, {56, 52, 48}, {58, 54, 49}, {57, 53, 50},
};

constexpr std::array<uint8_t, SETUP_ITEM_COUNT> make_item_groups()
{
    std::array<uint8_t, SETUP_ITEM_COUNT> groups{};
    for (const int32_t item :
         {SETUP_ITEM_FRONT_BRAKE_PAD, SETUP_ITEM_BACK_BRAKE_PAD, SETUP_ITEM_BRAKE_DISTRIBUTION}) {
        groups[static_cast<std::size_t>(item)] = SETUP_GROUP_BRAKES;
    }
    groups[SETUP_ITEM_FINAL_DRIVE] = SETUP_GROUP_GEARS;
    for (const int32_t item :
         {SETUP_ITEM_FRONT_GROUND_CLEARANCE, SETUP_ITEM_BACK_GROUND_CLEARANCE, SETUP_ITEM_FRONT_ANTI_ROLL_BAR,
          SETUP_ITEM_BACK_ANTI_ROLL_BAR, SETUP_ITEM_FRONT_SPRING, SETUP_ITEM_BACK_SPRING,
          SETUP_ITEM_FRONT_SUSPENSION_LENGTH, SETUP_ITEM_BACK_SUSPENSION_LENGTH}) {
        groups[static_cast<std::size_t>(item)] = SETUP_GROUP_SUSPENSION;
    }
    groups[SETUP_ITEM_FRONT_WING] = SETUP_GROUP_WINGS;
    groups[SETUP_ITEM_BACK_WING] = SETUP_GROUP_WINGS;
    return groups;
}

constexpr std::array<uint8_t, SETUP_ITEM_COUNT> item_groups = make_item_groups();

struct t_setup_review_state {
    std::array<t_setup_review, SETUP_REVIEW_PLAYERS> reviews;
    std::array<t_car_setup, SETUP_REVIEW_PLAYERS> reference_setups;
};

// The engineer may change every group but 0 until the player chooses otherwise on the race
// engineer screen; that choice lasts from session to session.
constexpr std::array<uint8_t, SETUP_GROUP_COUNT> DEFAULT_GROUPS = {0, 1, 1, 1, 1};

t_setup_review_state make_initial_state()
{
    t_setup_review_state initial{};
    for (t_setup_review& review : initial.reviews) {
        review.group_enabled = DEFAULT_GROUPS;
    }
    return initial;
}

t_setup_review_state state = make_initial_state();

bool valid_player(int32_t player)
{
    return player >= 0 && player < SETUP_REVIEW_PLAYERS;
}

t_setup_review& review_of(int32_t player)
{
    return state.reviews[static_cast<std::size_t>(valid_player(player) ? player : 0)];
}

t_entity* first_player()
{
    t_entity* race = get_race_entity();
    return race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
}

t_entity* first_player_car()
{
    t_entity* player = first_player();
    return player != nullptr ? get_player_car_entity(player) : nullptr;
}

t_car_setup* car_setup(t_entity* car)
{
    return car != nullptr ? static_cast<t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER)) : nullptr;
}

t_car_setup* stored_team_setup(t_entity* car, int32_t player)
{
    return car != nullptr ? get_team_car_setup(get_entity_int(car, INT_TYPE_TEAM_INDEX), player, 0) : nullptr;
}

// An item's value and range in the car's set-up.
struct t_item_value {
    float value;
    float minimum;
    float maximum;
    float step;
};

t_item_value read_item(const t_car_setup* setup, int32_t item)
{
    t_item_value v{};
    v.value = get_car_setup_value_and_range(item, setup, &v.minimum, &v.maximum, &v.step);
    return v;
}

// The telemetry of one axle pair of wheels.
struct t_axle_wheels {
    const t_physics_wheel* a;
    const t_physics_wheel* b;
};

void gather_axle(t_setup_review& r, int32_t axle, const t_axle_wheels& w, float brake, float h)
{
    const auto side = static_cast<std::size_t>(axle);
    if (brake > 0.0f) {
        const bool locked = w.a->slip >= LOCKED_SLIP || w.b->slip >= LOCKED_SLIP;
        if (locked && r.lock_up_latch[side] == 0) {
            r.lock_up_latch[side] = 1;
            ++r.lock_ups[side];
        } else if (!locked) {
            r.lock_up_latch[side] = 0;
        }
    }
    const float c = 0.5f * (w.a->compression[0] + w.b->compression[0]);
    r.compression[side] = std::max(r.compression[side], std::max(COMPRESSION_SCALE * c, 0.0f));
    // Both springs unloaded: no imbalance to measure.
    const float sum = w.a->spring_force[0] + w.b->spring_force[0];
    if (sum > 0.0f) {
        const float x = std::fabs(w.a->spring_force[0] - w.b->spring_force[0]) / sum;
        r.roll_imbalance[side] = std::max(r.roll_imbalance[side], x);
    }
    if (std::fabs(w.a->slip_angle) > SLIDE_SLIP_ANGLE || std::fabs(w.b->slip_angle) > SLIDE_SLIP_ANGLE) {
        r.slide_time[side] += h;
    }
}

void gather_top_gear_revs(t_setup_review& r, const t_car_model& model)
{
    if (model.car == nullptr) {
        return;
    }
    const auto* gearbox =
        static_cast<const t_gearbox_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_GEARBOX_DATA));
    const auto* engine =
        static_cast<const t_engine_data*>(get_entity_ptr(model.car, PTR_TYPE_CAR_ENGINE_DATA));
    if (gearbox == nullptr || engine == nullptr || !(engine->max_rpm > 0.0f)) {
        return;
    }
    const int32_t top_gear = static_cast<int32_t>(gearbox->max_gear) - 2;
    if (model.gear == top_gear && model.clutch == 1.0f) {
        r.top_gear_revs = std::max(r.top_gear_revs, model.engine_rpm / engine->max_rpm);
    }
}

// The checks of a lap. Each returns 1 when it counted at least one step.
int32_t add_step(int32_t player, int32_t item, int32_t steps)
{
    add_setup_advice_step(player, item, steps);
    return 1;
}

int32_t check_wing_balance(int32_t p, const t_setup_review& r, const t_car_setup* setup)
{
    const float d = r.slide_time[0] - WING_BACK_WEIGHT * r.slide_time[1];
    const t_item_value v = read_item(setup, SETUP_ITEM_BACK_WING);
    const float middle = 0.5f * (v.minimum + v.maximum);
    if (d > WING_BALANCE_LIMIT && v.value < v.maximum) {
        return v.value <= middle ? add_step(p, SETUP_ITEM_BACK_WING, -1)
                                 : add_step(p, SETUP_ITEM_FRONT_WING, 1);
    }
    if (d < -WING_BALANCE_LIMIT && v.value > v.minimum) {
        return v.value <= middle ? add_step(p, SETUP_ITEM_BACK_WING, 1)
                                 : add_step(p, SETUP_ITEM_FRONT_WING, -1);
    }
    return 0;
}

int32_t check_wing_level(int32_t p, t_setup_review& r, const t_car_setup* setup)
{
    const t_item_value front = read_item(setup, SETUP_ITEM_FRONT_WING);
    const t_item_value back = read_item(setup, SETUP_ITEM_BACK_WING);
    const float s = WING_LEVEL_SCALE * std::fabs(0.5f * (front.value + back.value)) *
                    (r.cornering_time - r.straight_time);
    const float w = r.wing_reference;
    int32_t changed = 0;
    if (s > WING_LEVEL_MARGIN * w && front.value > back.minimum && back.value > back.minimum) {
        add_step(p, SETUP_ITEM_FRONT_WING, 1);
        changed = add_step(p, SETUP_ITEM_BACK_WING, 1);
    } else if (WING_LEVEL_MARGIN * w > s && front.value < back.maximum && back.value < back.maximum) {
        add_step(p, SETUP_ITEM_FRONT_WING, -1);
        changed = add_step(p, SETUP_ITEM_BACK_WING, -1);
    }
    r.wing_reference = w + (s - w) * WING_REFERENCE_RATE;
    return changed;
}

int32_t check_final_drive(int32_t p, const t_setup_review& r, const t_car_setup* setup)
{
    const t_item_value v = read_item(setup, SETUP_ITEM_FINAL_DRIVE);
    if (r.top_gear_revs > REVS_TOO_HIGH && v.value > v.minimum) {
        return add_step(p, SETUP_ITEM_FINAL_DRIVE, -1);
    }
    if (r.top_gear_revs < REVS_TOO_LOW && v.value < v.maximum) {
        return add_step(p, SETUP_ITEM_FINAL_DRIVE, 1);
    }
    return 0;
}

// A front and back pair: "up" above its limit, "down" at or below the other.
int32_t check_pair(int32_t p, const t_car_setup* setup, const std::array<int32_t, 2>& items,
                   const std::array<float, 2>& measure, float up_above, float down_at_most)
{
    int32_t changed = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        const t_item_value v = read_item(setup, items[side]);
        if (measure[side] > up_above && v.value < v.maximum) {
            changed = add_step(p, items[side], 1);
        } else if (measure[side] <= down_at_most && v.value > v.minimum) {
            changed = add_step(p, items[side], -1);
        }
    }
    return changed;
}

int32_t check_brake_balance(int32_t p, const t_setup_review& r, const t_car_setup* setup)
{
    const bool front = r.lock_ups[0] > FRONT_LOCK_UPS;
    const bool back = r.lock_ups[1] > BACK_LOCK_UPS;
    const t_item_value v = read_item(setup, SETUP_ITEM_BRAKE_DISTRIBUTION);
    if (front && back) {
        return 0;
    }
    if (back && v.value < v.maximum) {
        return add_step(p, SETUP_ITEM_BRAKE_DISTRIBUTION, 1);
    }
    if (front && v.value > v.minimum) {
        return add_step(p, SETUP_ITEM_BRAKE_DISTRIBUTION, -1);
    }
    return 0;
}

int32_t check_suspension_length(int32_t p, const t_setup_review& r, const t_car_setup* setup)
{
    int32_t changed = 0;
    const std::array<int32_t, 2> items = {SETUP_ITEM_FRONT_SUSPENSION_LENGTH,
                                          SETUP_ITEM_BACK_SUSPENSION_LENGTH};
    for (std::size_t side = 0; side < 2; ++side) {
        const t_item_value v = read_item(setup, items[side]);
        if (r.bottomings[side] > BOTTOMING_LIMIT && v.value < v.maximum) {
            changed = add_step(p, items[side], 1);
        }
    }
    return changed;
}

// Up to three checks that find something, in order of what matters most.
int32_t run_setup_checks(int32_t p, t_setup_review& r, const t_car_setup* setup)
{
    int32_t n = check_wing_balance(p, r, setup);
    if (n == 0) {
        n += check_wing_level(p, r, setup);
    }
    const auto next = [&](int32_t (*check)(int32_t, const t_setup_review&, const t_car_setup*)) {
        if (n < MAX_CHANGED_CHECKS) {
            n += check(p, r, setup);
        }
    };
    next(check_final_drive);
    next([](int32_t pl, const t_setup_review& rv, const t_car_setup* s) {
        return check_pair(pl, s, {SETUP_ITEM_FRONT_SPRING, SETUP_ITEM_BACK_SPRING}, rv.compression,
                          SPRING_TOO_SOFT, SPRING_TOO_HARD);
    });
    next(check_brake_balance);
    next([](int32_t pl, const t_setup_review& rv, const t_car_setup* s) {
        return check_pair(pl, s, {SETUP_ITEM_FRONT_ANTI_ROLL_BAR, SETUP_ITEM_BACK_ANTI_ROLL_BAR},
                          rv.roll_imbalance, ROLL_TOO_SOFT, ROLL_TOO_HARD);
    });
    next(check_suspension_length);
    return n;
}

void judge_lap(int32_t p, t_entity* car)
{
    t_setup_review& r = review_of(p);
    if (r.telemetry_seen == 0) {
        return;
    }
    if (r.spun != 0) {
        report_setup_errors();
        clear_player_setup_telemetry(p);
        return;
    }
    const int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    const float t = sum_split_times(car, std::min(lap - 1, LAP_TABLE_ROWS - 1), CHECKPOINTS_PER_LAP);
    const float b = get_best_lap_time(car);
    if (lap - 1 > 0 && b > 0.0f && t > TOO_SLOW_FACTOR * b) {
        report_lap_too_slow();
        return;
    }
    const t_car_setup* setup = car_setup(car);
    if (setup == nullptr) {
        return;
    }
    if (run_setup_checks(p, r, setup) == 0) {
        add_setup_advice_step(p, SETUP_ITEM_FRONT_WING, -1);
        add_setup_advice_step(p, SETUP_ITEM_BACK_WING, -1);
        add_setup_advice_step(p, SETUP_ITEM_FINAL_DRIVE, 1);
    }
    clear_player_setup_telemetry(p);
    report_setup_advice();
}

// The lap values of the race's first player's car for the radio calls; false before a lap.
bool radio_lap_values(t_entity*& car, int32_t& lap, float& t, float& b, float& r)
{
    car = first_player_car();
    if (car == nullptr || get_human_player_count() == 0) {
        return false;
    }
    lap = std::min(get_entity_int(car, INT_TYPE_LAP_NUMBER), LAP_TABLE_ROWS);
    if (lap <= 0) {
        return false;
    }
    t = get_last_lap_time(car);
    b = get_best_lap_time(car);
    r = get_class_lap_record(car);
    return true;
}

}  // namespace

uint8_t setup_item_group(int32_t item)
{
    return item >= 0 && item < SETUP_ITEM_COUNT ? item_groups[static_cast<std::size_t>(item)]
                                                : static_cast<uint8_t>(SETUP_GROUP_NONE);
}

const t_setup_review& get_setup_review(int32_t player)
{
    return review_of(player);
}

void init_setup_review()
{
    for (int32_t p = 0; p < SETUP_REVIEW_PLAYERS; ++p) {
        t_setup_review& r = review_of(p);
        t_car_setup& reference = state.reference_setups[static_cast<std::size_t>(p)];
        t_entity* player = get_player_entity_by_id(p);
        const t_car_setup* stored =
            player != nullptr ? stored_team_setup(get_player_car_entity(player), p) : nullptr;
        if (stored != nullptr) {
            reference = *stored;
        } else {
            std::memset(&reference, 0, sizeof reference);
        }
        reset_setup_advice(p);
        r.wing_reference = 0.0f;
    }
}

void clear_player_setup_telemetry(int32_t player)
{
    if (!valid_player(player)) {
        return;
    }
    t_setup_review& r = review_of(player);
    r.telemetry_seen = 0;
    r.spun = 0;
    r.lock_ups = {};
    r.bottomings = {};
    r.roll_imbalance = {};
    r.compression = {};
    r.top_gear_revs = 0.0f;
    r.slide_time = {};
    r.cornering_time = 0.0f;
    r.straight_time = 0.0f;
}

void clear_setup_telemetry()
{
    for (int32_t p = 0; p < SETUP_REVIEW_PLAYERS; ++p) {
        clear_player_setup_telemetry(p);
    }
}

void update_setup_telemetry(const t_car_model& model, int32_t player)
{
    const t_rigid_body* body = model.rigid_body;
    if (!valid_player(player) || body == nullptr || body->contact_points == nullptr) {
        return;
    }
    const t_contact_point* points = body->contact_points;
    for (int32_t k = 0; k < CAR_WHEEL_COUNT; ++k) {
        if (points[k].wheel == nullptr) {
            return;
        }
    }
    t_setup_review& r = review_of(player);
    const float h = physics_dt;
    r.telemetry_seen = 1;
    for (int32_t k = 0; k < CAR_WHEEL_COUNT; ++k) {
        if (std::fabs(points[k].wheel->slip_angle) >= SPIN_SLIP_ANGLE) {
            r.spun = 1;
        }
    }
    for (int32_t axle = 0; axle < 2; ++axle) {
        gather_axle(r, axle, {points[2 * axle].wheel, points[2 * axle + 1].wheel}, model.brake, h);
    }
    for (int32_t k = 0; k < CAR_WHEEL_COUNT; ++k) {
        if (points[k].surface_property == GROUND_SURFACE && points[k + CORNER_POINT_OFFSET].in_contact != 0) {
            ++r.bottomings[static_cast<std::size_t>(k / 2)];
        }
    }
    gather_top_gear_revs(r, model);
    (std::fabs(model.steering) > CORNERING_STEERING ? r.cornering_time : r.straight_time) += h;
}

void review_practice_lap(t_entity* player)
{
    if (player == nullptr || get_entity_ptr(player, PTR_TYPE_CAR_MODEL) == nullptr) {
        return;
    }
    const int32_t p = get_entity_int(player, INT_TYPE_PLAYER_ID);
    t_entity* car = get_player_car_entity(player);
    if (!valid_player(p) || car == nullptr) {
        return;
    }
    judge_lap(p, car);
    apply_setup_advice(p);
    reset_setup_advice(p);
}

void add_setup_advice_step(int32_t player, int32_t item, int32_t steps)
{
    if (!valid_player(player) || item < 0 || item >= SETUP_ITEM_COUNT) {
        return;
    }
    int8_t& count = review_of(player).advice[static_cast<std::size_t>(item)];
    count = static_cast<int8_t>(static_cast<uint8_t>(count) + static_cast<uint8_t>(steps));
}

void reset_setup_advice(int32_t player)
{
    if (!valid_player(player)) {
        return;
    }
    t_setup_review& r = review_of(player);
    r.advice_row_index = 0;
    r.advice.fill(0);
    r.enabled = 1;
}

void apply_setup_advice(int32_t player)
{
    t_entity* entity = get_player_entity_by_id(player);
    t_car_setup* setup = entity != nullptr ? car_setup(get_player_car_entity(entity)) : nullptr;
    if (!valid_player(player) || review_of(player).enabled == 0 || setup == nullptr) {
        return;
    }
    const t_setup_review& r = review_of(player);
    for (int32_t item = 0; item < SETUP_ITEM_COUNT; ++item) {
        const int32_t count = r.advice[static_cast<std::size_t>(item)];
        if (count == 0 || r.group_enabled[setup_item_group(item)] == 0) {
            continue;
        }
        const t_item_value v = read_item(setup, item);
        float advised = v.value + static_cast<float>(count) * v.step;
        if (advised < v.minimum) {
            advised = v.minimum;
        } else if (advised > v.maximum) {
            advised = v.maximum;
        }
        set_car_setup_value(item, setup, advised);
    }
}

void restore_reference_setup(int32_t player, int32_t /*row*/)
{
    if (!valid_player(player) || review_of(player).enabled == 0) {
        return;
    }
    t_entity* entity = get_player_entity_by_id(player);
    t_car_setup* stored =
        entity != nullptr ? stored_team_setup(get_player_car_entity(entity), player) : nullptr;
    if (stored != nullptr) {
        *stored = state.reference_setups[static_cast<std::size_t>(player)];
    }
}

void copy_player_setup_to_team(int32_t player, int32_t /*row*/)
{
    if (!valid_player(player) || review_of(player).enabled == 0) {
        return;
    }
    t_entity* entity = get_player_entity_by_id(player);
    t_entity* car = entity != nullptr ? get_player_car_entity(entity) : nullptr;
    const t_car_setup* setup = car_setup(car);
    t_car_setup* stored = stored_team_setup(car, player);
    if (setup != nullptr && stored != nullptr && stored != setup) {
        *stored = *setup;
    }
}

void undo_setup_advice(int32_t player, int32_t steps)
{
    restore_reference_setup(player, review_of(player).advice_row_index - steps);
}

int32_t get_setup_advice_step(int32_t player, int32_t row, int32_t item)
{
    if (!valid_player(player) || row < 0 || item < 0 || item >= SETUP_ITEM_COUNT) {
        return 0;
    }
    return review_of(player).advice[static_cast<std::size_t>(item)];
}

int32_t is_setup_item_enabled(int32_t player, int32_t item)
{
    return review_of(player).group_enabled[setup_item_group(item)];
}

void set_race_engineer_group(int32_t player, int32_t group, int32_t value)
{
    if (valid_player(player) && group >= 0 && group < SETUP_GROUP_COUNT) {
        review_of(player).group_enabled[static_cast<std::size_t>(group)] = static_cast<uint8_t>(value);
    }
}

int32_t is_race_engineer_group_enabled(int32_t player, int32_t group)
{
    return group >= 0 && group < SETUP_GROUP_COUNT
               ? review_of(player).group_enabled[static_cast<std::size_t>(group)]
               : 0;
}

void report_setup_errors()
{
    t_entity* car = nullptr;
    int32_t lap = 0;
    float t = 0.0f, b = 0.0f, r = 0.0f;
    if (!radio_lap_values(car, lap, t, b, r)) {
        return;
    }
    send_race_engineer_message(car, r > 0.0f && t <= r  ? RADIO_ERRORS_RECORD
                                    : t <= b && lap > 1 ? RADIO_ERRORS_BEST_LAP
                                                        : RADIO_ERRORS);
}

void report_lap_too_slow()
{
    if (t_entity* car = first_player_car(); car != nullptr && get_human_player_count() > 0) {
        send_race_engineer_message(car, RADIO_TOO_SLOW);
    }
}

void report_setup_advice()
{
    t_entity* car = nullptr;
    int32_t lap = 0;
    float t = 0.0f, b = 0.0f, r = 0.0f;
    if (!radio_lap_values(car, lap, t, b, r)) {
        return;
    }
    const int32_t variant = r >= t ? ADVICE_RECORD : t <= b && lap > 1 ? ADVICE_BEST_LAP : ADVICE_OTHER;
    announce_setup_advice(first_player(), get_race_engineer(), variant);
}

void announce_setup_advice(t_entity* player, t_entity* engineer, int32_t variant)
{
    t_entity* car = player != nullptr ? get_player_car_entity(player) : nullptr;
    if (car == nullptr || engineer == nullptr || variant < 0 || variant > ADVICE_OTHER) {
        return;
    }
    const t_setup_review& r = review_of(0);
    std::array<int32_t, SETUP_ITEM_COUNT> candidates{};
    int32_t n = 0;
    for (int32_t item = 0; item < SETUP_ITEM_COUNT; ++item) {
        if (r.advice[static_cast<std::size_t>(item)] > 0 && r.group_enabled[setup_item_group(item)] != 0) {
            candidates[static_cast<std::size_t>(n++)] = item;
        }
    }
    const int32_t item = n > 0 ? candidates[static_cast<std::size_t>(random_value() % n)] : 0;
    const int32_t message = advice_messages[setup_item_group(item)][variant];
    if (message != 0) {
        send_race_engineer_message(car, message);
    }
}

float get_class_lap_record(t_entity* car)
{
    if (get_human_player_count() == 0) {
        return -1.0f;
    }
    const t_track_record* track = get_current_track();
    const int32_t car_class = get_race_engineer_car_class(car);
    if (track == nullptr || car_class < 0 || car_class >= TRACK_RECORD_CATEGORIES) {
        return 0.0f;
    }
    return track->record_laps[car_class].time;
}
