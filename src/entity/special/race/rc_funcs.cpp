#include "entity/special/race/rc_funcs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "databases/track/track_data.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_record.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "platform/log.h"
#include "screens/i_hud.h"

namespace {

// Distances of the leader from the line (m) at which the start lights step.
constexpr float START_LIGHTS_THIRD = 30.0f;
constexpr float START_LIGHTS_SECOND = 60.0f;
constexpr float START_LIGHTS_FIRST = 90.0f;
constexpr float START_CAMERA_DISTANCE = 120.0f;  // the players' views leave the TV camera
constexpr float START_LIGHTS_OFF = 150.0f;
constexpr float START_CAMERA_FOV = 65.0f;  // degrees
constexpr int32_t LAP_NUMBER_BEFORE_LINE = -1;
constexpr int32_t LAST_LAP_ROW = 99;

t_entity* race_entity = nullptr;

t_race_record& race_record(t_entity* race)
{
    return *get_entity_record<t_race_record>(race);
}

float* race_float_field(t_entity* race, t_float_type id)
{
    t_race_record& record = race_record(race);
    switch (id) {
    case FLOAT_TYPE_TRIGGER_MODE_INTERPOLANT:
        return &record.trigger_mode_interpolant;
    case FLOAT_TYPE_TRIGGER_PREV_INTERPOLANT:
        return &record.trigger_prev_interpolant;
    case FLOAT_TYPE_AIR_TEMPERATURE:
        return &record.air_temperature;
    case FLOAT_TYPE_RACE_TIME:
        return &record.race_time;
    case FLOAT_TYPE_CAMERA_TIMER:
        return &record.camera_timer;
    default:
        invalid_float_type(race, id);
    }
}
float get_race_float(t_entity* race, t_float_type id)
{
    return *race_float_field(race, id);
}
void set_race_float(t_entity* race, t_float_type id, float value)
{
    *race_float_field(race, id) = value;
}

int32_t* race_int_field(t_entity* race, t_int_type id)
{
    t_race_record& record = race_record(race);
    switch (id) {
    case INT_TYPE_CAMERA_COUNT:
        return &record.camera_count;
    case INT_TYPE_TRIGGER_FLAG_CAMERA_LOCK:
    case INT_TYPE_TRIGGER_FLAG_EDIT:
    case INT_TYPE_TRIGGER_FLAG_FOCUS:
    case INT_TYPE_TRIGGER_FLAG_MEASURE:
    case INT_TYPE_TRIGGER_FLAG_MOVE:
    case INT_TYPE_TRIGGER_FLAG_NAME:
        return &record.trigger_flags[static_cast<std::size_t>(id - INT_TYPE_TRIGGER_FLAG_CAMERA_LOCK)];
    case INT_TYPE_TRIGGER_SETUP_MODE:
        return &record.trigger_setup_mode;
    case INT_TYPE_RACE_TIME_REMAINING:
        return &record.race_time_remaining;
    case INT_TYPE_RACE_LAPS_REMAINING:
        return &record.race_laps_remaining;
    case INT_TYPE_TRIGGER_CURRENT_CREATE_SELECTION:
        return &record.trigger_create_selection;
    case INT_TYPE_TRIGGER_CURRENT_EDIT_SELECTION:
        return &record.trigger_edit_selection;
    case INT_TYPE_CAMERA_DIRECTOR_REDUCING_VIEWPOINT_GAP:
        return &record.director_viewpoint_gap;
    case INT_TYPE_RACE_WEATHER:
        return &record.race_weather;
    case INT_TYPE_RACE_STATE:
        return &record.race_state;
    default:
        invalid_int_type(race, id);
    }
}
int32_t get_race_int(t_entity* race, t_int_type id)
{
    return *race_int_field(race, id);
}
void set_race_int(t_entity* race, t_int_type id, int32_t value)
{
    *race_int_field(race, id) = value;
}

t_vector4* get_race_vector_pointer(t_entity* race, t_vector_type id)
{
    if (id != VECTOR_TYPE_WIND_VECTOR) {
        invalid_vector_type(race, id);
    }
    return &race_record(race).wind;
}
void set_race_vector(t_entity* race, t_vector_type id, const t_vector4& value)
{
    *get_race_vector_pointer(race, id) = value;
}
void get_race_vector(t_entity* race, t_vector_type id, t_vector4& out)
{
    out = *get_race_vector_pointer(race, id);
}

t_entity*& race_first(t_entity* race, t_list_type list_type)
{
    for (std::size_t i = 0; i < race_parent_lists.size(); ++i) {
        if (race_parent_lists[i] == list_type) {
            return race_record(race).first[i];
        }
    }
    invalid_list_type(race, list_type);
}
t_entity* get_race_first(t_entity* race, t_list_type list_type)
{
    return race_first(race, list_type);
}
void set_race_first(t_entity* race, t_list_type list_type, t_entity* first)
{
    race_first(race, list_type) = first;
}

t_entity_links& race_update_links(t_entity* race, t_list_type list_type)
{
    if (list_type != LIST_TYPE_UPDATE) {
        invalid_list_type(race, list_type);
    }
    return race_record(race).update;
}
t_entity* get_race_parent(t_entity* race, t_list_type list_type)
{
    return race_update_links(race, list_type).parent;
}
void set_race_parent(t_entity* race, t_list_type list_type, t_entity* link)
{
    race_update_links(race, list_type).parent = link;
}
t_entity* get_race_successor(t_entity* race, t_list_type list_type)
{
    return race_update_links(race, list_type).successor;
}
void set_race_successor(t_entity* race, t_list_type list_type, t_entity* link)
{
    race_update_links(race, list_type).successor = link;
}
t_entity* get_race_predecessor(t_entity* race, t_list_type list_type)
{
    return race_update_links(race, list_type).predecessor;
}
void set_race_predecessor(t_entity* race, t_list_type list_type, t_entity* link)
{
    race_update_links(race, list_type).predecessor = link;
}

t_entity* create_race(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* race = alloc_entity(type);
    if (race == nullptr) {
        return nullptr;
    }
    t_race_record& record = race_record(race);
    record.camera_timer = -1.0f;
    record.trigger_flags = {0, 0, 0, 0, 0, 1};
    record.trigger_setup_mode = 100;
    record.race_time_remaining = 100;
    record.race_laps_remaining = get_race_laps();
    record.fastest_lap_holder.fill(-1);
    record.race_state = RACE_STATE_BEFORE_START;
    apply_entity_attributes(race, attributes);
    entity_list_insert(race, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    return race;
}

// The members of the race's lists live on; they are only let go.
void destroy_race(t_entity* race)
{
    for (t_list_type list_type : race_parent_lists) {
        clear_entity_list(race, list_type);
    }
    entity_list_remove(race, LIST_TYPE_UPDATE);
    if (race_entity == race) {
        race_entity = nullptr;
    }
    free_entity(race);
}

void destroy_race_family(t_entity* race)
{
    destroy_entity_list_members(race, LIST_TYPE_TRIGGER_SAVE);
    destroy_entity(race);
}

t_entity* car_player(t_entity* car)
{
    return get_entity_parent(car, LIST_TYPE_PLAYER_CAR);
}

t_entity* player_viewed_entity(t_entity* player)
{
    t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
    return camera != nullptr ? get_camera_viewed_entity(camera) : nullptr;
}

const t_race_services& services()
{
    return get_race_services();
}

bool has_player_car_model(t_entity* player)
{
    return player != nullptr && services().player_has_car_model != nullptr &&
           services().player_has_car_model(player) != 0;
}

void run_pit_exit(t_entity* player)
{
    if (services().run_player_pit_exit != nullptr) {
        services().run_player_pit_exit(player);
    }
}

// Pit states: leaving the garage and 3 to 7.
bool is_pit_state(int32_t state)
{
    return state == 1 || (state >= 3 && state <= 7);
}

float best_lap_time(t_entity* car)
{
    const auto* splits = static_cast<const float*>(get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
    if (splits == nullptr) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < CHECKPOINTS_PER_LAP; ++i) {
        sum += splits[i];
    }
    return sum;
}

// Qualifying, and competitive practice or time trial, end for a player on the set laps.
bool uses_qualifying_rule()
{
    const int32_t session = get_session_type();
    return session == SESSION_TYPE_QUALIFYING ||
           ((session == SESSION_TYPE_PRACTICE || get_game_type() == GAME_TYPE_TIME_TRIAL) &&
            is_competitive_session() != 0);
}

void start_race(t_entity* race)
{
    race_record(race).race_state = RACE_STATE_RUNNING;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_rolling_start() != 0 && car_player(car) != nullptr) {
            run_pit_exit(car_player(car));
        }
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_RACING);
    }
    set_hud_race_state(HUD_RACE_STATE_GO);
}

void count_down_leader_laps(t_entity* race, t_entity* leader)
{
    t_race_record& record = race_record(race);
    --record.race_laps_remaining;
    if (record.race_laps_remaining > 0) {
        return;
    }
    record.race_state =
        get_human_player_count() > 0 ? RACE_STATE_LEADER_FINISHED : RACE_STATE_PLAYERS_FINISHED;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_LAP_NUMBER) > LAP_NUMBER_BEFORE_LINE) {
            set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_LAST_LAP);
        }
    }
    set_entity_int(leader, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
}

void handle_session_at_line(t_entity* race, t_entity* car, t_entity* player)
{
    if (uses_qualifying_rule()) {
        if (get_entity_int(car, INT_TYPE_LAP_NUMBER) >= get_race_laps() && player != nullptr) {
            set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
            finish_player_car(car);
        }
        return;
    }
    if (get_session_type() != SESSION_TYPE_RACE || get_entity_int(car, INT_TYPE_RACE_POSITION) != 0) {
        return;
    }
    t_race_record& record = race_record(race);
    if (record.race_state == RACE_STATE_BEFORE_START) {
        t_entity* first = get_entity_first(race, LIST_TYPE_CAR);
        if (first != nullptr && get_entity_int(first, INT_TYPE_LAP_NUMBER) >= LAP_NUMBER_BEFORE_LINE) {
            start_race(race);
        }
    } else if (record.race_state == RACE_STATE_RUNNING && is_competitive_session() != 0) {
        count_down_leader_laps(race, car);
    }
}

void update_last_lap_flag(t_entity* race, t_entity* car)
{
    const int32_t remaining = get_car_laps_remaining(car);
    const int32_t flag = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG);
    if (flag == LAST_LAP_FLAG_LAST_LAP) {
        set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_FINISHED);
    } else if (flag == LAST_LAP_FLAG_RUNNING && (race_record(race).race_state == RACE_STATE_LEADER_FINISHED ||
                                                 (remaining == 1 && is_competitive_session() != 0))) {
        set_entity_int(car, INT_TYPE_LAST_LAP_FLAG, LAST_LAP_FLAG_LAST_LAP);
    }
}

void check_fastest_lap(t_entity* race, t_entity* car)
{
    const int32_t lap_number = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    if (lap_number <= 0) {
        return;
    }
    const int32_t category = get_car_category(car);
    if (category < 0 || category >= RACE_CATEGORY_COUNT) {
        return;
    }
    // The car's table has scrolled before it reports the line from lap 100 on: the lap just
    // completed is then in the last row but one, and the last row is empty.
    const int32_t row = lap_number > LAST_LAP_ROW ? LAST_LAP_ROW - 1 : lap_number - 1;
    const float t = sum_split_times(car, row, CHECKPOINTS_PER_LAP);
    if (t <= 0.0f) {
        return;  // an untimed lap is no fastest lap
    }
    t_race_record& record = race_record(race);
    const auto slot = static_cast<std::size_t>(category);
    if (record.fastest_lap_holder[slot] >= 0 && t >= record.fastest_lap[slot]) {
        return;
    }
    const int32_t driver_index = get_entity_int(car, INT_TYPE_DRIVER_INDEX);
    record.fastest_lap[slot] = t;
    record.fastest_lap_holder[slot] = driver_index;
    if (services().show_fastest_lap_notice == nullptr || is_standings_race() == 0) {
        return;
    }
    const t_driver_record* driver = find_driver_record(driver_index);
    for (int32_t i = 0; i < HUMAN_PLAYER_LIMIT; ++i) {
        t_entity* viewed = player_viewed_entity(get_player_entity_by_id(i));
        const t_driver_record* slot_driver = find_driver_record(get_player_driver(i));
        if (viewed != nullptr && slot_driver != nullptr && get_driver_category(slot_driver) == category) {
            services().show_fastest_lap_notice(viewed, driver, t);
        }
    }
}

bool every_car_finished(t_entity* race)
{
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED) {
            return false;
        }
    }
    return true;
}

void hand_to_race_engineer(t_entity* car, t_entity* player)
{
    const t_race_services& s = services();
    if (player == nullptr) {
        if (s.check_computer_line_crossing != nullptr) {
            s.check_computer_line_crossing(car);
        }
        return;
    }
    const int32_t id = get_entity_int(player, INT_TYPE_PLAYER_ID);
    if (get_session_type() == SESSION_TYPE_PRACTICE && get_player_practice_flag(id) != 0 &&
        get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == RACE_CAR_STATE_RACING &&
        s.review_practice_lap != nullptr) {
        s.review_practice_lap(car);
    }
    if (get_player_car_entity(player) == car && s.check_player_line_crossing != nullptr) {
        s.check_player_line_crossing(car);
    }
}

// Message 4: the car reached a checkpoint, before it moves on to the next.
int32_t handle_car_at_checkpoint(t_entity_message message, t_entity* race, const t_message_value& first,
                                 t_message_arguments& further)
{
    t_entity* car = message_entity(message, first);
    t_entity* checkpoint = further.position < further.values.size() ? next_message_entity(further) : nullptr;
    const int32_t reached = checkpoint != nullptr ? get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX)
                                                  : get_current_checkpoint_index(car);
    t_entity* player = car_player(car);
    const t_race_services& s = services();
    if (has_player_car_model(player) && s.update_car_mass != nullptr) {
        s.update_car_mass(car);
    }
    if (reached != 0) {
        return 1;
    }
    // The car is at the line.
    race_record(race).camera_count = 0;
    if (get_game_type() == GAME_TYPE_TIME_TRIAL && player != nullptr && s.refresh_player_car != nullptr) {
        s.refresh_player_car(car);
    }
    handle_session_at_line(race, car, player);
    update_last_lap_flag(race, car);
    if (player != nullptr && get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) == 0 &&
        get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == RACE_CAR_STATE_PIT_EXIT) {
        run_pit_exit(player);
    }
    check_fastest_lap(race, car);
    if (player != nullptr && get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) == LAST_LAP_FLAG_FINISHED) {
        finish_player_car(car);
    }
    t_race_record& record = race_record(race);
    if ((record.race_state == RACE_STATE_LEADER_FINISHED ||
         record.race_state == RACE_STATE_PLAYERS_FINISHED) &&
        every_car_finished(race)) {
        record.race_state = RACE_STATE_ALL_FINISHED;
    }
    hand_to_race_engineer(car, player);
    return 1;
}

// Practice: a computer car back in its garage sends another one out.
void send_out_waiting_car(t_entity* race, t_entity* arriving)
{
    if (get_entity_int(arriving, INT_TYPE_PLAYER_CAR) == 0) {
        std::array<t_entity*, RACE_CAR_LIMIT> waiting{};
        std::size_t count = 0;
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr && count < waiting.size();
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            if (get_entity_int(car, INT_TYPE_PLAYER_CAR) == 0 &&
                get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == RACE_CAR_STATE_IN_GARAGE) {
                waiting[count++] = car;
            }
        }
        if (count > 0) {
            const int32_t q = get_entity_int(waiting[0], INT_TYPE_DRIVER_INDEX);
            const auto n = static_cast<int32_t>(count);
            t_entity* picked = waiting[static_cast<std::size_t>(((q % n) + n) % n)];
            const int32_t d = get_entity_int(picked, INT_TYPE_DRIVER_INDEX);
            const auto laps_out = static_cast<float>(std::min(std::max(d / RACE_CAR_LIMIT, 0), 1));
            set_entity_float(picked, FLOAT_TYPE_PIT_RESHOD_TIME, 1.0f + 9.0f * laps_out);
            set_entity_int(picked, INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_LEAVING_GARAGE);
        }
    }
    set_entity_int(arriving, INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_IN_GARAGE);
}

// Message 5: a car arrived at its garage.
int32_t handle_car_at_garage(t_entity_message message, t_entity* race, const t_message_value& first,
                             t_message_arguments&)
{
    t_entity* car = message_entity(message, first);
    switch (get_session_type()) {
    case SESSION_TYPE_PRACTICE:
        send_out_waiting_car(race, car);
        break;
    case SESSION_TYPE_RACE:
        if (get_mandatory_pit_stops() != 0) {
            set_entity_int(car, INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED,
                           get_entity_int(car, INT_TYPE_CAR_MANDATORY_PITSTOPS_COMPLETED) + 1);
        }
        break;
    default:
        break;
    }
    return 1;
}

int32_t ignore_race_message(t_entity_message, t_entity*, const t_message_value&, t_message_arguments&)
{
    return 1;
}

void update_start_lights()
{
    t_entity* leader = get_car_at_race_position(0);
    const t_track_data* track = get_session_track_data();
    if (leader == nullptr || track == nullptr) {
        return;
    }
    const float interpolant = get_entity_float(leader, FLOAT_TYPE_INTERPOLANT);
    // In the units that the grid places are measured in, so the pole car starts 200 before it.
    const float length = track->grid_length > 0.0f ? track->grid_length : track->lap_length;
    const float distance = (1.0f - (interpolant - std::trunc(interpolant))) * length;
    t_entity* player = get_player_entity_by_id(0);
    if (player_viewed_entity(player) == nullptr) {
        return;
    }
    if (distance < START_LIGHTS_THIRD) {
        set_hud_race_state(HUD_RACE_STATE_THIRD_LIGHT);
    } else if (distance < START_LIGHTS_SECOND) {
        set_hud_race_state(HUD_RACE_STATE_SECOND_LIGHT);
    } else if (distance < START_LIGHTS_FIRST) {
        set_hud_race_state(HUD_RACE_STATE_FIRST_LIGHT);
    } else if (distance < START_CAMERA_DISTANCE) {
        if (get_replay_mode() == REPLAY_MODE_PLAYING || get_human_player_count() < 1) {
            return;
        }
        for (t_entity* p = get_entity_first(get_race_entity(), LIST_TYPE_PLAYER); p != nullptr;
             p = get_entity_successor(p, LIST_TYPE_PLAYER)) {
            t_entity* camera = get_player_camera_entity(p);
            if (camera != nullptr && get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) == CAMERA_SUB_TYPE_TV) {
                switch_camera_sub_type(camera, get_player_camera_view(0));
                set_camera_fov_angle(camera, START_CAMERA_FOV);
            }
        }
    } else if (distance < START_LIGHTS_OFF) {
        set_hud_race_state(HUD_RACE_STATE_LIGHTS_OFF);
    }
}

}  // namespace

t_entity* get_race_entity()
{
    return race_entity;
}

void set_race_entity(t_entity* race)
{
    race_entity = race;
}

void register_race_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_RACE, sizeof(t_race_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_RACE);
    ops.create = create_race;
    ops.destroy = destroy_race;
    ops.destroy_family = destroy_race_family;
    ops.kill = empty_entity_operation;
    ops.update = update_race_entity;
    for (t_float_type id : {FLOAT_TYPE_TRIGGER_MODE_INTERPOLANT, FLOAT_TYPE_TRIGGER_PREV_INTERPOLANT,
                            FLOAT_TYPE_AIR_TEMPERATURE, FLOAT_TYPE_RACE_TIME, FLOAT_TYPE_CAMERA_TIMER}) {
        install_float_accessors(ENTITY_TYPE_RACE, id, {set_race_float, get_race_float, set_race_float});
    }
    for (t_int_type id :
         {INT_TYPE_CAMERA_COUNT, INT_TYPE_TRIGGER_FLAG_CAMERA_LOCK, INT_TYPE_TRIGGER_FLAG_EDIT,
          INT_TYPE_TRIGGER_FLAG_FOCUS, INT_TYPE_TRIGGER_FLAG_MEASURE, INT_TYPE_TRIGGER_FLAG_MOVE,
          INT_TYPE_TRIGGER_FLAG_NAME, INT_TYPE_TRIGGER_SETUP_MODE, INT_TYPE_RACE_TIME_REMAINING,
          INT_TYPE_RACE_LAPS_REMAINING, INT_TYPE_TRIGGER_CURRENT_CREATE_SELECTION,
          INT_TYPE_TRIGGER_CURRENT_EDIT_SELECTION, INT_TYPE_CAMERA_DIRECTOR_REDUCING_VIEWPOINT_GAP,
          INT_TYPE_RACE_WEATHER, INT_TYPE_RACE_STATE}) {
        install_int_accessors(ENTITY_TYPE_RACE, id, {set_race_int, set_race_int, get_race_int});
    }
    install_vector_accessors(ENTITY_TYPE_RACE, VECTOR_TYPE_WIND_VECTOR,
                             {get_race_vector_pointer, set_race_vector, get_race_vector, set_race_vector});
    // The searches among the cars start at the race's lists many times a frame: the heads are
    // named by their places in the record for the getters' direct reads.
    const auto probe = std::make_unique<t_race_record>();
    t_entity probe_race{ENTITY_TYPE_RACE, probe.get(), nullptr, nullptr};
    for (t_list_type list_type : race_parent_lists) {
        install_list_accessors(
            ENTITY_TYPE_RACE, list_type,
            {get_race_first, set_race_first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        install_list_link_field(ENTITY_TYPE_RACE, list_type, LIST_LINK_FIRST,
                                record_field_offset(probe.get(), &race_first(&probe_race, list_type)));
    }
    install_list_accessors(ENTITY_TYPE_RACE, LIST_TYPE_UPDATE,
                           {nullptr, nullptr, get_race_parent, set_race_parent, get_race_successor,
                            set_race_successor, get_race_predecessor, set_race_predecessor});
}

void register_race_messages()
{
    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_CHECKPOINT_PASSED,
                                    handle_car_at_checkpoint);
    register_entity_message_handler(ENTITY_TYPE_RACE, ENTITY_MESSAGE_CAR_AT_GARAGE, handle_car_at_garage);
    for (t_entity_message message :
         {ENTITY_MESSAGE_RACE_UNUSED_2, ENTITY_MESSAGE_RACE_UNUSED_6, ENTITY_MESSAGE_RACE_UNUSED_7}) {
        register_entity_message_handler(ENTITY_TYPE_RACE, message, ignore_race_message);
    }
}

t_entity* get_car_at_race_position(int32_t position)
{
    if (position < 0 || race_entity == nullptr) {
        return nullptr;
    }
    for (t_entity* car = get_entity_first(race_entity, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_RACE_POSITION) == position) {
            return car;
        }
    }
    return nullptr;
}

t_entity* get_car_at_category_race_position(int32_t position, int32_t category)
{
    if (position < 0 || race_entity == nullptr) {
        return nullptr;
    }
    for (t_entity* car = get_entity_first(race_entity, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION) == position &&
            get_car_category(car) == category) {
            return car;
        }
    }
    return nullptr;
}

t_entity* get_next_car_wrapped(t_entity* car)
{
    t_entity* next = get_entity_successor(car, LIST_TYPE_CAR);
    if (next != nullptr) {
        return next;
    }
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    return race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : car;
}

t_entity* get_prev_car_wrapped(t_entity* car)
{
    t_entity* prev = get_entity_predecessor(car, LIST_TYPE_CAR);
    if (prev != nullptr) {
        return prev;
    }
    t_entity* race = get_entity_parent(car, LIST_TYPE_CAR);
    return race != nullptr ? get_last_in_entity_list(race, LIST_TYPE_CAR) : car;
}

int32_t get_laps_behind(t_entity* leader, t_entity* car)
{
    if (leader == car) {
        return 0;
    }
    const int32_t laps = get_race_laps();
    const auto limit = static_cast<float>(laps + 1);
    const float leader_laps = std::min(get_entity_float(leader, FLOAT_TYPE_FREE_INTERPOLANT), limit);
    const float car_laps = std::min(get_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT), limit);
    const auto behind = static_cast<int32_t>(std::trunc(leader_laps - car_laps));
    return std::clamp(behind, 0, std::max(laps - 1, 0));
}

float get_lap_fraction_gap(t_entity* a, t_entity* b)
{
    const float fa = get_entity_float(a, FLOAT_TYPE_INTERPOLANT);
    const float fb = get_entity_float(b, FLOAT_TYPE_INTERPOLANT);
    const float gap = std::fabs((fa - std::trunc(fa)) - (fb - std::trunc(fb)));
    return std::min(gap, 1.0f - gap);
}

int32_t get_car_laps_remaining(t_entity* car)
{
    if (is_competitive_session() == 0) {
        return 1;
    }
    const int32_t laps = get_race_laps();
    const int32_t lap_number = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    const int32_t session = get_session_type();
    if (session == SESSION_TYPE_PRACTICE || session == SESSION_TYPE_QUALIFYING ||
        race_weekend.car_count == 1) {
        return std::min(laps, laps - lap_number);
    }
    const int32_t flag = get_entity_int(car, INT_TYPE_LAST_LAP_FLAG);
    switch (flag) {
    case LAST_LAP_FLAG_FINISHED:
        return 0;
    case LAST_LAP_FLAG_LAST_LAP:
        return 1;
    case LAST_LAP_FLAG_RUNNING: {
        t_entity* leader = get_car_at_race_position(0);
        const int32_t behind = leader != nullptr ? get_laps_behind(leader, car) : 0;
        return std::min(std::max(laps - std::max(lap_number, 0) - behind, 1), laps);
    }
    default:
        fatal_error("RC_FUNCS: Illegal last_lap_flag value %d!", flag);
    }
}

void finish_player_car(t_entity* car)
{
    const int32_t car_state = get_entity_int(car, INT_TYPE_CAR_RACE_STATE);
    const bool in_pits = is_pit_state(car_state);
    if (!in_pits) {
        set_entity_int(car, INT_TYPE_CAR_RACE_STATE, RACE_CAR_STATE_FINISHED);
    }
    t_entity* player = car_player(car);
    t_entity* race = get_race_entity();
    if (player == nullptr || race == nullptr) {
        return;
    }
    bool all_players_finished = true;
    for (t_entity* p = get_entity_first(race, LIST_TYPE_PLAYER); p != nullptr;
         p = get_entity_successor(p, LIST_TYPE_PLAYER)) {
        t_entity* player_car = get_player_car_entity(p);
        if (player_car != nullptr &&
            get_entity_int(player_car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED) {
            all_players_finished = false;
        }
    }
    t_race_record& record = race_record(race);
    if (all_players_finished) {
        record.race_state = RACE_STATE_PLAYERS_FINISHED;
    }
    const t_race_services& s = services();
    if (!in_pits && has_player_car_model(player)) {
        if (s.deactivate_car_physics != nullptr) {
            s.deactivate_car_physics(car);
        }
        if (s.reset_car_physics != nullptr) {
            s.reset_car_physics(car);
        }
    }
    if (t_entity* camera = get_player_camera_entity(player); camera != nullptr) {
        switch_camera_sub_type(camera,
                               get_human_player_count() == 1 ? CAMERA_SUB_TYPE_TV : CAMERA_SUB_TYPE_CHASE);
    }
    record.finish_countdown = FINISH_COUNTDOWN;
    if (s.show_finish_panel != nullptr) {
        s.show_finish_panel(get_entity_int(player, INT_TYPE_PLAYER_ID),
                            get_entity_int(car, INT_TYPE_RACE_POSITION), best_lap_time(car));
    }
}

void update_race_entity(t_entity* race)
{
    t_race_record& record = race_record(race);
    const float dt = get_frame_dt();
    switch (record.race_state) {
    case RACE_STATE_BEFORE_START:
        update_start_lights();
        break;
    case RACE_STATE_ALL_FINISHED:
    case RACE_STATE_PLAYERS_FINISHED:
        if (in_game_events_active() != 0) {
            record.race_time += dt;
            record.finish_countdown -= dt;
            if (record.finish_countdown <= 0.0f && get_replay_mode() != REPLAY_MODE_PLAYING) {
                set_exit_to_front_end();
            }
        }
        break;
    default:
        record.race_time += dt;
        break;
    }
    record.camera_timer += dt;
}

float get_category_fastest_lap(int32_t category)
{
    if (race_entity == nullptr || category < 0 || category >= RACE_CATEGORY_COUNT) {
        return 0.0f;
    }
    return race_record(race_entity).fastest_lap[static_cast<std::size_t>(category)];
}

int32_t get_category_fastest_lap_holder(int32_t category)
{
    if (race_entity == nullptr || category < 0 || category >= RACE_CATEGORY_COUNT) {
        return -1;
    }
    return race_record(race_entity).fastest_lap_holder[static_cast<std::size_t>(category)];
}

void reset_race_fastest_laps(t_entity* race)
{
    race_record(race).fastest_lap.fill(0.0f);
    race_record(race).fastest_lap_holder.fill(-1);
}

float get_race_finish_countdown()
{
    return race_entity != nullptr ? race_record(race_entity).finish_countdown : 0.0f;
}

int32_t get_car_category(t_entity* car)
{
    const t_driver_record* driver = find_driver_record(get_entity_int(car, INT_TYPE_DRIVER_INDEX));
    return driver != nullptr ? get_driver_category(driver) : -1;
}
