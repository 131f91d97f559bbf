// Creating the session's cars with their drivers and sound effects, and filling each car from
// its team, car and set-up records.
#include <algorithm>
#include <array>

#include "databases/db_car.h"
#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "databases/track/track_config.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_skill.h"
#include "platform/log.h"

namespace {

constexpr int32_t DIFFICULTY_TRACK = 11;     // a track whose computer cars are set by the blend
constexpr int32_t DIFFICULTY_CAR_TYPE = 14;  // on it, this car type's blend is halved
// A cockpit database holds its car's cockpit as its one object; the car data names the database.
constexpr int32_t COCKPIT_OBJECT_INDEX = 0;

// Multipliers of the four computer-driver factors, and the blend used on the difficulty track.
struct t_difficulty_row {
    float cd_factor;
    float mech_drag_factor;
    float magic_grip;
    float speed_prediction;
    float blend;
};

constexpr t_difficulty_row easy_row = {1.5f, 1.5f, 0.75f, 0.33f, 0.65f};
constexpr t_difficulty_row normal_row = {1.15f, 1.5f, 0.85f, 0.75f, 0.8f};
constexpr t_difficulty_row hard_row = {1.0f, 1.5f, 1.0f, 1.0f, 1.0f};
constexpr t_difficulty_row neutral_row = {1.0f, 1.0f, 1.0f, 1.0f, 0.5f};

t_difficulty_row blend_rows(float m)
{
    const auto mix = [m](float easy, float hard) { return easy + (hard - easy) * m; };
    return {mix(easy_row.cd_factor, hard_row.cd_factor),
            mix(easy_row.mech_drag_factor, hard_row.mech_drag_factor),
            mix(easy_row.magic_grip, hard_row.magic_grip),
            mix(easy_row.speed_prediction, hard_row.speed_prediction), 0.0f};
}

t_difficulty_row skill_row()
{
    switch (get_skill_level()) {
    case SKILL_LEVEL_EASY:
        return easy_row;
    case SKILL_LEVEL_NORMAL:
        return normal_row;
    case SKILL_LEVEL_HARD:
    case SKILL_LEVEL_EXTREME:
        return hard_row;
    default:
        fatal_error("CR_CREAT: illegal difficulty level!");
    }
}

t_difficulty_row difficulty_row(t_entity* car)
{
    const t_car_record& r = car_record(car);
    if (get_human_player_count() <= 0 || is_driver_in_race(r.driver_index) != 0) {
        return neutral_row;
    }
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        const float m = get_challenge_car_modifier(get_challenge_index());
        t_difficulty_row row = blend_rows(m);
        row.blend = 0.25f * m + 0.65f;
        return row;
    }
    return skill_row();
}

// The cars of the update list in driver-index order; equal indices keep their order.
void sort_car_updates()
{
    t_entity* cars = get_update_phase_list(UPDATE_PHASE_CARS);
    if (cars == nullptr) {
        return;
    }
    std::array<t_entity*, MAX_RACE_CARS> members{};
    std::size_t count = 0;
    while (t_entity* first = get_entity_first(cars, LIST_TYPE_UPDATE)) {
        if (count == members.size()) {
            fatal_error("CR_CREAT: more than %d cars", MAX_RACE_CARS);
        }
        entity_list_remove(first, LIST_TYPE_UPDATE);
        members[count++] = first;
    }
    std::stable_sort(
        members.begin(), members.begin() + static_cast<std::ptrdiff_t>(count), [](t_entity* a, t_entity* b) {
            return get_entity_int(a, INT_TYPE_DRIVER_INDEX) < get_entity_int(b, INT_TYPE_DRIVER_INDEX);
        });
    t_entity* previous = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        entity_list_insert(members[i], LIST_TYPE_UPDATE, cars, previous);
        previous = members[i];
    }
}

bool has_class(t_entity_type type)
{
    return get_entity_class_registration(type) != nullptr;
}

}  // namespace

void create_grid_cars(t_entity* start_checkpoint)
{
    int32_t created = 0;
    for (int32_t category = RACE_ENTRY_CATEGORY_COUNT - 1; category >= 0; --category) {
        const int32_t count = std::min(get_category_car_count(0, category), RACE_ENTRY_CAPACITY);
        for (int32_t i = 0; i < count; ++i) {
            const t_result_row* row = get_session_result(SESSION_TYPE_QUALIFYING, category, i);
            if (row == nullptr || row->driver_index == EMPTY_RESULT_DRIVER) {
                continue;
            }
            if (created == MAX_RACE_CARS) {
                fatal_error("CR_CREAT: more than %d cars", MAX_RACE_CARS);
            }
            create_car_with_driver(1, 0, row->driver_index, start_checkpoint);
            ++created;
        }
    }
    sort_car_updates();
}

t_entity* create_car_with_driver(int32_t sub_type, int32_t player_type, int32_t driver_index,
                                 t_entity* checkpoint)
{
    if (driver_index < 0 || driver_index >= DRIVER_COUNT) {
        fatal_error("CR_CREAT: driver index %d out of range", driver_index);
    }
    t_entity* car =
        create_entity(ENTITY_TYPE_CAR,
                      {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_CARS)),
                       entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, sub_type),
                       entity_attr_int(INT_TYPE_ENTITY_PLAYER_TYPE, player_type),
                       entity_attr_int(INT_TYPE_DRIVER_INDEX, driver_index),
                       entity_attr_int(INT_TYPE_TEAM_INDEX, get_driver_team_id(get_driver(driver_index)))});
    if (checkpoint != nullptr) {
        entity_list_insert(car, LIST_TYPE_CHECKPOINT, checkpoint, nullptr);
    }
    const t_car_links_table& links = get_car_links();
    if (has_class(ENTITY_TYPE_SOUND_EFFECT)) {
        t_entity* sound = create_entity(
            ENTITY_TYPE_SOUND_EFFECT,
            {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_SOUND_EFFECTS)),
             entity_attr_parent(LIST_TYPE_SOUND_EFFECT, car), entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, 0)});
        if (links.set_up_sound_effect != nullptr) {
            links.set_up_sound_effect(sound, car);
        }
    }
    if (has_class(ENTITY_TYPE_DRIVER)) {
        create_entity(ENTITY_TYPE_DRIVER,
                      {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE)),
                       entity_attr_parent(LIST_TYPE_DRIVER, car),
                       entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, player_type),
                       entity_attr_int(INT_TYPE_ID, driver_index)});
    }
    apply_difficulty_to_car(car);
    apply_drag_cheat(car);
    reset_car_track_objects(car);
    return car;
}

void set_up_car_from_team(t_entity* car, int32_t team_id)
{
    const t_team_record* team = get_team_by_id(team_id);
    if (team == nullptr || team->name == nullptr) {
        fatal_error("CR_CREAT: no team with id %d", team_id);
    }
    if (team->car_type < 0 || team->car_type >= CAR_TYPE_COUNT) {
        fatal_error("CR_CREAT: car type %d out of range", team->car_type);
    }
    t_car_record& r = car_record(car);
    r.setup = get_team_car_setup_by_id(team_id);
    const t_car_data* data = get_car_data(team->car_type);
    r.vehicle.vehicle.shape = static_cast<int32_t>(data->shape_object_id);
    r.vehicle.vehicle.cockpit_index = COCKPIT_OBJECT_INDEX;
    r.components = {team->car_type,     team->brake_type,     team->engine_type,
                    team->gearbox_type, team->back_tyre_type, team->front_tyre_type};
    r.vehicle.vehicle.mass = data->summed_mass + r.setup->ballast_mass;
    r.front_rolling_radius =
        get_tyre_profile_radius(team->front_tyre_type, TYRE_REFERENCE_PROFILE_POSITION, 0.0f);
    r.back_rolling_radius =
        get_tyre_profile_radius(team->back_tyre_type, TYRE_REFERENCE_PROFILE_POSITION, 0.0f);
    r.ai.cd_factor = data->ai_drag_factor;
    r.ai.mech_drag_factor = data->ai_mechanical_drag;
    r.ai.magic_grip_modifier =
        data->ai_dry_grip_number +
        (data->ai_wet_grip_number - data->ai_dry_grip_number) * track_config.track_wetness;
    r.ai.speed_prediction_factor = data->ai_speed_prediction_factor;
}

void apply_difficulty_to_car(t_entity* car)
{
    t_difficulty_row row = difficulty_row(car);
    if (get_current_track_index() == DIFFICULTY_TRACK) {
        float blend = row.blend;
        if (car_record(car).components.car_type == DIFFICULTY_CAR_TYPE) {
            blend *= 0.5f;
        }
        row = blend_rows(blend);
    }
    t_car_ai_factors& ai = car_record(car).ai;
    ai.cd_factor *= row.cd_factor;
    ai.mech_drag_factor *= row.mech_drag_factor;
    ai.magic_grip_modifier *= row.magic_grip;
    ai.speed_prediction_factor *= row.speed_prediction;
}

void apply_drag_cheat(t_entity* car)
{
    t_car_record& r = car_record(car);
    if (r.player_type == 0 && get_cheat_flag(CHEAT_FLAG_CAR_CREATION) != 0) {
        r.ai.cd_factor *= 2.0f;
        r.ai.mech_drag_factor *= 2.0f;
    }
}
