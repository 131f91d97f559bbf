#include "screens/i_hud.h"

#include <array>
#include <cstdio>

#include "databases/db_engine.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "platform/log.h"

namespace {

std::array<t_hud_message, HUMAN_PLAYER_LIMIT> hud_messages;
int32_t hud_race_state = HUD_RACE_STATE_LIGHTS_OFF;

constexpr t_hud_driving_aids NO_DRIVING_AIDS = {-1, 0, 0.0f, -1, 0, 0.0f};
std::array<t_hud_driving_aids, HUMAN_PLAYER_LIMIT> driving_aids = {NO_DRIVING_AIDS, NO_DRIVING_AIDS};

constexpr float LOW_FUEL_LAPS = 3.0f;
constexpr int32_t LOW_FUEL_RACE_LAPS = 3;
constexpr float METRES_PER_KILOMETRE = 1000.0f;

t_hud_driving_aids* player_driving_aids(int32_t player)
{
    if (player < 0 || player >= HUMAN_PLAYER_LIMIT) {
        return nullptr;
    }
    return &driving_aids[static_cast<std::size_t>(player)];
}

bool is_car_running(t_entity* car)
{
    switch (get_entity_int(car, INT_TYPE_CAR_RACE_STATE)) {
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        return true;
    default:
        return false;
    }
}

int32_t viewing_player_index(t_entity* entity)
{
    if (entity == nullptr) {
        return 0;
    }
    t_entity* player = get_camera_player(entity);
    if (player == nullptr) {
        return 0;
    }
    int32_t id = get_entity_int(player, INT_TYPE_PLAYER_ID);
    return id >= 0 && id < HUMAN_PLAYER_LIMIT ? id : 0;
}

}  // namespace

void set_player_hud_text(t_entity* entity, const char* text, float seconds)
{
    t_hud_message& message = hud_messages[static_cast<std::size_t>(viewing_player_index(entity))];
    std::snprintf(message.text, sizeof message.text, "%s", text != nullptr ? text : "");
    message.seconds = seconds;
}

const t_hud_message& get_player_hud_message(int32_t player)
{
    return hud_messages[static_cast<std::size_t>(player >= 0 && player < HUMAN_PLAYER_LIMIT ? player : 0)];
}

void set_hud_race_state(int32_t state)
{
    hud_race_state = state;
}

int32_t get_hud_race_state()
{
    return hud_race_state;
}

bool is_hud_start_go()
{
    return hud_race_state == HUD_RACE_STATE_GO;
}

void show_race_message(int32_t type, int32_t player)
{
    if (type < 0 || type >= RACE_MESSAGE_TYPE_COUNT) {
        fatal_error("i_rcmess: unknown type %d", type);
    }
    t_hud_driving_aids* aids = player_driving_aids(player);
    if (aids == nullptr || get_player_entity_by_id(player) == nullptr ||
        get_replay_mode() == REPLAY_MODE_PLAYING) {
        return;
    }
    aids->race_message = type;
    aids->race_message_time = RACE_MESSAGE_DISPLAY_TIME;
}

void set_race_message_visible(int32_t player, int32_t visible)
{
    if (t_hud_driving_aids* aids = player_driving_aids(player); aids != nullptr) {
        aids->race_message_visible = visible != 0 ? 1 : 0;
    }
}

void show_suggested_gear(int32_t gear, int32_t player)
{
    if (t_hud_driving_aids* aids = player_driving_aids(player); aids != nullptr) {
        aids->suggested_gear = gear;
        aids->suggested_gear_state = SUGGESTED_GEAR_SHOWN;
        aids->suggested_gear_timer = 0.0f;
    }
}

const t_hud_driving_aids& get_hud_driving_aids(int32_t player)
{
    const t_hud_driving_aids* aids = player_driving_aids(player);
    return aids != nullptr ? *aids : driving_aids[0];
}

void reset_hud_driving_aids()
{
    driving_aids.fill(NO_DRIVING_AIDS);
}

bool is_low_fuel_warning_due(t_entity* car, bool any_laps_left)
{
    if (car == nullptr || get_simulation_option_state(SIMULATION_OPTION_FULL) == 0 ||
        get_car_player(car) == nullptr || !is_car_running(car)) {
        return false;
    }
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const t_track_data* track = get_session_track_data();
    if (engine == nullptr || track == nullptr || !(engine->average_kpl > 0.0f) ||
        !(track->lap_length > 0.0f)) {
        return false;
    }
    // The car burns its speed over the engine's distance per unit of fuel (the drive step's rule).
    const float per_lap = track->lap_length / (engine->average_kpl * METRES_PER_KILOMETRE);
    if (get_entity_float(car, FLOAT_TYPE_FUEL_MASS) >= LOW_FUEL_LAPS * per_lap) {
        return false;
    }
    return any_laps_left || get_car_laps_remaining(car) >= LOW_FUEL_RACE_LAPS;
}

void load_hud_graphics() {}

void free_hud_graphics() {}

void show_hud_screen() {}

void free_hud() {}
