// The car class: every car of a session, human or computer driven. Its record (cr_record.h) is
// private to the class; everyone else reads and writes a car through its attributes and these
// functions.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_tyre_data;

// INT_TYPE_CAR_RACE_STATE.
enum t_car_race_state : int32_t {
    CAR_RACE_STATE_WAITING = 0,  // waiting for the start, or finished
    CAR_RACE_STATE_PIT_SERVICE = 1,
    CAR_RACE_STATE_POSITION_BATTLE = 2,
    CAR_RACE_STATE_PIT_ENTRY = 3,  // going into the pits
    CAR_RACE_STATE_PIT_EXIT = 4,   // leaving by the pit exit
    CAR_RACE_STATE_PIT_LANE_TO_GARAGE = 5,
    CAR_RACE_STATE_GARAGE_EXIT = 6,  // driving out of the garage
    CAR_RACE_STATE_GARAGE = 7,       // parked at the garage
    CAR_RACE_STATE_IN_LAP = 8,
    CAR_RACE_STATE_OUT_LAP = 9,
    CAR_RACE_STATE_FLYING_LAP = 10,
    CAR_RACE_STATE_RACING = 11,
    CAR_RACE_STATE_OUT_OF_RACE = 12,
    NUM_CAR_RACE_STATES = 13,
};

// INT_TYPE_LAST_LAP_FLAG.
enum t_last_lap_flag : int32_t {
    LAST_LAP_FLAG_FINISHED = 0,  // the position is frozen
    LAST_LAP_FLAG_LAST_LAP = 1,
    LAST_LAP_FLAG_RUNNING = 2,
};

// Message 3, sent to a car whenever its race state is set; the state is the message's int.
inline constexpr int32_t CAR_RACE_STATE_CHANGED_MESSAGE = 3;

// Brake lights come on and fade out at this rate, intensity per second.
inline constexpr float BRAKE_LIGHT_RAMP_RATE = 3.5f;

// Installs the car class over the vehicle base: operations, accessors, lists.
void register_car_entity_class();
// The pointer getter and setter for the car's pointer kinds.
void register_car_pointer_accessors();

// Wheels 0 and 1 are the front axle's, 2 and 3 the back axle's.
const t_tyre_data* get_wheel_tyre_data(t_entity* car, int32_t wheel);  // null for another wheel
int32_t get_wheel_tyre_type(t_entity* car, int32_t wheel);             // fatal for another wheel
// The tyre sound of the wheel (0 none, 2 skidding, 3 and 4 sliding sideways); fatal for another
// wheel.
void set_car_tyre_sound_state(t_entity* car, int32_t wheel, int32_t state);
int32_t get_car_tyre_sound_state(t_entity* car, int32_t wheel);
// Metres the set-up moves the wheel out from its hub part (negative to the left); the set-up holds
// no track widths, so 0 for every wheel.
float get_wheel_lateral_offset(t_entity* car, int32_t wheel);
// The spin-or-lock state of an axle's wheels (0 front, 1 back): 0 when both grip; 0 for another
// axle.
uint8_t get_car_axle_wheel_state(t_entity* car, int32_t axle);
void set_car_axle_wheel_state(t_entity* car, int32_t axle, uint8_t state);
// Metres per second in top gear at the engine's revolution limit.
float get_car_top_speed(t_entity* car);

// When a car is created or put back on the track: its four wheel caches are made the first time
// and reset after that, then its particles are rebuilt on the track.
void reset_car_track_objects(t_entity* car);
