// The driver entity's record, shared by the driver class's own modules.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_driver.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/driver/dr_funcs.h"

struct t_driver_entity_record {
    std::array<float, DRIVER_EMOTION_COUNT> emotions;      // t_driver_emotion, each -1..1
    std::array<float, RACE_ABILITY_COUNT> race_abilities;  // t_driver_race_ability, each 0..1
    float score;
    int32_t id;     // the driver's index in the driver database
    int32_t alive;  // 1 from creation until killed or destroyed
    std::array<std::array<float, 2>, DRIVER_COUNT> relationships;  // per other driver, each -1..1
    int32_t player_type;                                           // 0 computer, 1 human
    t_entity_links car;                                            // LIST_TYPE_DRIVER, under the car
    t_entity_links update;
};
