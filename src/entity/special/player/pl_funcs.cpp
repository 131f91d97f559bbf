#include "entity/special/player/pl_funcs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "databases/track/track_data.h"
#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/translat.h"
#include "game/view/g_view3d.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/i_hud.h"

#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"

t_entity* get_player_entity_by_id(int32_t id)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return nullptr;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (get_entity_int(player, INT_TYPE_PLAYER_ID) == id) {
            return player;
        }
    }
    return nullptr;
}

t_entity* get_player_car_entity(t_entity* player)
{
    return get_entity_first(player, LIST_TYPE_PLAYER_CAR);
}

t_entity* get_player_camera_entity(t_entity* player)
{
    return get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
}

t_entity* get_camera_player(t_entity* entity)
{
    t_entity* camera = get_entity_first(entity, LIST_TYPE_CAMERA_VIEWING);
    return camera != nullptr ? get_entity_parent(camera, LIST_TYPE_PLAYER_CAMERA) : nullptr;
}

namespace {

constexpr int32_t PLAYER_ID_LIMIT = 2;
constexpr int32_t PLAYER_COUNT_LIMIT = 4;
constexpr float SPLIT_SIZE = 0.495f;
constexpr float SPLIT_SECOND_START = 0.505f;
constexpr float WIDE_HEIGHT = 0.666666f;
constexpr float WIDE_Y_START = 0.166666f;
constexpr float WIDE_Y_VIEW = 1.2f;
constexpr float CATCHUP_FULL_DISTANCE = 350.0f;  // metres; with the 0.5 below, full effect at 700 m
constexpr float CATCHUP_BY_SKILL[] = {1.0f, 0.4f};
constexpr float CATCHUP_OTHER_SKILLS = 0.1f;

// Car race state 2, the position battle.
constexpr int32_t POSITION_BATTLE_STATE = 2;
constexpr auto PIT_EXIT_RADIO_MESSAGE = static_cast<t_entity_message>(69);

std::array<float, PLAYER_ID_LIMIT> pit_exit_delays{};

float& pit_exit_delay(int32_t player_id)
{
    if (player_id < 0 || player_id >= PLAYER_ID_LIMIT) {
        fatal_error("PLAYER: Invalid player ID %d", player_id);
    }
    return pit_exit_delays[static_cast<std::size_t>(player_id)];
}

int32_t player_count()
{
    int32_t count = 0;
    if (t_entity* race = get_race_entity(); race != nullptr) {
        for (t_entity* p = get_entity_first(race, LIST_TYPE_PLAYER); p != nullptr;
             p = get_entity_successor(p, LIST_TYPE_PLAYER)) {
            ++count;
        }
    }
    return count;
}

float track_distance(t_entity* car)
{
    return get_entity_record<t_vehicle_record>(car)->vehicle.interpolant;
}

}  // namespace

t_entity* get_car_player(t_entity* car)
{
    return car != nullptr ? get_entity_parent(car, LIST_TYPE_PLAYER_CAR) : nullptr;
}

t_entity* get_player_viewed_entity(t_entity* player)
{
    t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
    return camera != nullptr ? get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) : nullptr;
}

int32_t is_entity_viewed_by_player(t_entity* entity)
{
    const int32_t count = get_human_player_count();
    for (int32_t id = 0; id < count && id < PLAYER_ID_LIMIT; ++id) {
        if (entity != nullptr && get_player_viewed_entity(get_player_entity_by_id(id)) == entity) {
            return 1;
        }
    }
    return 0;
}

t_player_viewport compute_player_viewport(t_entity* player, int32_t split_off)
{
    const t_player_viewport full = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const int32_t count = player_count();
    if (split_off != 0 || count <= 1) {
        return full;
    }
    if (count > PLAYER_COUNT_LIMIT) {
        fatal_error("PLAYER: Invalid number of players %d", count);
    }
    const int32_t id = player != nullptr ? get_entity_int(player, INT_TYPE_PLAYER_ID) : -1;
    if (count == 2) {
        if (id < 0 || id > 1) {
            fatal_error("PLAYER: Invalid player ID %d", id);
        }
        const float start = id == 0 ? 0.0f : SPLIT_SECOND_START;
        if (is_widescreen() != 0) {
            return {start, WIDE_Y_START, SPLIT_SIZE, WIDE_HEIGHT, 1.0f, WIDE_Y_VIEW};
        }
        return {0.0f, start, 1.0f, SPLIT_SIZE, 1.0f, SPLIT_SIZE};
    }
    // Three or four: quarters, ids in reading order.
    if (id < 0 || id >= count) {
        fatal_error("PLAYER: Invalid player ID %d", id);
    }
    return {(id % 2) != 0 ? SPLIT_SECOND_START : 0.0f,
            id >= 2 ? SPLIT_SECOND_START : 0.0f,
            SPLIT_SIZE,
            SPLIT_SIZE,
            1.0f,
            1.0f};
}

void apply_camera_viewport(t_entity* camera, int32_t split_off)
{
    if (camera == nullptr) {
        return;
    }
    t_entity* player = get_entity_parent(camera, LIST_TYPE_PLAYER_CAMERA);
    const t_player_viewport view = compute_player_viewport(player, split_off);
    set_camera_viewport_assigned(camera, 1);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_X_START, view.x_start);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_START, view.y_start);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_X_SIZE, view.x_size);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_SIZE, view.y_size);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, view.x_view_percentage);
    set_entity_float(camera, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE, view.y_view_percentage);
    if (split_off == 0 && player_count() == 2 && is_widescreen() != 0) {
        set_entity_int(camera, INT_TYPE_ASPECT_RATIO, 0);
    }
}

void set_player_cameras_mode(int32_t split_off)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* p = get_entity_first(race, LIST_TYPE_PLAYER); p != nullptr;
         p = get_entity_successor(p, LIST_TYPE_PLAYER)) {
        apply_camera_viewport(get_player_camera_entity(p), split_off);
    }
}

void toggle_player_emotions(t_input_event& event)
{
    if (t_entity* player = get_player_entity_by_id(event.player); player != nullptr) {
        set_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS,
                       get_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS) != 0 ? 0 : 1);
    }
}

void set_player_pit_exit_delay(int32_t player_id)
{
    pit_exit_delay(player_id) = PLAYER_PIT_EXIT_DELAY;
    if (get_replay_mode() != REPLAY_MODE_PLAYING) {
        reset_player_camera(player_id);
    }
}

float get_player_pit_exit_delay(int32_t player_id)
{
    return pit_exit_delay(player_id);
}

void update_player_pit_exit_delay(t_entity* car, float frame_time, t_pit_exit_function on_exit)
{
    t_entity* player = get_car_player(car);
    if (player == nullptr) {
        return;
    }
    float& delay = pit_exit_delay(get_entity_int(player, INT_TYPE_PLAYER_ID));
    if (delay <= 0.0f) {
        return;
    }
    delay -= frame_time;
    if (delay <= 0.0f) {
        delay = 0.0f;
        if (on_exit != nullptr) {
            on_exit(car);
        }
    }
}

void clear_player_pit_exit_delay(t_entity* car)
{
    if (t_entity* player = get_car_player(car); player != nullptr) {
        pit_exit_delay(get_entity_int(player, INT_TYPE_PLAYER_ID)) = 0.0f;
    }
}

void advance_player_pcr_timer(t_entity* player, float frame_time)
{
    set_entity_float(player, FLOAT_TYPE_PLAYER_PCR_TIMER,
                     get_entity_float(player, FLOAT_TYPE_PLAYER_PCR_TIMER) + frame_time);
}

void update_player_catchup(int32_t players, int32_t skill_level, float lap_length)
{
    t_entity* race = get_race_entity();
    t_entity* first = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
    t_entity* first_car = first != nullptr ? get_player_car_entity(first) : nullptr;
    if (players != 2) {
        if (first_car != nullptr) {
            set_entity_float(first_car, FLOAT_TYPE_CATCHUP_VALUE, 0.0f);
        }
        return;
    }
    t_entity* second = first != nullptr ? get_entity_successor(first, LIST_TYPE_PLAYER) : nullptr;
    t_entity* second_car = second != nullptr ? get_player_car_entity(second) : nullptr;
    if (first_car == nullptr || second_car == nullptr) {
        return;
    }
    const float a = track_distance(first_car);
    const float b = track_distance(second_car);
    const float gap = std::min(std::fabs(a - b), 1.0f);
    const float factor = std::clamp(gap * lap_length * 0.5f / CATCHUP_FULL_DISTANCE, 0.0f, 1.0f);
    const float skill = skill_level >= 0 && skill_level < static_cast<int32_t>(std::size(CATCHUP_BY_SKILL))
                            ? CATCHUP_BY_SKILL[skill_level]
                            : CATCHUP_OTHER_SKILLS;
    const float strength = factor * skill;
    t_entity* leader = a > b ? first_car : second_car;
    t_entity* follower = leader == first_car ? second_car : first_car;
    set_entity_float(leader, FLOAT_TYPE_CATCHUP_VALUE, -strength);
    set_entity_float(follower, FLOAT_TYPE_CATCHUP_VALUE, strength * 0.5f);
}

void player_exit_pit_lane(t_entity* car)
{
    if (car == nullptr || get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        return;
    }
    const t_player_car_physics_hooks& physics = get_player_car_physics_hooks();
    if (physics.request_reset != nullptr) {
        physics.request_reset(car);
    }
    const int32_t car_state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    const int32_t session = get_session_type();
    const bool fresh_tyres = car_state == POSITION_BATTLE_STATE || session == SESSION_TYPE_QUALIFYING ||
                             (session == SESSION_TYPE_PRACTICE && car_state == RACE_CAR_STATE_PIT_EXIT);
    if (fresh_tyres && physics.fit_fresh_tyres != nullptr) {
        physics.fit_fresh_tyres(car);
    }
    int32_t next_state = RACE_CAR_STATE_RACING;
    switch (get_game_type()) {
    case GAME_TYPE_SINGLE_RACE:
    case GAME_TYPE_CHAMPIONSHIP:
    case GAME_TYPE_CHALLENGE:
        switch (session) {
        case SESSION_TYPE_PRACTICE:
        case SESSION_TYPE_QUALIFYING:
            next_state = RACE_CAR_STATE_PIT_EXIT;
            break;
        case SESSION_TYPE_RACE:
            next_state = RACE_CAR_STATE_RACING;
            break;
        default:
            fatal_error("BH_PITS: exit_pit_lane (), illegal session type");
        }
        break;
    default:
        next_state =
            get_entity_int(car, INT_TYPE_LAP_NUMBER) < 0 ? RACE_CAR_STATE_PIT_EXIT : RACE_CAR_STATE_RACING;
        break;
    }
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, next_state);
    if (get_entity_int(car, INT_TYPE_LAP_NUMBER) > 0) {
        t_entity* race = get_race_entity();
        t_entity* engineer = race != nullptr ? get_entity_first(race, LIST_TYPE_RACE_ENGINEER) : nullptr;
        if (engineer != nullptr) {
            send_entity_message(PIT_EXIT_RADIO_MESSAGE, engineer, car);
        }
    }
}

int32_t is_car_about_to_be_lapped(t_entity* car)
{
    if (car == nullptr ||
        (get_session_type() == SESSION_TYPE_PRACTICE && get_game_type() != GAME_TYPE_TIME_TRIAL)) {
        return 0;
    }
    t_entity* leader = get_car_at_race_position(0);
    if (leader == nullptr || leader == car || get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == 0 ||
        get_entity_int(leader, INT_TYPE_LAST_LAP_FLAG) == 0) {
        return 0;
    }
    // Rounded, not truncated: a car the leader is about to lap for the first time is less than a
    // whole lap behind it.
    const float laps_behind = std::trunc(get_car_track_distance(leader) -
                                         get_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT) + 0.5f);
    // Ahead of the leader on the road: within half a lap in front of it, across the line too.
    float lead = get_car_lap_fraction(car) - get_car_lap_fraction(leader);
    lead -= std::floor(lead + 0.5f);
    return laps_behind > 0.0f && is_game_running() > 0 && lead > 0.0f ? 1 : 0;
}

namespace {

constexpr float WRONG_WAY_EDGE_REACH = 25.0f;   // metres outside the road's edge
constexpr float WRONG_WAY_DOT = -0.2f;          // the car's forward axis against the track's
constexpr float WRONG_WAY_STEP_AVERAGE = 0.1f;  // lap fractions: a step this short is averaged
constexpr float LAPPED_TITLE_SECONDS = 3.0f;

// The lap fraction the car's heading is judged at: the middle of its last step.
float wrong_way_test_point(t_entity* car)
{
    const float distance = get_car_track_distance(car);
    const float t = distance - std::floor(distance);
    const float p = get_entity_float(car, FLOAT_TYPE_PREV_INTERPOLANT);
    float point = std::fabs(t - p) < WRONG_WAY_STEP_AVERAGE ? (t + p) * 0.5f : t + p;
    while (point > 1.0f) {
        point -= 1.0f;
    }
    return point;
}

bool is_car_driving_the_wrong_way(const t_track_data& track, t_entity* car)
{
    if (track.valid == 0 || track.node_count <= 0 || track.node_widths == nullptr) {
        return false;
    }
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    const int32_t node = ((vertex % track.node_count) + track.node_count) % track.node_count;
    const float outside = std::fabs(get_car_total_line_offset(car)) - 0.5f * track.node_widths[node];
    if (!(outside < WRONG_WAY_EDGE_REACH)) {
        return false;
    }
    const float point = wrong_way_test_point(car);
    t_vector3 direction{};
    get_track_direction_at_distance(track, point, find_float_table_interval(track, point), direction);
    t_vector4 forward{};
    get_entity_vector(car, VECTOR_TYPE_ZV, forward);
    return direction.x * forward.x + direction.y * forward.y + direction.z * forward.z < WRONG_WAY_DOT;
}

}  // namespace

void update_player_track_progress(t_entity* car)
{
    if (car == nullptr || is_entity_viewed_by_player(car) == 0) {
        return;
    }
    if (const t_track_data* track = get_session_track_data(); track != nullptr) {
        if (is_car_driving_the_wrong_way(*track, car)) {
            set_player_wrong_way_flag(car);
        }
    }
    if (is_car_about_to_be_lapped(car) != 0) {
        set_player_hud_title_text(car, get_language_text(TXT_CAR_STATE_LAPPED_BY_LEADER), nullptr,
                                  LAPPED_TITLE_SECONDS);
    }
}

namespace {

// The colour the indicator turns towards, per emotion, and the colour it starts from.
struct t_emotion_rgb {
    float red;
    float green;
    float blue;
};
constexpr t_emotion_rgb NEUTRAL_EMOTION_COLOUR = {200.0f, 200.0f, 200.0f};
enum t_shown_emotion : int32_t {
    SHOWN_EMOTION_AGGRESSION,
    SHOWN_EMOTION_CONFIDENCE,
    SHOWN_EMOTION_GRUDGE,
    SHOWN_EMOTION_COUNT,
};
constexpr std::array<t_emotion_rgb, SHOWN_EMOTION_COUNT> EMOTION_COLOURS = {{
    {200.0f, 50.0f, 50.0f},  // aggression
    {50.0f, 50.0f, 200.0f},  // confidence
    {50.0f, 200.0f, 50.0f},  // grudge
}};
constexpr float EMOTION_TAKE_OVER_MARGIN = 0.1f;
constexpr float EMOTION_STRENGTH_FLOOR = 0.2f;
constexpr float EMOTION_LEVEL_SCALE = 1.25f;
constexpr float EMOTION_SIZE_LIMIT = 1.5f;

uint32_t blend_emotion_colour(t_shown_emotion emotion, float value)
{
    const t_emotion_rgb& target = EMOTION_COLOURS[static_cast<std::size_t>(emotion)];
    const auto channel = [value](float from, float to) {
        return static_cast<uint32_t>(static_cast<int32_t>(from + (to - from) * value)) & 0xFFU;
    };
    return 0xFF000000U | (channel(NEUTRAL_EMOTION_COLOUR.red, target.red) << 16) |
           (channel(NEUTRAL_EMOTION_COLOUR.green, target.green) << 8) |
           channel(NEUTRAL_EMOTION_COLOUR.blue, target.blue);
}

// The indicator over `other` for the player whose driver is `player_driver_index`.
void show_emotion_indicator(t_entity* other, int32_t player_driver_index)
{
    t_entity* driver = get_entity_first(other, LIST_TYPE_DRIVER);
    if (driver == nullptr) {
        set_car_draw_entry_params(other, 0, 0, 0, 0.0f, GRUDGE_ICON_COLOUR);
        return;
    }
    const std::array<float, SHOWN_EMOTION_COUNT> values = {
        std::clamp(get_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_AGGRESSION), 0.0f, 1.0f),
        std::clamp(get_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_CONFIDENCE), 0.0f, 1.0f),
        std::clamp(-get_entity_float(driver, FLOAT_TYPE_DRIVER_EMOTION_FORGIVE), 0.0f, 1.0f),
    };
    auto dominant = SHOWN_EMOTION_AGGRESSION;
    for (const t_shown_emotion next : {SHOWN_EMOTION_CONFIDENCE, SHOWN_EMOTION_GRUDGE}) {
        if (values[next] > values[dominant] + EMOTION_TAKE_OVER_MARGIN) {
            dominant = next;
        }
    }
    const float relationship = get_driver_relationship(driver, player_driver_index, RELATIONSHIP_RIVALRY);
    float strength = std::min(relationship * relationship, 1.0f);
    if (strength > 0.0f) {
        strength = std::max(strength, EMOTION_STRENGTH_FLOOR);
    }
    const auto level = static_cast<int32_t>(std::ceil(EMOTION_LEVEL_SCALE * strength));
    const float size = std::min(EMOTION_LEVEL_SCALE * strength, EMOTION_SIZE_LIMIT);
    set_car_draw_entry_params(other, level, blend_emotion_colour(dominant, values[dominant]), level, size,
                              GRUDGE_ICON_COLOUR);
}

}  // namespace

void update_emotion_indicators(t_entity* player)
{
    t_entity* own = player != nullptr ? get_player_car_entity(player) : nullptr;
    t_entity* race = get_race_entity();
    if (own == nullptr || race == nullptr) {
        return;
    }
    const bool shown = get_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS) != 0;
    const int32_t player_driver = get_entity_int(own, INT_TYPE_DRIVER_INDEX);
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (car == own) {
            continue;
        }
        if (shown) {
            show_emotion_indicator(car, player_driver);
        } else {
            set_car_draw_entry_params(car, 0, 0, 0, 0.0f, GRUDGE_ICON_COLOUR);
        }
    }
}

void update_player_emotion_display()
{
    if (t_entity* race = get_race_entity(); race != nullptr) {
        for (t_entity* p = get_entity_first(race, LIST_TYPE_PLAYER); p != nullptr;
             p = get_entity_successor(p, LIST_TYPE_PLAYER)) {
            update_emotion_indicators(p);
        }
    }
}
