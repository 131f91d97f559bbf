// What a car's race state means to the rest of the race: the speed cap that the computer driver's
// racing step keeps to, and whether the car is somewhere on its way through the pits.
#pragma once

#include <cstdint>

#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/system/en_types.h"

// The cap of a state without one.
inline constexpr float NO_SPEED_CAP = 3.4028235e38f;  // the largest float

// Metres per second: 37 waiting or finished, 30 in a position battle, 25 driving out of the
// garage, 0 at the garage, in service or out of the race, no cap otherwise. A state outside
// 0..12 is fatal.
float get_race_state_speed_value(t_entity* car);
float get_race_state_speed_cap(int32_t race_state);

// 1 in the pit states 1 and 3 to 7, else 0.
int32_t is_car_in_pit_state(t_entity* car);
int32_t is_pit_race_state(int32_t race_state);
