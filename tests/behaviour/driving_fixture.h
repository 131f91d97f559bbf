// Computer cars of the real car and driver classes on the car tests' ring track (radius 200 m,
// a left-hand bend all the way, the road 12 m wide and the racing line 2 m inside the middle),
// placed where a test wants them.
#pragma once

#include <cstdint>

#include "car_fixture.h"
#include "entity/system/en_types.h"

class driving_test : public car_test {
protected:
    void SetUp() override;

    // A computer car racing at a lap fraction, moved sideways from the racing line (metres, to the
    // left), at a speed along the track.
    t_entity* add_car(float fraction, float sideways = 0.0f, float speed = 0.0f);
    // Moves the car there, keeping its other attributes.
    void place(t_entity* car, float fraction, float sideways = 0.0f, float speed = 0.0f);
    // Turns the car about the vertical by an angle (radians) from the track direction.
    void turn(t_entity* car, float angle);
};
