// Trigger records, their tagged text file and the tests a passing car makes against them.
#pragma once

#include <cstdint>
#include <vector>

struct t_memory_file;

enum t_trigger_sub_type : int32_t {
    ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_CLEAR = 0,
    ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_PRESET = 1,
    ENTITY_SUB_TYPE_TRIGGER_STATIC_ICON_START_FINISH = 2,
    ENTITY_SUB_TYPE_TRIGGER_STATIC_SUGGESTED_GEAR = 3,
    NUM_ENTITY_SUB_TYPE_TRIGGER = 4
};

inline constexpr int32_t TRIGGER_TRACK_COUNT = 12;
inline constexpr float TRIGGER_TOLERANCE = 0.001f;  // of a lap

struct t_trigger {
    int32_t sub_type;  // t_trigger_sub_type, -1 when the file gave none
    int32_t suggested_gear;
    int32_t icon_preset;  // -1 none
    int32_t track;        // 0..11
    float icon_timer;     // seconds
    float interpolant;    // 0 to 1 along the racing line
    int32_t switch_on;    // 1 while a player's car is at the trigger
};

// The file names by index: 4 is the game's; any other index gives null.
const char* get_trigger_file_name(int32_t index);

// Reads a trigger file: each run of fields closed by TRIGGER_END gives one trigger of the given
// track (fields left out keep the previous trigger's value). Reading stops at END or at the end
// of the file; a value that does not read (cut off or garbled) ends the reading there, keeping
// the triggers before it. Returns false when the file stopped on such a value.
bool read_trigger_file(t_memory_file* file, int32_t track, std::vector<t_trigger>& out);

// The distance around the lap between a trigger at t and a car at x, the shorter way round.
float get_trigger_lap_distance(float t, float x);
// The distance around the lap between x and the trigger's interpolant is within tolerance.
int32_t is_car_at_trigger(const t_trigger& trigger, float x, float tolerance);
// The interpolant of the trigger nearest to x around the lap; x when there is none.
float nearest_trigger_interpolant(const std::vector<t_trigger>& triggers, float x);

// What a player is to be shown when the car passes a trigger.
struct t_trigger_hint {
    int32_t hide_message;  // 1: the player's race message is hidden
    int32_t show_preset;   // >= 0: this race message is shown
    int32_t show_gear;     // >= 0 (only for suggested-gear triggers): this gear is shown
};
// One car against one trigger: heading is the dot product of the car's forward axis with the
// track's direction, lap the car's lap number. Sets the trigger's switch.
t_trigger_hint update_player_trigger(t_trigger& trigger, float interpolant, float heading, int32_t lap);
