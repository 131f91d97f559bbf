// The car model: engine, drivetrain, tyres and suspension stepped each physics tick.
//
// Still to come: only the least that the race loop and the session steps call is here; no car
// has a model yet.
#pragma once

struct t_car_model;

void car_model_init();
// One tick at tick time t (seconds into the sub-step), for every car's model.
void car_model_step(float t);
// Releases every car model and stops every controller's rumble.
void release_all_car_models();
// Null while the player's car has no model.
t_car_model* get_player_car_model(int player);
// Sets the model's controls from the keys and buttons held now.
void sync_car_controls_with_held_keys(t_car_model* model);
