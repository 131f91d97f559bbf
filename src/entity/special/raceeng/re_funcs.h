// The race engineer: an entity of class ENTITY_TYPE_RACE_ENGINEER under the race and update
// phase 3 that speaks to a single human player over the radio. Every utterance is an entity
// message (20 to 77) that plays one recorded variant of a radio message kind of data\\radio.dat,
// subject to a quiet time after any speech, a repeat time per kind and a delay after the start of
// the session. Nothing is said when two people play.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

void register_race_engineer_entity_class();
void register_race_engineer_messages();
// At start-up: the race's, the cars' and the car model's calls into the race engineer.
void install_race_engineer_links();

// The first member of the race's LIST_TYPE_RACE_ENGINEER, or null.
t_entity* get_race_engineer();
// A race engineer under the race and the phase-3 update entity.
t_entity* create_race_engineer(t_entity* race);

// Plays one variant of a radio message kind when the clocks allow it.
void race_engineer_dispatch(int32_t radio_type);
// Whether message `message` may be sent now about the car: away from the line anything goes;
// near it, a car still running hears only the messages meant for the line, and a finished car
// only its result.
bool race_event_gate(t_entity* car, int32_t message);
// The gate, then the message to the race engineer; nothing without one.
void send_race_engineer_message(t_entity* car, int32_t message);

// At each session set-up: the start announcement may be said again.
void clear_race_engineer_start_announcement();
// At each session set-up: no errors, every kind free to play at once, no car overtaken.
void reset_race_engineer();
// The race engineer's session and quiet clocks, seconds.
float get_race_engineer_session_clock();
float get_race_engineer_quiet_clock();

// Set while the player's car is in the pits or out of the race, cleared at each of its line
// crossings; a lap without it may have its sectors reported.
int32_t get_race_engineer_lap_flag();
int32_t is_race_engineer_idle();

// The car that the player last passed; null after the session set-up.
t_entity* get_last_overtaken_car();
void set_last_overtaken_car(t_entity* car);

// The class of a car (its driver's team category, 0 to 2); -1 when no human plays.
int32_t get_race_engineer_car_class(t_entity* car);
// Cars of the car's class that run ahead of it by race position.
int32_t count_class_cars_ahead(t_entity* car);
// More than one class takes part.
bool race_has_several_classes();
// The time of the lap the car has just completed (its lap number limited to 100, less one) and
// of its best lap, seconds; 0 for none.
float get_last_lap_time(t_entity* car);
float get_best_lap_time(t_entity* car);
