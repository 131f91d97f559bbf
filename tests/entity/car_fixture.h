// The real car class in a small session: the game's databases, the car test 3D database
// (content/3ddata/cartest) as car and cockpit database, a ring track, and the checkpoint and driver
// classes, and plain stand-ins for the race, player and sound-effect classes that keep every link
// and attribute given.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"
#include "support/test_folder.h"

struct t_track_data;

inline constexpr int32_t TEST_RING_NODES = 360;
inline constexpr float TEST_RING_RADIUS = 200.0f;  // metres

t_entity* get_test_checkpoint(int32_t index);
// A driver index of the built driver database whose team is set.
int32_t find_test_driver();

// Messages 3 the cars received, and the last state they carried.
extern int32_t car_state_messages;
extern int32_t last_car_state_message;

class car_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    t_test_folder folder;
    int32_t live_blocks_before = 0;
    t_3d_object_id database = NO_3D_OBJECT;
    t_track_data* track = nullptr;
};
