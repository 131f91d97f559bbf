// A keyboard driver for a human player's car: it only presses and releases the player's own keys
// (steer left and right, accelerate, brake) through the game's input queue, with the default
// driving aids, and reads no more than a player sees: where the car is, where the road goes and
// how fast the car runs. Call once a frame while the race runs.
#pragma once

#include <cstdint>
#include <vector>

enum t_drive_key : int32_t { DRIVE_LEFT, DRIVE_RIGHT, DRIVE_ACCELERATE, DRIVE_BRAKE, DRIVE_KEY_COUNT };

struct t_lap_driver {
    int32_t player = 0;
    bool held[DRIVE_KEY_COUNT] = {};
    int32_t lap = -1000;
    float lap_start = 0.0f;
    std::vector<float> laps;  // seconds
    int32_t spins = 0;
    bool spinning = false;
};

// One frame's keys for the driver's player, on the racing line and within the speed of the bends
// ahead; nothing before the car and the track exist.
void drive(t_lap_driver& driver);

// Lets go of every key the driver holds.
void release_drive_keys(t_lap_driver& driver);
