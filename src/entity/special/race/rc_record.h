// The race entity's record, shared by the race class's own modules.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/mb_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "platform/maths/maths_vector.h"

// The lists the race is the parent of, in the order of its record's first members.
inline constexpr std::array<t_list_type, 9> race_parent_lists = {
    LIST_TYPE_CAR,
    LIST_TYPE_CHECKPOINT,
    LIST_TYPE_OBSTACLE,
    LIST_TYPE_PLAYER,
    LIST_TYPE_RACE_ENGINEER,
    LIST_TYPE_SOUND_EFFECT,
    LIST_TYPE_TRIGGER_DYNAMIC,
    LIST_TYPE_TRIGGER_SAVE,
    LIST_TYPE_TRIGGER_STATIC,
};

struct t_race_record {
    float finish_countdown;  // seconds
    float trigger_mode_interpolant;
    float trigger_prev_interpolant;
    float air_temperature;  // degrees
    float race_time;        // seconds
    float camera_timer;     // seconds
    int32_t camera_count;
    std::array<int32_t, 6> trigger_flags;  // camera lock, edit, focus, measure, move, name
    int32_t trigger_setup_mode;
    int32_t race_time_remaining;
    int32_t race_laps_remaining;
    int32_t trigger_create_selection;
    int32_t trigger_edit_selection;
    int32_t director_viewpoint_gap;
    std::array<float, RACE_CATEGORY_COUNT> fastest_lap;           // seconds, 0 without one
    std::array<int32_t, RACE_CATEGORY_COUNT> fastest_lap_holder;  // driver index, -1 without one
    int32_t race_weather;
    t_vector4 wind;
    int32_t race_state;  // t_race_state
    std::array<t_entity*, race_parent_lists.size()> first;
    t_entity_links update;
};
