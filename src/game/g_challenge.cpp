#include "game/g_challenge.h"

#include <array>

#include "game/translat.h"
#include "platform/log.h"

namespace {

struct t_challenge_state {
    std::array<challenge_record, CHALLENGE_EVENT_COUNT> events{};
    int32_t current_event = 0;
    int32_t current_race = 0;
};

t_challenge_state state;

// The name text of each event, by its place in the database.
constexpr std::array<int32_t, CHALLENGE_EVENT_COUNT> EVENT_NAME_TEXTS = {
    TXT_CHALLENGE_EVENT_AUDI_TT,
    TXT_CHALLENGE_EVENT_GT_CUP,
    TXT_CHALLENGE_EVENT_NOBLE,
    TXT_CHALLENGE_EVENT_BRITISH_V_GERMAN,
    TXT_CHALLENGE_EVENT_QUAIFE,
    TXT_CHALLENGE_EVENT_EURO_CUP,
    TXT_CHALLENGE_EVENT_BMW_M3,
    TXT_CHALLENGE_EVENT_GERMAN_GT,
    TXT_CHALLENGE_EVENT_SPRINT_CUP,
    TXT_CHALLENGE_EVENT_SINUTRA,
    TXT_CHALLENGE_EVENT_GTS_CUP,
    TXT_CHALLENGE_EVENT_PANOZ_ESPERANTE,
    TXT_CHALLENGE_EVENT_STORM_CUP,
    TXT_CHALLENGE_EVENT_VEMAC,
    TXT_CHALLENGE_EVENT_SEBRING_CUP,
    TXT_CHALLENGE_EVENT_LISTER_STORM,
    TXT_CHALLENGE_EVENT_TRANS_ATLANTIC,
    TXT_CHALLENGE_EVENT_MCLAREN_F1,
    TXT_CHALLENGE_EVENT_BRITISH_CUP,
    TXT_CHALLENGE_EVENT_FAR_EASTERN,
    TXT_CHALLENGE_EVENT_BMW_V12,
    TXT_CHALLENGE_EVENT_PROTOTYPE_CUP,
    TXT_CHALLENGE_EVENT_DOME,
    TXT_CHALLENGE_EVENT_HIGH_SPEED,
    TXT_CHALLENGE_EVENT_PANOZ_LMP,
    TXT_CHALLENGE_EVENT_FAST_AND_FURIOUS,
    TXT_CHALLENGE_EVENT_BENTLEY,
    TXT_CHALLENGE_EVENT_TRAFFIC,
    TXT_CHALLENGE_EVENT_AUDI_R8,
    TXT_CHALLENGE_EVENT_AUDI_V_BENTLEY,
    TXT_CHALLENGE_EVENT_PILBEAM,
    TXT_CHALLENGE_EVENT_SEBRING_50,
    TXT_CHALLENGE_EVENT_LISTER_LMP,
    TXT_CHALLENGE_EVENT_BONUS_CAR,
    TXT_CHALLENGE_EVENT_AMERICA_V_JAPAN_V_EUROPE,
    TXT_CHALLENGE_EVENT_ROCKINGHAM_OVAL_ENDURANCE,
    TXT_CHALLENGE_EVENT_ROCKINGHAM,
};

challenge_record& event_record(int32_t event)
{
    if (event < 0 || event >= CHALLENGE_EVENT_COUNT) {
        fatal_error("g_chall.c: unknown challenge event %d", event);
    }
    return state.events[static_cast<std::size_t>(event)];
}

const t_challenge_race* race_slot(int32_t event, int32_t race)
{
    if (race < 0 || race >= CHALLENGE_RACE_LIMIT) {
        return nullptr;
    }
    return &event_record(event).races[race];
}

}  // namespace

void reset_challenge_data()
{
    for (challenge_record& record : state.events) {
        record = {};
        for (t_challenge_race& race : record.races) {
            race.track = CHALLENGE_NO_TRACK;
        }
    }
    state.current_event = 0;
    state.current_race = 0;
}

challenge_record& get_challenge_record(int32_t event)
{
    return event_record(event);
}

int32_t get_challenge_index()
{
    return state.current_event;
}

void set_challenge_index(int32_t event)
{
    state.current_event = event;
}

int32_t get_challenge_race_index()
{
    return state.current_race;
}

t_track_record* get_challenge_race_track(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    if (slot == nullptr || slot->track < 0 || slot->track >= CHALLENGE_NO_TRACK) {
        return nullptr;
    }
    return get_track(slot->track);
}

int32_t get_challenge_race_laps(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->laps : 0;
}

int32_t get_challenge_race_weather(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->weather : 0;
}

int32_t get_challenge_race_field(int32_t event, int32_t race)
{
    const t_challenge_race* slot = race_slot(event, race);
    return slot != nullptr ? slot->field : 0;
}

int32_t get_challenge_player_car_insert_type(int32_t event)
{
    return event_record(event).player_car_insert_type;
}

int32_t get_challenge_category(int32_t)
{
    return -1;
}

int32_t is_manufacturer_challenge(int32_t)
{
    return 0;
}

int32_t count_challenge_drivable_teams(int32_t)
{
    return 0;
}

int32_t challenge_has_drivable_teams(int32_t event)
{
    return count_challenge_drivable_teams(event) > 0 ? 1 : 0;
}

int32_t get_challenge_drivable_team(int32_t, int32_t)
{
    return -1;
}

int32_t get_challenge_enable_qualifying(int32_t)
{
    return 1;
}

int32_t count_challenge_entries(int32_t)
{
    return 0;
}

int32_t find_challenge_entry(int32_t, int32_t team_id)
{
    return team_id;
}

float get_challenge_car_modifier(int32_t)
{
    return 0.0f;
}

float get_challenge_average_driver_ability(int32_t)
{
    return 1.0f;
}

void load_challenge_database() {}

void clear_timed_texts() {}

const char16_t* get_challenge_event_name(int32_t event)
{
    event_record(event);
    return get_language_text(EVENT_NAME_TEXTS[static_cast<std::size_t>(event)]);
}
t_track_record* start_challenge_event(int32_t event)
{
    state.current_event = event;
    state.current_race = -1;
    return next_challenge_race();
}

t_track_record* next_challenge_race()
{
    ++state.current_race;
    if (state.current_race >= CHALLENGE_RACE_LIMIT) {
        return nullptr;
    }
    return get_challenge_race_track(state.current_event, state.current_race);
}

int32_t finished_challenge_event(int32_t /*place*/)
{
    return 0;
}

void load_challenge_drivers() {}
