// The race engineer's record, shared by the race engineer's own modules.
#pragma once

#include <cstdint>

#include "entity/mobile/mb_funcs.h"

struct t_race_engineer_record {
    int32_t detected_errors;  // INT_TYPE_RACE_ENGINEER_DETECTED_ERRORS
    float pass_timer;         // FLOAT_TYPE_RACE_ENGINEER_PASS_TIMER, seconds
    float session_clock;      // seconds since creation or the last reset
    float quiet_clock;        // seconds since the race engineer last spoke
    t_entity_links race;      // in the race's LIST_TYPE_RACE_ENGINEER
    t_entity_links update;
};

inline t_race_engineer_record& race_engineer_record(t_entity* entity)
{
    return *get_entity_record<t_race_engineer_record>(entity);
}

// The class's update operation (each frame, phase 3).
void update_race_engineer(t_entity* engineer);
// The race engineer's clocks and every radio kind's time since played grow by the frame time.
void advance_race_engineer_clocks(t_entity* engineer, float frame_time);
// Whether the start announcement has been made this session; set once it is.
bool is_start_announced();
void set_start_announced();
void set_race_engineer_lap_flag(int32_t flag);
