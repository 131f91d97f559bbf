// The camera modes: the per-frame update by sub-type, activation, the switches made by the
// player's keys, the console, the pit lane and the front end.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_input_event;

// The camera class's update operation (update phase 1).
void update_camera(t_entity* camera);
// Prepares the camera for its current sub-type.
void activate_camera(t_entity* camera);
void switch_camera_sub_type(t_entity* camera, int32_t sub_type);
void apply_player_count_camera_settings(t_entity* camera);
// Attitude of the viewed entity turned by the angles (degrees), at its position plus the offset
// along its side, up and forward axes (metres).
void place_camera_at_offset(t_entity* camera, float x, float y, float z, float heading, float pitch,
                            float roll);
// The cockpit eye's offset for the driver's head point, which the car keeps in world axes: turned
// into the car's axes, lifted by the head spring's rest drop, and held to a few centimetres.
t_vector3 get_cockpit_head_offset(const t_matrix& car_attitude, const t_vector3& head_point);
void reset_player_camera(int32_t player_id);
void cycle_camera_view(t_entity* camera);
// 0 when the camera views the entity from inside it, else 1.
int32_t camera_shows_entity(t_entity* camera, t_entity* entity);
// Moves the camera to the next car of the race (backwards 1: the previous), wrapping.
void select_next_car_camera(t_entity* camera, int32_t backwards);
void save_camera_for_pit_lane(t_entity* car);
void restore_camera_after_garage(t_entity* car);
void show_camera_target_text(t_entity* camera);
// The console commands' word: "+NEXT_CAR", "+SHORT_MOVEMENT_MODE", "+DIRECTOR_MODE".
void camera_command(t_entity* camera, const char* word);
void register_camera_console_items();

// Key handlers of the in-game input layer.
void next_car_camera_key(t_input_event& event);
void previous_car_camera_key(t_input_event& event);
void look_back_camera_key(t_input_event& event);
void reset_camera_key(t_input_event& event);
void change_camera_view_key(t_input_event& event);
void change_camera_view_when_stopped_key(t_input_event& event);
