// The sound effects' frame: each car's samples mixed from what the car does, the race's crowd and
// public address, and the one-shot environment samples that collisions and the car model start.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

inline constexpr float ENVIRONMENT_REPEAT_TIME = 0.05f;  // seconds before a sample may start again
inline constexpr int32_t NO_LISTENER_CAMERA = 7;         // the camera mode heard without a camera (TV)

// The class's update operation: by sub-type, the car's or the race's mix; fatal for an unknown one.
void update_sound_effect(t_entity* sound_effect);
void update_car_sounds(t_entity* sound_effect);
void update_race_sounds(t_entity* sound_effect);

// Starts a one-shot environment sample of the race's sound effect at a point, at most once in
// ENVIRONMENT_REPEAT_TIME; the volume is scaled by the sample's volume for the camera mode.
void play_environment_sound(int32_t camera_mode, int32_t sample, const t_vector3& point,
                            const t_vector3& velocity, float volume);
// Clears the repeat timers and the limiter (at each session start).
void reset_environment_sound_timers();

// The car's, the race's, the collisions' and the car model's hooks into this class.
void install_sound_effect_links();
