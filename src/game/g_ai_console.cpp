#include "game/g_ai_console.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/log.h"

namespace {

std::array<t_ai_console_float, AI_CONSOLE_FLOAT_COUNT> ai_floats = {{
    {"ai_console_skill_easy_cd_modifier", 1.5f, 0.0f, 5.0f},
    {"ai_console_skill_easy_mech_drag_modifier", 1.5f, 0.0f, 5.0f},
    {"ai_console_skill_easy_grip_modifier", 0.75f, 0.0f, 5.0f},
    {"ai_console_skill_medium_cd_modifier", 1.15f, 0.0f, 5.0f},
    {"ai_console_skill_medium_mech_drag_modifier", 1.5f, 0.0f, 5.0f},
    {"ai_console_skill_medium_grip_modifier", 0.85f, 0.0f, 5.0f},
    {"ai_console_skill_hard_cd_modifier", 1.0f, 0.0f, 5.0f},
    {"ai_console_skill_hard_mech_drag_modifier", 1.5f, 0.0f, 5.0f},
    {"ai_console_skill_hard_grip_modifier", 1.0f, 0.0f, 5.0f},
    {"ai_console_skill_easy_catchup_value", 0.0f, 0.0f, 1.0f},
    {"ai_console_skill_medium_catchup_value", 0.0f, 0.0f, 1.0f},
    {"ai_console_skill_hard_catchup_value", 0.0f, 0.0f, 1.0f},
    {"ai_console_skill_easy_laptime_modifier", 1.06f, 0.9f, 2.0f},
    {"ai_console_gt_camber_modifier", 1.45f, -1.0f, 3.0f},
    {"ai_console_gts_camber_modifier", 1.55f, -1.0f, 3.0f},
    {"ai_console_pro_camber_modifier", 1.46f, -1.0f, 3.0f},
    {"ai_console_clutch_wear_limit_critical", 0.26f, 0.0f, 1.0f},
    {"ai_console_clutch_wear_limit_worn", 0.99f, 0.0f, 1.0f},
    {"ai_console_engine_wear_limit_critical", 0.51f, 0.0f, 1.0f},
    {"ai_console_engine_wear_limit_worn", 0.99f, 0.0f, 1.0f},
    {"ai_console_gearbox_wear_limit_critical", 0.11f, 0.0f, 1.0f},
    {"ai_console_gearbox_wear_limit_worn", 0.6f, 0.0f, 1.0f},
    {"ai_console_tyre_wear_limit_critical", 0.51f, 0.0f, 1.0f},
    {"ai_console_tyre_wear_limit_worn", 0.6f, 0.0f, 1.0f},
    {"ai_console_brake_wear_limit_critical", 0.26f, 0.0f, 1.0f},
    {"ai_console_brake_wear_limit_worn", 0.99f, 0.0f, 1.0f},
    {"ai_console_player_proximity_to_pit_start", 5.0f, 0.1f, 50.0f},
    {"ai_console_test_distance_ahead_for_pit_exit", 1.0f, 0.1f, 100.0f},
    {"ai_console_test_distance_behind_for_pit_exit", 60.0f, 0.1f, 500.0f},
    {"ai_console_test_distance_ahead_for_pitting_car", 30.0f, 0.1f, 100.0f},
    {"ai_console_flying_lap_start_speed_scaling_factor", 0.5f, 0.0f, 1.0f},
    {"ai_console_min_pit_lookahead_distance", 5.0f, 0.1f, 100.0f},
    {"ai_console_max_pit_lookahead_distance", 50.0f, 0.1f, 1000.0f},
    {"ai_console_refuel_litres_per_second", 8.0f, 0.1f, 50.0f},
    {"ai_console_reshod_basic_time", 7.0f, 0.1f, 60.0f},
    {"ai_console_max_time_to_fix_brakes", 12.0f, 0.1f, 120.0f},
    {"ai_console_max_time_to_fix_clutch", 14.0f, 0.1f, 120.0f},
    {"ai_console_max_time_to_fix_engine", 20.0f, 0.1f, 120.0f},
    {"ai_console_max_time_to_fix_gearbox", 16.0f, 0.1f, 120.0f},
    {"ai_console_pit_radius_tangent_lookahead", 10.0f, 0.1f, 100.0f},
    {"ai_console_collision_severity_threshold_nudge", 6.0f, 0.1f, 100.0f},
    {"ai_console_collision_severity_threshold_lost_place", 12.0f, 0.1f, 100.0f},
    {"ai_console_collision_severity_threshold_light_damage", 20.0f, 0.1f, 100.0f},
    {"ai_console_collision_severity_threshold_medium_damage", 40.0f, 0.1f, 100.0f},
    {"ai_console_collision_severity_threshold_bad_damage", 70.0f, 0.1f, 100.0f},
    {"ai_console_challenge_driver_minimum_ability", 0.6f, 0.0f, 1.0f},
    {"ai_console_challenge_driver_maximum_ability", 1.0f, 0.0f, 1.0f},
}};

std::array<t_ai_console_int, AI_CONSOLE_INT_COUNT> ai_ints = {{
    {"ai_console_display_game_ai_driver_emotions", 1, 0, 1},
    {"ai_console_display_demo_ai_driver_emotions", 1, 0, 1},
}};

// The last place found for each name address seen, by a hash of the address.
struct t_name_cache_slot {
    const char* name = nullptr;
    int32_t index = -1;
};

constexpr std::size_t NAME_CACHE_SIZE = 64;
constexpr int32_t NAME_CACHE_SHIFT = 3;  // literals are rarely closer than 8 bytes apart
std::array<t_name_cache_slot, NAME_CACHE_SIZE> name_cache = {};

}  // namespace

void register_ai_skill_console_variables()
{
    for (t_ai_console_float& variable : ai_floats) {
        register_console_float(variable.name, &variable.value, variable.minimum, variable.maximum, nullptr);
    }
    for (t_ai_console_int& variable : ai_ints) {
        register_console_int(variable.name, &variable.value, variable.minimum, variable.maximum, nullptr);
    }
}

int32_t find_ai_console_float(const char* name)
{
    for (std::size_t i = 0; i < ai_floats.size(); ++i) {
        if (std::strcmp(ai_floats[i].name, name) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    fatal_error("G_AI_CONSOLE: unknown variable %s", name);
}

float get_ai_console_float_at(int32_t index)
{
    if (index < 0 || index >= AI_CONSOLE_FLOAT_COUNT) {
        fatal_error("G_AI_CONSOLE: no variable at %d", index);
    }
    return ai_floats[static_cast<std::size_t>(index)].value;
}

float get_ai_console_float(const char* name)
{
    // Callers pass the same few names every frame, mostly from the same literals: the last place
    // found for a name's address is tried first, and confirmed by one comparison, so a caller's
    // buffer that now holds another name still finds the right variable.
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    t_name_cache_slot& slot = name_cache[(address >> NAME_CACHE_SHIFT) % NAME_CACHE_SIZE];
    if (slot.name == name && slot.index >= 0 &&
        std::strcmp(ai_floats[static_cast<std::size_t>(slot.index)].name, name) == 0) {
        return ai_floats[static_cast<std::size_t>(slot.index)].value;
    }
    const int32_t index = find_ai_console_float(name);
    slot = {name, index};
    return ai_floats[static_cast<std::size_t>(index)].value;
}

int32_t get_ai_console_int(const char* name)
{
    for (const t_ai_console_int& variable : ai_ints) {
        if (std::strcmp(variable.name, name) == 0) {
            return variable.value;
        }
    }
    fatal_error("G_AI_CONSOLE: unknown variable %s", name);
}
