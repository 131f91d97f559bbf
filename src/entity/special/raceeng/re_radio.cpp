#include <array>

#include "databases/db_radio.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/raceeng/re_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "platform/maths/random.h"
#include "platform/sound/music.h"
#include "screens/fe_speech.h"

namespace {

// Away from the line (as a lap fraction) every message may be sent.
constexpr float NEAR_LINE_BEFORE = 0.9f;
constexpr float NEAR_LINE_AFTER = 0.1f;

// Messages meant for the line: a car within a tenth of a lap of it and still running hears only
// these.
constexpr bool is_line_message(int32_t message)
{
    return (message >= 20 && message <= 32) || (message >= 39 && message <= 58) || message == 62 ||
           message == 64 || message == 65 || message == 69 || message == 76 || message == 77;
}

// A finished car in a race or qualifying hears its result only.
constexpr bool is_result_message(int32_t message)
{
    return (message >= 59 && message <= 61) || (message >= 71 && message <= 73);
}

struct t_race_engineer_state {
    int32_t lap_flag;
    bool start_announced;
    t_entity* last_overtaken;
};

t_race_engineer_state state{};

bool any_player_without_car()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return true;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (get_player_car_entity(player) == nullptr) {
            return true;
        }
    }
    return false;
}

int32_t handle_radio_message(t_entity_message message, t_entity* /*engineer*/,
                             const t_message_value& /*first*/, t_message_arguments& /*further*/)
{
    race_engineer_dispatch(entity_message_radio_type(message));
    return 1;
}

}  // namespace

void register_race_engineer_messages()
{
    for (int32_t m = ENTITY_MESSAGE_RADIO_FIRST; m <= ENTITY_MESSAGE_RADIO_LAST; ++m) {
        register_entity_message_handler(ENTITY_TYPE_RACE_ENGINEER, static_cast<t_entity_message>(m),
                                        handle_radio_message);
    }
}

void race_engineer_dispatch(int32_t radio_type)
{
    t_entity* engineer = get_race_engineer();
    if (engineer == nullptr || radio_type < 0 || radio_type >= RADIO_MESSAGE_COUNT ||
        get_human_player_count() >= 2 || get_replay_mode() == REPLAY_MODE_PLAYING ||
        any_player_without_car()) {
        return;
    }
    t_radio_message& kind = *get_radio_message(radio_type);
    // A kind with no recording says nothing.
    if (kind.sample_count == 0 || kind.samples == nullptr) {
        return;
    }
    const int32_t count = kind.sample_count;
    int32_t variant = random_value() % count;
    if (variant == kind.engineer_value) {
        variant = kind.engineer_value + 1 >= count ? 0 : kind.engineer_value + 1;
    }
    t_race_engineer_record& record = race_engineer_record(engineer);
    if (!(record.session_clock > kind.offset_time) || !(record.quiet_clock > kind.general_speech_time) ||
        !(kind.engineer_time >= kind.repeat_time)) {
        return;
    }
    play_race_engineer_speech(kind.samples[variant], kind.priority, kind.expire_time);
    kind.engineer_time = 0.0f;
    record.quiet_clock = 0.0f;
    kind.engineer_value = variant;
}

bool race_event_gate(t_entity* car, int32_t message)
{
    const float x = get_entity_float(car, FLOAT_TYPE_INTERPOLANT);
    if (x >= NEAR_LINE_AFTER && x <= NEAR_LINE_BEFORE) {
        return true;
    }
    if (get_car_laps_remaining(car) >= 1 || get_game_type() == GAME_TYPE_TIME_TRIAL ||
        get_session_type() == SESSION_TYPE_PRACTICE) {
        return is_line_message(message);
    }
    return is_result_message(message);
}

void send_race_engineer_message(t_entity* car, int32_t message)
{
    t_entity* engineer = get_race_engineer();
    if (engineer == nullptr || car == nullptr || !race_event_gate(car, message)) {
        return;
    }
    send_entity_message(static_cast<t_entity_message>(message), engineer, 0, {0});
}

void advance_race_engineer_clocks(t_entity* engineer, float frame_time)
{
    for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
        get_radio_message(kind)->engineer_time += frame_time;
    }
    t_race_engineer_record& record = race_engineer_record(engineer);
    record.session_clock += frame_time;
    record.quiet_clock += frame_time;
}

void clear_race_engineer_start_announcement()
{
    state.start_announced = false;
}

bool is_start_announced()
{
    return state.start_announced;
}

void set_start_announced()
{
    state.start_announced = true;
}

void reset_race_engineer()
{
    if (t_entity* engineer = get_race_engineer(); engineer != nullptr) {
        race_engineer_record(engineer).detected_errors = 0;
    }
    for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
        t_radio_message& message = *get_radio_message(kind);
        message.engineer_time = message.repeat_time;
    }
    state.last_overtaken = nullptr;
    state.lap_flag = 0;
    // A call of the last session still on the air ends here.
    stop_sample_file();
}

float get_race_engineer_session_clock()
{
    t_entity* engineer = get_race_engineer();
    return engineer != nullptr ? race_engineer_record(engineer).session_clock : 0.0f;
}

float get_race_engineer_quiet_clock()
{
    t_entity* engineer = get_race_engineer();
    return engineer != nullptr ? race_engineer_record(engineer).quiet_clock : 0.0f;
}

int32_t get_race_engineer_lap_flag()
{
    return state.lap_flag;
}

void set_race_engineer_lap_flag(int32_t flag)
{
    state.lap_flag = flag;
}

int32_t is_race_engineer_idle()
{
    return state.lap_flag == 0 ? 1 : 0;
}

t_entity* get_last_overtaken_car()
{
    return state.last_overtaken;
}

void set_last_overtaken_car(t_entity* car)
{
    state.last_overtaken = car;
}
