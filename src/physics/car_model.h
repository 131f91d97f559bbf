// The car model of a human player's car: one record per car that a player drives, tied to the
// car's rigid body. Each physics tick car_model_step turns the player's controls into engine
// and wheel speeds and into forces on the body, in a fixed order of stages (controls, engine,
// clutch, gearbox, wheels, steering, differentials, brakes, tyres, aids, body forces).
//
// The stages themselves live in car_controls, car_engine, car_drivetrain and car_wear; what the
// tick needs of modules that come later (the wheel and tyre stages, steering, recovery, replay
// frames, car sounds) goes through t_car_model_services: an unset service is skipped and the
// model holds its values.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/vehicle/car/cr_wheel_count.h"
#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_engine_data;
struct t_gearbox_data;
struct t_car_data;

enum t_car_wheel : int32_t {
    WHEEL_FRONT_LEFT = 0,
    WHEEL_FRONT_RIGHT = 1,
    WHEEL_BACK_LEFT = 2,
    WHEEL_BACK_RIGHT = 3,
};

// Bits of control_flags. The gear requests share their values with the automatic gearbox's
// decision (128 up, 256 down, 1 hold), which is ORed into the flags.
enum t_control_flag : uint32_t {
    CONTROL_FLAG_HOLD = 1u << 0,  // set at initialisation and when the automatic gearbox holds
    CONTROL_FLAG_ACCELERATE_KEY = 1u << 3,
    CONTROL_FLAG_BRAKE_KEY = 1u << 4,
    CONTROL_FLAG_HANDBRAKE_KEY = 1u << 5,
    CONTROL_FLAG_CLUTCH_OUT = 1u << 6,
    CONTROL_FLAG_GEAR_UP = 1u << 7,
    CONTROL_FLAG_GEAR_DOWN = 1u << 8,
    CONTROL_FLAG_GEAR_BLOCK = 1u << 9,  // no automatic gear decision while set
};

enum t_gear_decision : int32_t {
    GEAR_DECISION_HOLD = 1,
    GEAR_DECISION_UP = 128,
    GEAR_DECISION_DOWN = 256,
};

enum t_gear : int32_t {
    GEAR_REVERSE = -1,
    GEAR_NEUTRAL = 0,
    GEAR_FIRST = 1,
};

enum t_auto_brake_state : uint8_t {
    AUTO_BRAKE_IDLE = 0,
    AUTO_BRAKE_HOLDING = 1,  // the braking assist holds a car that rolls backwards
    AUTO_BRAKE_ROLLING = 2,  // the car rolls backwards without the assist
};

enum t_assist_activity : uint8_t {
    ASSIST_ACTIVITY_TRACTION_CONTROL = 1u << 0,
    ASSIST_ACTIVITY_ANTI_LOCK = 1u << 1,
};

// Wear types; the same number switches the part's wear on as a simulation option.
enum t_wear_type : int32_t {
    WEAR_TYPE_BRAKE = 1,  // per wheel
    WEAR_TYPE_CLUTCH = 2,
    WEAR_TYPE_ENGINE = 4,
    WEAR_TYPE_GEARBOX = 5,
    WEAR_TYPE_TYRE = 8,  // per wheel
};

struct t_wear_item {
    float value;       // 100 new, 0 worn out
    uint8_t worn_out;  // set once the value reaches 0
};

struct t_car_wear {
    std::array<t_wear_item, CAR_WHEEL_COUNT> tyre;
    std::array<t_wear_item, CAR_WHEEL_COUNT> brake;
    t_wear_item engine;
    t_wear_item gearbox;
    t_wear_item clutch;
};

struct t_car_model {
    uint32_t control_flags;    // t_control_flag
    t_rigid_body* rigid_body;  // its owner is the car entity
    t_entity* car;             // the car entity, also the body's owner; kept for models tested alone

    // Controls as replays store them.
    uint8_t throttle_byte;  // 0 to 255
    uint8_t brake_byte;
    uint8_t spare_byte;
    int8_t clutch_byte;        // the clutch as an integer, written when it is dropped
    int8_t gear;               // t_gear; 1 and up forward gears
    uint8_t auto_brake_state;  // t_auto_brake_state
    int8_t steering_byte;      // -127 to 127

    float recovery_timer;  // seconds; 5 at initialisation

    // Engine breathing and fuel.
    float turbo_spool;       // 0 to 100000
    float turbo_boost;       // bar, 0 to the engine's maximum
    float fuel_economy_sum;  // sum of distance-per-fuel samples
    float fuel_flow;
    float engine_flow;
    float combustion;  // 0 to 1

    // Pedals: digital targets and ramps, raw analogue values.
    float digital_accelerator_target;  // 0 to 1
    float digital_brake_target;
    float analogue_pedal;  // combined axis: positive throttle, negative brake
    float digital_accelerator_ramp;
    float analogue_accelerator;
    float digital_brake_ramp;
    float analogue_brake;

    // The effective controls of this tick.
    float throttle;   // 0 to 1
    float brake;      // 0 to 1
    float handbrake;  // 0 or 1
    float clutch;     // 0 out to 1 engaged
    float steering;   // -1 left to 1 right

    float steering_damping;
    float steering_acceleration;
    float steering_velocity;  // radians per second

    // Engine.
    float engine_rpm_copy;  // the rpm the torque stage saw
    float engine_torque;    // newton metres
    float engine_rpm;
    float idle_phase;   // radians, grows without bound
    float engine_load;  // -1 to 1, from the tyre stage; the turbo's demand

    // Drivetrain.
    float drivetrain_load;  // fed back to the engine
    float clutch_torque;    // newton metres leaving the clutch
    float gearbox_input_rpm;
    float gearbox_drag;
    float drive_torque;   // newton metres into the differentials
    float driveline_rpm;  // the differential input's speed, from the wheels
    float overall_ratio;
    float time_since_gear_change;                             // seconds
    std::array<float, CAR_WHEEL_COUNT> driven_wheel_torques;  // newton metres, from the differentials
    float brake_drag;                                         // left by the brake stage for the gearbox
    float tyre_drag;                                          // left by the tyre stage for the gearbox

    // Brakes and wheels.
    float brake_base_temperature;  // 0 to 1000
    std::array<float, CAR_WHEEL_COUNT> brake_temperature;
    std::array<float, CAR_WHEEL_COUNT> brake_forces;  // newtons of this tick
    float steering_angle;                             // radians, front wheels
    float surface_drag_distribution;                  // this skill level's share, copied at initialisation
    float slipstream_factor;
    float speed;  // metres per second at the back tyres
    float indicated_speed;
    int32_t suggested_gear;  // t_gear_decision, shown by the head-up display with manual gears
    uint32_t fuel_economy_samples;
    uint8_t assist_activity;     // t_assist_activity, rebuilt every tick
    int32_t initial_data_taken;  // cleared at every race start
    uint8_t reset_pending;
    uint8_t engine_running;

    t_vector3 local_velocity;  // the body's velocity in the car's frame, forward third
    t_vector3 line_steering;   // the racing line's steering direction in the car's frame
    std::array<t_vector3, CAR_WHEEL_COUNT> camber_forces;  // world orientation

    t_car_wear wear;

    float force_feedback_force;  // -1 to 1, gathered during the tick, sent at its end

    t_car_model* prev;
    t_car_model* next;
};

// What the tick needs of the modules around it. Every entry may be null.
struct t_car_model_services {
    // The stages of the wheels and tyres, steering, recovery and the end of the tick, in the
    // order the tick runs them; the model's car is model.car.
    void (*update_car_recovery)(t_car_model& model);
    void (*update_wheel_forces)(t_car_model& model);
    void (*update_steering)(t_car_model& model);
    void (*apply_brakes)(t_car_model& model);
    void (*update_tyres)(t_car_model& model);
    void (*apply_driving_aids)(t_car_model& model);
    void (*update_body_forces)(t_car_model& model);
    void (*record_model_forces)(t_car_model& model);
    void (*update_setup_telemetry)(t_car_model& model, int32_t player_id);
    void (*finish_car_model_tick)(t_car_model& model, t_entity* car);
    void (*reset_car_model)(t_entity* car);
    void (*recover_car)(t_car_model& model);
    void (*init_car_wheel_geometry)(t_car_model& model);
    // Plays car-model sound `sound` (3 gear change, 4 gear key released, 5 refused change, 6 to 9
    // turbo blow-off, 10 to 14 suspension knocks, 15 to 19 backfire).
    void (*play_car_model_sound)(t_entity* car, int32_t sound, const t_vector3& position,
                                 const t_vector3& velocity, float volume);
    // Replays: the player's frame of this tick is recorded from, or played into, the model's
    // replay bytes and flags.
    void (*record_replay_frame)(t_car_model& model);
    void (*play_replay_frame)(t_car_model& model);
    // Clears the race engineer's set-up review state of both players.
    void (*clear_setup_review)();
};

// Entries of `services` that are set replace the installed ones.
void add_car_model_services(const t_car_model_services& services);
const t_car_model_services& get_car_model_services();
void clear_car_model_services();

// The console variables of the model.
struct t_car_model_settings {
    std::array<float, 4> surface_drag_distribution;  // by skill level: easy, medium, hard, extreme
    float additional_braking_force;                  // newtons per wheel at full brake
    float engine_braking_force;
    float auto_reverse_max_time;  // seconds; read by nothing else
    float catchup_max_power;
    float digital_accelerator_full_value;
    float digital_brake_full_value;
    float steering_wheel_deadzone;
    float steering_deadzone;
    float accelerator_deadzone;
    int32_t simulate_wear;
    int32_t simulate_tyre_temperature;
    int32_t analogue_steering;
    int32_t analogue_accelerator;
    int32_t blip_on_up_change;
    int32_t blip_on_down_change;
};

extern t_car_model_settings car_model_settings;

// At game start: releases every model, creates the model logs and registers the console
// commands and variables (with their defaults).
void car_model_init();

// Allocates a zero-filled model for the car's body (the body's owner becomes the car), sets up
// the drive type, the wheel geometry, fresh wear and the state, and links it at the head.
t_car_model* create_car_model(t_entity* car, t_rigid_body* body);
// Unlinks the model, takes it from every player that holds it and frees it.
void destroy_car_model(t_car_model* model);
// Destroys every model and stops both players' rumble.
void destroy_all_car_models();
// Puts the model's controls, engine, drivetrain and brakes back to rest, with fresh wear.
void init_car_model_state(t_car_model& model);

// One physics tick of every model, newest first.
void car_model_step();

t_car_model* get_first_car_model();
// The car that the model's body drives; null without a body or owner.
t_entity* get_car_model_car(const t_car_model& model);
// The player (LIST_TYPE_PLAYER_CAR parent) of the model's car and its INT_TYPE_PLAYER_ID, or
// null and -1.
t_entity* get_car_model_player(const t_car_model& model, int32_t* player_id);
// Player 0 or 1's model: the player's PTR_TYPE_CAR_MODEL; null without the player or a model.
t_car_model* get_player_car_model(int32_t player_id);

// The car's records, looked up through its component types; null when the car has none.
t_engine_data* get_car_model_engine(const t_car_model& model);
t_gearbox_data* get_car_model_gearbox(const t_car_model& model);
t_car_data* get_car_model_car_data(const t_car_model& model);

// The body's stage-0 position and velocity, zero without a body (for the car's sounds).
void get_car_model_body_motion(const t_car_model& model, t_vector3& position, t_vector3& velocity);
// The four wheel speeds of the body (rpm, wheel order); zero without a body.
std::array<float, CAR_WHEEL_COUNT> get_car_model_wheel_speeds(const t_car_model& model);

// Adds the force (-1 to 1) to the controller of player 0 or 1 when it rumbles and the player's
// vibration is on; a force of 0 stops it.
void send_player_force_feedback(int32_t player_id, float force);

// Read-outs for the head-up display.
int32_t traction_control_acting(const t_car_model& model);
int32_t anti_lock_acting(const t_car_model& model);
// The car's fuel mass over its tank's capacity, 0 to 1.
float get_fuel_fraction(const t_car_model& model);
int32_t analogue_controls_enabled();
