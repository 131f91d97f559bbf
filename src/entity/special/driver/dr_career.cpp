// What a career race leaves in the driver database: a little development after each race, a
// season's growth (or decline) after the last, and the human players' rivals.
#include <algorithm>
#include <cmath>

#include "entity/special/driver/dr_funcs.h"
#include "entity/special/driver/dr_record.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"

namespace {

constexpr float DEVELOPMENT_RATE = 0.001f;    // of potential, per race
constexpr float EMOTION_CARRY_RATE = 0.005f;  // of the race's change, by lack of composure
constexpr float SEASON_GROWTH_RATE = 0.07f;   // of potential, per season
constexpr int32_t YOUNG_DRIVER_RACES = 40;
constexpr float YOUNG_POTENTIAL_LOSS = 0.0667f;  // per season
constexpr float OLD_POTENTIAL_LOSS = 0.1333f;
constexpr float RIVAL_CHANGE = 0.2f;

// Race weather values in which the driver learns the dry.
bool is_dry_lesson(int32_t weather)
{
    return weather == 1 || weather == 2;
}

void raise(float& value, float amount)
{
    value = std::clamp(value + amount, 0.0f, 1.0f);
}

}  // namespace

void update_driver_emotions(t_entity* driver)
{
    t_driver_record* record = get_driver_entity_record(driver);
    if (record == nullptr) {
        return;
    }
    const float f = record->abilities[ABILITY_POTENTIAL] * DEVELOPMENT_RATE;
    raise(record->abilities[ABILITY_JUDGEMENT], f * 0.5f);
    t_entity* race = get_race_entity();
    const int32_t weather = race != nullptr ? get_entity_int(race, INT_TYPE_RACE_WEATHER) : 0;
    raise(record->abilities[is_dry_lesson(weather) ? ABILITY_DRY_CONDITIONS : ABILITY_WET_CONDITIONS], f);
    raise(record->abilities[get_race_weather() == 0 ? ABILITY_GOOD_LIGHT : ABILITY_BAD_LIGHT], f);
    raise(record->abilities[ABILITY_CAR_KNOWLEDGE], f);
    const int32_t track = get_current_track_index();
    if (track >= 0 && track < DRIVER_TRACK_COUNT) {
        raise(record->track_values[static_cast<std::size_t>(track)], f);
    }
    const float carry = (1.0f - record->abilities[ABILITY_COMPOSURE]) * EMOTION_CARRY_RATE;
    for (int32_t i = 0; i < DRIVER_EMOTION_COUNT; ++i) {
        float& stored = record->emotions[static_cast<std::size_t>(i)];
        stored = std::clamp(stored + (get_driver_emotion(driver, i) - stored) * carry, -1.0f, 1.0f);
    }
    update_driver_relationship(driver);
}

void update_driver_careers(t_entity* driver)
{
    t_driver_record* record = get_driver_entity_record(driver);
    if (record == nullptr) {
        return;
    }
    // The two byte counters: races developed, and races since development stopped.
    uint8_t& races = record->age;
    if (races < UINT8_MAX) {
        ++races;
    }
    const auto limit = static_cast<int32_t>(50.0f - (1.0f - get_driver_overall_rating(record)) * 10.0f);
    if (races < limit) {
        const float g = record->abilities[ABILITY_POTENTIAL] * SEASON_GROWTH_RATE;
        raise(record->abilities[ABILITY_CONSTITUTION], g);
        raise(record->abilities[ABILITY_JUDGEMENT], g);
        if (races < YOUNG_DRIVER_RACES) {
            raise(record->abilities[ABILITY_PATIENCE], g);
            raise(record->abilities[ABILITY_COMPOSURE], g);
        }
        raise(record->abilities[ABILITY_POTENTIAL],
              -(races < YOUNG_DRIVER_RACES ? YOUNG_POTENTIAL_LOSS : OLD_POTENTIAL_LOSS));
    } else if (record->career_flag < UINT8_MAX) {
        ++record->career_flag;
    }
}

void choose_player_rivals()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (int32_t player = 0; player < get_human_player_count() && player < HUMAN_PLAYER_LIMIT; ++player) {
        const int32_t player_driver = get_player_driver(player);
        const int32_t category = get_player_category(player);
        if (find_driver_record(player_driver) == nullptr) {
            continue;
        }
        int32_t rise_driver = -1;
        float rise = RIVAL_CHANGE;
        int32_t drop_driver = -1;
        float drop = RIVAL_CHANGE;
        for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
             car = get_entity_successor(car, LIST_TYPE_CAR)) {
            t_entity* driver = get_car_driver(car);
            const t_driver_record* record = driver != nullptr ? get_driver_entity_record(driver) : nullptr;
            if (record == nullptr || get_entity_int(driver, INT_TYPE_ID) == player_driver ||
                get_driver_category(record) != category) {
                continue;
            }
            const float change =
                get_driver_relationship(driver, player_driver, RELATIONSHIP_RIVALRY) -
                record->relationships[static_cast<std::size_t>(player_driver)][RELATIONSHIP_RIVALRY];
            if (change > rise) {
                rise = change;
                rise_driver = get_entity_int(driver, INT_TYPE_ID);
            } else if (-change > drop) {
                drop = -change;
                drop_driver = get_entity_int(driver, INT_TYPE_ID);
            }
        }
        // The pair: the rival's driver index, and 1 for a grown rivalry or 0 for a fallen one.
        if (rise_driver >= 0) {
            set_car_record_pair(player, rise_driver, 1);
        } else if (drop_driver >= 0) {
            set_car_record_pair(player, drop_driver, 0);
        }
    }
}
