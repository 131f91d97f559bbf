// A small race for the running car: cars of the car record's layout with the attributes the
// running car reads and writes, and small stand-ins for the race, its checkpoints, drivers,
// players, cameras and race engineer that keep every int and float attribute and note the
// messages they receive. The cars run on a ring track built in memory.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/track/track_data.h"
#include "entity/system/en_msgs.h"
#include "platform/maths/maths_vector.h"
#include "support/race/ring_track.h"
#include "support/test_folder.h"

inline constexpr float RING_RADIUS = 100.0f;  // metres
inline constexpr int32_t RING_NODES = 100;
inline constexpr float RING_WIDTH = RING_TRACK_WIDTH;
inline constexpr float TEST_CAR_LENGTH = 4.0f;
inline constexpr float TEST_CAR_WIDTH = 2.0f;

// A message as a stand-in received it.
struct t_received_message {
    t_entity_message message;
    t_entity* receiver;
    t_entity* first_entity;
    int32_t first_int;
    std::vector<t_message_value> further;
};

class car_running_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A computer car at a lap distance (laps plus fraction) on the ring's centre line, heading for
    // the checkpoint ahead of it, with a driver of the driver index.
    t_entity* add_car(float distance, int32_t driver_index = -1);
    t_entity* add_player(int32_t id, t_entity* car);
    // Puts the car where a lap distance lies on the centre line, moved sideways (to the left).
    void place_on_ring(t_entity* car, float distance, float sideways = 0.0f);
    // Moves the car's distance as the track step would: the old value becomes the previous one.
    void move_car(t_entity* car, float distance);
    t_entity* checkpoint(int32_t index);
    std::vector<t_received_message> messages_of(t_entity_message message) const;

    t_test_folder folder;
    int32_t live_blocks_before = 0;
    t_track_data track{};
    t_car_data car_data{};
    t_engine_data engine_data{};
    t_entity* race = nullptr;
    t_entity* engineer = nullptr;
    std::vector<t_entity*> checkpoints;
};

// Every message that reached a stand-in since the test began.
extern std::vector<t_received_message> received_messages;

// The ring's centre point at a lap fraction.
t_vector3 ring_point(float fraction, float sideways = 0.0f);
