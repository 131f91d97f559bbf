// A human player's car physics over its life: the rigid body and car model made when the players
// are set up, handed to the computer and back, reset at the pit exit, put back on the road when
// stuck or overturned, and both freed with the car. At the end of every tick the car entity's
// attributes follow the model.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_car_model;

// A human player's car as the race began: recorded with a replay, restored when it plays back.
struct t_player_initial_state {
    int32_t gear;
    float engine_rpm;
    float fuel_mass;                 // kilograms
    std::array<float, 4> wheel_rpm;  // wheel order
    t_vector3 velocity;              // metres per second
    t_vector3 position;
    t_matrix attitude;
};
// Player 0 or 1's; any other id is fatal.
t_player_initial_state& get_player_initial_state(int32_t player_id);

// The car's body (a car body, inactive until the first reset or the race start) and its model,
// which the car's player holds; the physics tick back to its normal length.
void create_player_car_physics(t_entity* car);
// The computer drives the car: the body stops and the player's rumble is stopped. Nothing when
// the car's player has no model.
void deactivate_car_physics(t_entity* car);
// As deactivate_car_physics, then the car's track records start again and its attributes take
// the model's last state, in first gear at least. Nothing without a model.
void deactivate_and_reset_car_physics(t_entity* car);
// The first car of every player in the race.
void deactivate_all_car_physics();
// Frees the car's body and model and takes the model from the player.
void destroy_car_physics(t_entity* car);
// The model resets at the start of its next tick.
void request_car_model_reset(t_entity* car);
// 1 while the car's player's model waits for its reset; 0 without a player or a model.
int32_t car_model_reset_pending(t_entity* car);
// At race creation: every model takes the race's initial state again.
void clear_initial_data_flags();

// Run by the tick when a reset is pending: the team's set-up, the body and the model back to rest
// where the car stands, the race's initial state, and the player drives (INT_TYPE_ENTITY_PLAYER_TYPE
// 1). Nothing when the car has no model or body.
void reset_car_model(t_entity* car);
// The car's velocity, gear and rpm into the model; the first time in a race also the recorded
// initial state, restored while a replay plays and stored otherwise.
void exchange_model_initial_data(t_car_model& model, t_entity* car);
// A car on fewer than three wheels for 5 s is recovered; one on its roof leaves the cockpit view.
void update_car_recovery(t_car_model& model);
// New parts, 1500 rpm in neutral, the suspension at rest, and the car set on the centre line at
// its track position just above the road, level with it; the player's camera views it again.
void recover_car(t_car_model& model);
// The car entity follows the model and the body: gear, rpm, speeds, wheels, surface, pedals,
// position and attitude.
void finish_car_model_tick(t_car_model& model, t_entity* car);
// Wheel track from the set-up's axle widths.
void set_wheel_lateral_positions(t_car_model& model);
// At creation: the wheel points hang at the springs' natural length with the first tick's spring
// load, and the lower corners are raised by the ground clearance.
void init_car_wheel_geometry(t_car_model& model);

// Installs the car's and the race's links to these operations; at start-up.
// Also installs the model's reset, recovery, end-of-tick and wheel-geometry stages.
void install_car_physics_links();
