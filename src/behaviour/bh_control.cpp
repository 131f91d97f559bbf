#include "behaviour/bh_control.h"

#include <algorithm>
#include <array>
#include <limits>

#include "behaviour/bh_near.h"
#include "databases/track/track_data.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_ai_console.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_skill.h"
#include "graphics/engine3d/timed_debug.h"
#include "platform/log.h"

namespace {

// The indicator: drivers within half a lap along it and 100 m on the ground, under a marker
// this far (m) over the car's origin.
constexpr float EMOTION_LAP_REACH = 0.5f;
constexpr float EMOTION_RANGE_SQUARED = 10000.0f;  // metres squared
constexpr const char* EMOTION_MARKER = "ARROW";
constexpr float EMOTION_MARKER_HEIGHT = 2.5f;
constexpr float EMOTION_MARKER_SCALE = 1.0f;

// The reference place of each category, in laps: the mean of its human players' cars, else its
// leader's.
std::array<float, RACE_CATEGORY_COUNT> find_category_references(t_entity* race)
{
    std::array<float, RACE_CATEGORY_COUNT> sums{};
    std::array<int32_t, RACE_CATEGORY_COUNT> counts{};
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        t_entity* car = get_player_car_entity(player);
        const int32_t category = car != nullptr ? get_car_category(car) : -1;
        if (category < 0 || category >= RACE_CATEGORY_COUNT) {
            continue;
        }
        sums[static_cast<std::size_t>(category)] += get_car_track_distance(car);
        ++counts[static_cast<std::size_t>(category)];
    }
    std::array<float, RACE_CATEGORY_COUNT> references{};
    for (int32_t category = 0; category < RACE_CATEGORY_COUNT; ++category) {
        const auto c = static_cast<std::size_t>(category);
        if (counts[c] > 0) {
            references[c] = sums[c] / static_cast<float>(counts[c]);
        } else if (t_entity* leader = get_car_at_category_race_position(0, category)) {
            references[c] = get_car_track_distance(leader);
        }
    }
    return references;
}

// The lap fraction from a forward to b, taken round the lap; 0 without b.
float lap_fraction_ahead(t_entity* a, t_entity* b)
{
    if (b == nullptr) {
        return 0.0f;
    }
    float d = get_car_lap_fraction(b) - get_car_lap_fraction(a);
    if (d < 0.0f) {
        d += 1.0f;
    }
    return d;
}

}  // namespace

float get_catchup_scale()
{
    const float easy = get_ai_console_float("ai_console_skill_easy_catchup_value");
    const float hard = get_ai_console_float("ai_console_skill_hard_catchup_value");
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        const float ability = get_challenge_driver_ability(get_challenge_index());
        return (easy - hard) * (1.0f - ability) + hard;
    }
    switch (get_skill_level()) {
    case SKILL_LEVEL_EASY:
        return easy;
    case SKILL_LEVEL_NORMAL:
        return get_ai_console_float("ai_console_skill_medium_catchup_value");
    case SKILL_LEVEL_HARD:
    case SKILL_LEVEL_EXTREME:
        return hard;
    default:
        fatal_error("BH_CTRL: illegal difficulty level!");
    }
}

void control_behaviour()
{
    t_entity* race = get_race_entity();
    const t_track_data* track = get_session_track_data();
    if (get_human_player_count() == 0 || race == nullptr || track == nullptr) {
        return;
    }
    const float scale = get_catchup_scale();
    const std::array<float, RACE_CATEGORY_COUNT> references = find_category_references(race);
    // Track distances, laps and all: a car a lap down is behind, and the line is no edge.
    const float laps_to_units = track->lap_length / CATCHUP_FULL_DISTANCE;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        const int32_t category = get_car_category(car);
        if (get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) != 0 || category < 0 ||
            category >= RACE_CATEGORY_COUNT) {
            continue;
        }
        const float behind =
            (references[static_cast<std::size_t>(category)] - get_car_track_distance(car)) * laps_to_units;
        set_entity_float(car, FLOAT_TYPE_CATCHUP_VALUE, std::clamp(behind, -1.0f, 1.0f) * scale);
    }
}

void update_player_catchup()
{
    const t_track_data* track = get_session_track_data();
    update_player_catchup(get_human_player_count(), get_skill_level(),
                          track != nullptr ? track->lap_length : 0.0f);
}

void update_driver_emotion_indicator(t_entity* car)
{
    t_entity* ahead = find_nearest_car(car, NEAREST_CAR_AHEAD);
    t_entity* behind = find_nearest_car(car, NEAREST_CAR_BEHIND);
    const float to_ahead = lap_fraction_ahead(car, ahead);
    const float from_behind = behind != nullptr ? lap_fraction_ahead(behind, car) : 0.0f;
    if (get_human_player_count() > 0) {
        if (to_ahead > 0.0f && to_ahead < EMOTION_LAP_REACH) {
            draw_driver_emotion_indicator(car, ahead);
        }
        if (from_behind > 0.0f && from_behind < EMOTION_LAP_REACH) {
            draw_driver_emotion_indicator(car, behind);
        }
        return;
    }
    const float a = ahead != nullptr ? to_ahead : std::numeric_limits<float>::max();
    const float b = behind != nullptr ? from_behind : std::numeric_limits<float>::max();
    if (a < std::numeric_limits<float>::max() || b < std::numeric_limits<float>::max()) {
        draw_driver_emotion_indicator(car, a <= b ? ahead : behind);
    }
    draw_driver_emotion_indicator(car, car);
}

void draw_driver_emotion_indicator(t_entity* car, t_entity* other)
{
    const t_vector3 from = get_mobile_position(car);
    const t_vector3 at = get_mobile_position(other);
    const float dx = at.x - from.x;
    const float dy = at.y - from.y;
    const float dz = at.z - from.z;
    if (!(dx * dx + dy * dy + dz * dz < EMOTION_RANGE_SQUARED)) {
        return;
    }
    // Drawn once by the next frame that draws the race; the markers of earlier frames that no
    // frame drew go first, so that a race run without drawing keeps none.
    expire_timed_debug_vectors();
    add_timed_debug_vector(EMOTION_MARKER, {at.x, at.y + EMOTION_MARKER_HEIGHT, at.z, 1.0f},
                           {0.0f, -1.0f, 0.0f, 0.0f}, EMOTION_MARKER_SCALE, 0.0f);
}

void install_driver_emotion_indicator()
{
    t_car_frame_steps steps{};
    steps.show_driver_emotions = update_driver_emotion_indicator;
    add_car_frame_steps(steps);
}

void open_ai_drag_log()
{
    create_log_file("logfile\\ai_drag.txt");
}
