// How the stand-in car classes of the race tests join and leave the field, as the car class
// does: the vehicle base upright and alive, a member of the cars' update phase and the last of
// the race's cars; on the way out its viewing cameras and drivers are let go first.
#pragma once

#include "entity/mobile/mb_funcs.h"
#include "entity/system/en_types.h"

// The attitude upright at the origin, the body alive.
void start_field_car(t_mobile_record& mobile);
// Into the cars' update phase and at the end of the race entity's cars.
void join_race_field(t_entity* car);
// Lets go of its viewing cameras and drivers, leaves its lists and frees it.
void leave_race_field(t_entity* car);
