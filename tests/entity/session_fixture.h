// A race session with the game's race, checkpoint, driver, camera, race engineer, trigger, update
// and world classes on a small ring track, and stand-ins for the car and player classes still to
// come: records that keep every int, float and pointer attribute that the race and the drivers
// read, and the lists the real classes will have. Drivers 0 to 49 get a team in category index % 3.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "graphics/objects/object_id.h"
#include "support/test_folder.h"

inline constexpr int32_t SESSION_TRACK_NODES = 90;
inline constexpr float SESSION_TRACK_RADIUS = 200.0f;  // m

// A car (on the vehicle base) with a driver of that index at the end of the race's car list and
// in the cars' phase, at a place along the lap.
t_entity* create_session_car(int32_t driver_index, float interpolant);
// A human player (id 0 or 1) owning the car, with a chase camera that views it.
t_entity* create_session_player(int32_t id, t_entity* car);
// The line crossing that the car's progress reports: message 4 with checkpoint 0.
void cross_line(t_entity* car);

// What the race asked of the car class.
struct t_placed_car {
    t_entity* car;
    int32_t grid_position;
    int32_t class_position;
    float start_interpolant;
};
extern std::vector<t_placed_car> placed_cars;

class session_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    t_test_folder folder;
    int32_t live_blocks_before = 0;
    t_3d_object_id database = NO_3D_OBJECT;
    t_track_data track{};
};
