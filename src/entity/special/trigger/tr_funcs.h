// The track's triggers: points along the racing line at which a human driver is shown a driving
// hint (a message icon, or the gear for the coming corner). Each is an entity of class
// ENTITY_TYPE_TRIGGER under the race (LIST_TYPE_TRIGGER_STATIC) and update phase 3, read from
// data\\triggers\\tr_game.dat when a session starts, for the current track only.
#pragma once

#include "entity/special/trigger/tr_file.h"
#include "entity/system/en_types.h"

void register_trigger_entity_class();

// After the checkpoints: a trigger entity for each trigger of the current track. A missing file
// gives a session without triggers.
void load_triggers();
// Does nothing: the triggers go with the session's other entities.
void free_triggers();
// A trigger entity with the record's values; it joins the race's lists only when its track is
// the current one.
t_entity* create_trigger_entity(const t_trigger& trigger);

// The class's update operation: the players' cars against the trigger, once the race's first
// player has a car.
void update_trigger(t_entity* trigger);
// Every player's car against the trigger: hides, shows or changes the player's race message or
// suggested gear, and keeps the trigger's switch.
void update_player_triggers(t_entity* trigger);
int32_t is_car_at_trigger(t_entity* trigger, float x, float tolerance);
// The interpolant of the race's trigger nearest to x around the lap; x when there is none.
float test_car_triggers(float x);
