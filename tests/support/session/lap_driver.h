// A keyboard driver for the player's car: it only presses and releases player 0's own keys
// (steer left and right, accelerate, brake) through the game's input queue, with the default
// driving aids, and reads no more than a player sees: where the car is, where the road goes and
// how fast the car runs. Called once a race-loop frame, it laps a track near its reference time.
#pragma once

#include <cstdint>
#include <vector>

enum t_drive_key : int32_t { DRIVE_LEFT, DRIVE_RIGHT, DRIVE_ACCELERATE, DRIVE_BRAKE, DRIVE_KEY_COUNT };

struct t_lap_driver {
    bool held[DRIVE_KEY_COUNT] = {};
    int32_t lap = -1000;
    float lap_start = 0.0f;
    std::vector<float> laps;  // seconds, the standing start first
    int32_t spins = 0;
    bool spinning = false;
};

// One frame's keys for player 0's car; nothing while no session runs.
void drive(t_lap_driver& driver);
