// The driver's controls of a human car: keys, pad buttons, analogue axes and console commands
// set control fields of the car model; once a tick apply_driver_inputs turns them into the
// effective throttle, brake, handbrake, clutch, steering and gear, and the replay hand-over
// around it records them or plays them back.
#pragma once

#include <cstdint>

#include "physics/car_model.h"
#include "platform/input/input_events.h"

inline constexpr int32_t FULL_KEY_VALUE = 255;
inline constexpr int32_t AXIS_CENTRE = 128;

// One per human player, owned with the replay: the flags the tick reads, copied when the
// countdown runs out, and the countdown itself.
struct t_player_replay_controls {
    uint32_t control_flags;
    float countdown;  // seconds
};
t_player_replay_controls& get_player_replay_controls(int32_t player_id);

// Setters. Each does nothing without a model.
void steer_left_pressed(t_car_model* model, const t_input_event& event);
void steer_left_released(t_car_model* model);
void steer_right_pressed(t_car_model* model, const t_input_event& event);
void steer_right_released(t_car_model* model);
void accelerate_pressed(t_car_model* model, const t_input_event& event);
void accelerate_released(t_car_model* model);
void brake_pressed(t_car_model* model, const t_input_event& event);
void brake_released(t_car_model* model);
void handbrake_pressed(t_car_model* model);
void handbrake_released(t_car_model* model);
void clutch_out(t_car_model* model);
void clutch_in(t_car_model* model);
// Manual gears only: with the player's automatic gears on they do nothing.
void gear_up_pressed(t_car_model* model);
void gear_up_released(t_car_model* model);
void gear_down_pressed(t_car_model* model);
void gear_down_released(t_car_model* model);
// An axis value 0 to 255 centred on 128, outside the dead zone of the player's controller.
void analogue_steering(t_car_model* model, const t_input_event& event);
// A pedal value 0 to 255 into `out`; at rest the output is left alone while the pedal's key is
// held.
void analogue_accelerator(t_car_model* model, int32_t value, float& out);
void analogue_brake(t_car_model* model, int32_t value, float& out);
// One axis for both pedals (128 at rest): below the centre throttle, above it brake, into
// analogue_pedal (negative for the brake).
void combined_pedal_axis(t_car_model* model, int32_t value);

// The text of the "player1_model" and "player2_model" commands ("+ACCELERATE", "-BRAKE", ...),
// compared ignoring case; any other text does nothing.
void car_control_command(t_car_model* model, const char* text);

// The key handlers the in-race input layer binds for both players: each finds the model of the
// event's player and does nothing without one.
struct t_car_control_key_handlers {
    t_key_handler_function steer_left_down;
    t_key_handler_function steer_left_up;
    t_key_handler_function steer_right_down;
    t_key_handler_function steer_right_up;
    t_key_handler_function steering_axis;
    t_key_handler_function combined_pedal_axis;
    t_key_handler_function accelerator_axis;
    t_key_handler_function brake_axis;
    t_key_handler_function accelerate_down;
    t_key_handler_function accelerate_up;
    t_key_handler_function brake_down;
    t_key_handler_function brake_up;
    t_key_handler_function handbrake_down;
    t_key_handler_function handbrake_up;
    t_key_handler_function clutch_down;
    t_key_handler_function clutch_up;
    t_key_handler_function gear_up_down;
    t_key_handler_function gear_up_up;
    t_key_handler_function gear_down_down;
    t_key_handler_function gear_down_up;
    t_key_handler_function recover;
};
extern const t_car_control_key_handlers car_control_key_handlers;

// After a reset or a camera change: the pressed or released setter of each control by what is
// held now, the player's mapped controls first, then the keyboard's arrows, E, D and C.
void sync_car_controls_with_held_keys(t_car_model* model);

// The tick's replay hand-over before and after the driver inputs.
void replay_controls_in(t_car_model& model, int32_t player_id);
void replay_controls_out(t_car_model& model, int32_t player_id);

// Gear requests, clutch, throttle, brake, handbrake, reverse pedals, the braking assist, and the
// controls rounded to what a replay stores.
void apply_driver_inputs(t_car_model& model, int32_t player_id, const t_player_replay_controls& replay);

// Whether the player's assist is on (its setting is 0); false for a player outside 0 and 1.
bool player_assist_on(int32_t player_id, int32_t assist);
