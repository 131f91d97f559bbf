// The game's camera, update and world classes with small stand-ins for the classes still to
// come (car, race, player) built the way those will be: a car on the vehicle base in the race's
// car list, a race entity that owns the cars and players, players that own cameras and cars.
// The camera test database (content/3ddata/cameratest) is loaded as main and cockpit database.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "entity/mobile/vehicle/vh_funcs.h"
#include "graphics/objects/object_id.h"
#include "support/test_folder.h"

// A car in the race's list (at its end) and in the cars' update phase, at a place along the lap.
t_entity* create_race_test_car(float interpolant, float x, float z);
t_entity* create_race_test_player(int32_t id, t_entity* car, t_entity* camera);
t_entity* get_test_race();

class race_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    t_test_folder folder;
    int32_t live_blocks_before = 0;
    bool count_blocks = true;  // the session leaves no block behind
    t_3d_object_id database = NO_3D_OBJECT;
};
