// The pit-stop service of a car standing at its garage: refuelling, the tyre change and repairs,
// each a time in seconds that counts down with the frame time, and the release of the car to
// drive out of the garage once all of it is done and the pit lane behind is clear. The in-race
// pit panel asks here what a stop would take; the computer drivers plan their own stops here.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"

// The parts a stop may service, in this order; a non-zero entry serves the part, except that the
// tyres are changed only for an entry of exactly 1.
enum t_service_part : int32_t {
    SERVICE_PART_BRAKES = 0,
    SERVICE_PART_CLUTCH = 1,
    SERVICE_PART_ENGINE = 2,
    SERVICE_PART_GEARBOX = 3,
    SERVICE_PART_TYRES = 4,
    SERVICE_PART_COUNT = 5,
};
using t_service_selection = std::array<int32_t, SERVICE_PART_COUNT>;

// INT_TYPE_CRITICAL_WEAR_*: a part chosen for service at this stop.
inline constexpr int32_t CRITICAL_WEAR_IN_SERVICE = 3;

// The computer's own stops: a tyre change of 10 s (practice, and a finished car driving in).
inline constexpr float PLANNED_TYRE_STOP_TIME = 10.0f;  // seconds

// Seconds of refuelling the car needs for the laps it still has to run, two spare.
float get_refuel_time(t_entity* car);
// Sets the three service times from the selection and marks each selected part for service.
void set_pit_service_times(t_entity* car, const t_service_selection& selection);
// Seconds a stop with the selection would take: 0 outside races; else the refuelling, then the
// longer of the tyre change and the repairs.
float get_pit_stop_time(t_entity* car, const t_service_selection& selection);
// Seconds to repair the selected parts of a human's car (the slowest of them); 0 for a computer
// car or without a car model.
float get_repair_time(t_entity* car, const t_service_selection& selection);
// Nothing left to do: the car leaves as soon as the pit lane allows.
void set_pit_service_state(t_entity* car);
void plan_tyre_stop(t_entity* car);
// Sets the refuelling the car needs and no tyres or repairs; returns the whole seconds of it, at
// least 1 when fuel is short, else 0.
int32_t plan_fuel_stop(t_entity* car);
// The per-frame step at the garage (car race states 1 and 7); returns the seconds left.
float update_pit_stop_service(t_entity* car);
// 1 when no car behind in the pit lane is near enough to be in the way of a car leaving.
int32_t is_pit_exit_clear(t_entity* car);
void increment_mandatory_pit_stops(t_entity* car);

enum t_pit_lane_search : int32_t {
    PIT_LANE_SEARCH_AHEAD = 0,
    PIT_LANE_SEARCH_BEHIND = 1,
};
// The nearest car (by distance between positions) that is on its way through the pit lane
// (car race states 3 to 6) ahead of or behind the car along the pit line; null when none. Another
// search type is fatal.
t_entity* find_nearest_car_in_pit_lane(t_entity* car, int32_t search_type);
