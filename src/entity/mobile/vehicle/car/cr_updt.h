// A car's frame: its lap, checkpoint and split timing, the race-state dispatch that steers a
// computer-driven car, a human's car kept in step with its car model, the driver's head in the
// cockpit, and the chores that every car runs at the end.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

// A computer driver's message 96 interval, seconds of frame time.
inline constexpr float DRIVER_ABILITY_STEP_INTERVAL = 2.0f;
// The head movement runs in steps of at most this long.
inline constexpr float HEAD_MOVEMENT_STEP = 1.0f / 120.0f;  // seconds

// The car class's update operation.
void update_car(t_entity* car);
// The race-state dispatch of a computer-driven car; a state outside 0..12 is fatal.
void scalectrix(t_entity* car);
// Lap, checkpoint and split bookkeeping for one frame.
void update_car_progress(t_entity* car);
// 1 when the checkpoint lies between the places before and now (unwrapped at the line when the
// car is heading for it).
int32_t has_passed_checkpoint(t_entity* car, float now, float before, float checkpoint);
// Copies the lap-table row into the best lap when it is a new best.
void record_best_lap(t_entity* car, int32_t row);
// 1 when the car is timed in this session and state.
int32_t is_car_timed(t_entity* car);

// One step of the driver's head, a point on a spring in the car's frame, moved by the motion
// vector v (metres per second squared); t the frame time, n the steps it is cut into.
void update_head_movement(t_entity* car, const t_vector3& v, float t, int32_t n);
// The head's direction for the cockpit camera: yaw and pitch in degrees.
void get_car_head_angles(t_entity* car, float& yaw, float& pitch);
// The number of head steps for a frame time.
int32_t count_head_movement_steps(float frame_time);

// The console switches of the driver emotion indicator, for the game's start-up.
void register_car_update_console_variables();
