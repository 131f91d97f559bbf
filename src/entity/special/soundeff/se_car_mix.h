// The car's sample mix: for one car sample, the volume it aims for and the frequency it plays at,
// from what the car is doing this frame. Every divisor is guarded: a car with no maximum rpm or
// speed, a sample with no reference frequency or a wheel set with no contacts mixes to finite
// values, never NaN.
#pragma once

#include <cstdint>

#include "databases/db_engine.h"
#include "entity/special/soundeff/se_funcs.h"

inline constexpr int32_t CAR_SOUND_BASE_FREQUENCY = 22050;  // samples per second
inline constexpr int32_t CAR_SOUND_MIN_FREQUENCY = 100;
inline constexpr int32_t CAR_SOUND_MAX_FREQUENCY = 100000;
inline constexpr float CAR_SOUND_LIMITER_RPM = 0.98f;  // rpm fraction where the limiter cuts in
inline constexpr float CAR_SOUND_SLEW = 4.0f;          // per second, toward the target volume

// What one frame of a car gives the mix. The engine record gives the curves, reference
// frequencies (rpm at which each sample was made) and pitch factors; the tyre arrays come from the
// record of the car's front tyres.
struct t_car_sound_inputs {
    const t_engine_data* engine;
    const t_sound_curves* tyre_curves;                                 // null: the tyre samples are silent
    const std::array<float, CAR_SOUND_SLOT_COUNT>* tyre_pitch_offset;  // hertz; null for none
    bool player_car;
    float rpm;
    float load;  // throttle -1 to 1 (the brake when it outweighs the accelerator)
    bool pitch_follows_load;
    float speed;        // metres per second
    float max_speed;    // metres per second
    float drive_value;  // gear ratio x final drive x driven-wheel speed (player) or x speed fraction x 3000
    float whine_drive_a;
    float whine_drive_b;
    float turbo_pressure;  // bar
    float turbo_speed;
    float wind_damping;     // 0 open to 1 closed
    float car_type_factor;  // see car_type_sound_factor
    float slip_angle;       // radians
    float slip_angle_limit;
    float slip_ratio;
    float slip_ratio_limit;
    float model_speed;           // the car model's own speed, player cars
    bool all_wheels_in_contact;  // player cars: every wheel touches the ground
    float track_wetness;         // 0 to 1
    // Surface noises: for a player's car, which surface kinds one or more wheels touch (by surface
    // code 0 to 7); for a computer car its average surface code.
    uint32_t surface_codes_touched;
    int32_t average_surface;
};

struct t_car_sound_state {
    uint32_t seed;        // the game's linear congruential generator
    float limiter_timer;  // 0 to 1, one cycle every 0.4 s
};

struct t_car_slot_mix {
    float volume;  // 0 to 1, before the listener's inside or outside volume
    int32_t frequency;
};

// The volume factor of a car type 0 to 16 (fatal "SOUNDEFF: unknown car type %d" beyond).
float car_type_sound_factor(int32_t car_type);

// rpm / maximum rpm in 0 to 1; 0 when the engine has no maximum.
float car_sound_rpm_fraction(const t_engine_data& engine, float rpm);

// The sample's target volume and frequency. Advances the jitter generator for the two base
// samples when the load is light.
t_car_slot_mix mix_car_sample(const t_car_sound_inputs& in, int32_t sample, t_car_sound_state& state);

// The rev limiter of the two base samples above the limiter rpm: the timer runs 2.5 cycles a
// second; the voice is cut for the first fifth of each cycle and its frequency swings.
void apply_car_sound_limiter(t_car_slot_mix& mix, t_car_sound_state& state, float frame_time);

// A stored volume moved toward its target, at most all the way.
float slew_car_sound_volume(float stored, float target, float frame_time);
