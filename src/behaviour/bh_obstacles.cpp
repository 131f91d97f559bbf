#include "behaviour/bh_obstacles.h"

#include <algorithm>
#include <array>

#include "behaviour/bh_near.h"
#include "behaviour/bh_racecraft.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "physics/car_model.h"
#include "physics/car_wear.h"
#include "platform/log.h"

namespace {

// A part is critical below its first limit and worn below its second.
struct t_wear_grade {
    t_int_type attribute;
    int32_t wear_type;
    bool per_wheel;
    const char* critical_limit;
    const char* worn_limit;
};

constexpr std::array<t_wear_grade, 5> wear_grades = {{
    {INT_TYPE_CRITICAL_WEAR_BRAKES, WEAR_TYPE_BRAKE, true, "ai_console_brake_wear_limit_critical",
     "ai_console_brake_wear_limit_worn"},
    {INT_TYPE_CRITICAL_WEAR_CLUTCH, WEAR_TYPE_CLUTCH, false, "ai_console_clutch_wear_limit_critical",
     "ai_console_clutch_wear_limit_worn"},
    {INT_TYPE_CRITICAL_WEAR_ENGINE, WEAR_TYPE_ENGINE, false, "ai_console_engine_wear_limit_critical",
     "ai_console_engine_wear_limit_worn"},
    {INT_TYPE_CRITICAL_WEAR_GEARBOX, WEAR_TYPE_GEARBOX, false, "ai_console_gearbox_wear_limit_critical",
     "ai_console_gearbox_wear_limit_worn"},
    {INT_TYPE_CRITICAL_WEAR_TYRES, WEAR_TYPE_TYRE, true, "ai_console_tyre_wear_limit_critical",
     "ai_console_tyre_wear_limit_worn"},
}};

}  // namespace

int32_t ai_avoid_obstacles_step(t_entity* car, t_car_layer_target& target)
{
    if (const t_track_data* line = get_session_track_data(); line != nullptr && line->node_count > 0) {
        const t_car_obstacle obstacle = find_car_obstacle(*line, car);
        if (obstacle.other != nullptr) {
            if (const int32_t result = handle_obstacle(car, obstacle, target)) {
                return result;
            }
        }
    }
    return perturb_racing_line(car, target);
}

int32_t handle_obstacle(t_entity* car, const t_car_obstacle& obstacle, t_car_layer_target& target)
{
    t_entity* other = obstacle.other;
    // Both extents are the reacting car's own: its length along the track by its heading.
    const float h1 = (obstacle.own_extent_known ? obstacle.own_extent : get_car_track_extent(car)).along;
    const float h2 = h1;
    float gap = 0.0f;
    switch (obstacle.type) {
    case CAR_OBSTACLE_AHEAD:
    case CAR_OBSTACLE_BLOCKING:
    case CAR_OBSTACLE_ALONGSIDE_AHEAD:
        gap = get_track_distance_to_car(car, other) - h2;
        break;
    case CAR_OBSTACLE_NONE:
    case CAR_OBSTACLE_ALONGSIDE_BEHIND:
    case CAR_OBSTACLE_BEHIND:
        gap = get_track_distance_to_car(other, car) - h2;
        break;
    default:
        fatal_error("BH_HIGHL: Illegal obstacle type");
    }
    if (get_entity_int(car, INT_TYPE_BEHAVIOUR_TYPE) == BEHAVIOUR_TYPE_BRAKE_BEHIND) {
        if (const int32_t result = brake_behind_car(car, other, gap, target)) {
            return result;
        }
    }
    switch (obstacle.type) {
    case CAR_OBSTACLE_NONE:
        end_car_reaction(car);
        return 0;
    case CAR_OBSTACLE_AHEAD:
    case CAR_OBSTACLE_BLOCKING:
        return react_to_car_ahead(car, other, gap, h1, h2, obstacle, target);
    case CAR_OBSTACLE_ALONGSIDE_AHEAD:
        return react_to_car_alongside_ahead(car, other, gap, h1, h2, obstacle, target);
    case CAR_OBSTACLE_ALONGSIDE_BEHIND:
        return react_to_car_alongside_behind(car, other, gap, h1, h2, obstacle, target);
    default:
        return react_to_car_behind(car, other, gap, h1, h2, obstacle, target);
    }
}

void assess_critical_wear(t_entity* car)
{
    t_entity* player = get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
    auto* model =
        player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL)) : nullptr;
    if (model == nullptr) {
        return;
    }
    for (const t_wear_grade& grade : wear_grades) {
        float factor = 1.0f;
        if (grade.per_wheel) {
            for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
                factor = std::min(factor, get_damage_factor(*model, grade.wear_type, wheel));
            }
        } else {
            factor = get_damage_factor(*model, grade.wear_type, 0);
        }
        int32_t mark = CRITICAL_WEAR_SOUND;
        if (factor < get_ai_console_float(grade.critical_limit)) {
            mark = CRITICAL_WEAR_CRITICAL;
        } else if (factor < get_ai_console_float(grade.worn_limit)) {
            mark = CRITICAL_WEAR_WORN;
        }
        set_entity_int(car, grade.attribute, mark);
    }
}

void install_obstacle_reactions()
{
    t_car_frame_steps steps{};
    steps.avoid_obstacles_step = ai_avoid_obstacles_step;
    add_car_frame_steps(steps);
}
