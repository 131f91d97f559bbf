// A human player's car on the real car and player classes, with the game's databases, the car
// test 3D database and an in-memory ring track; its car model is made without a rigid body, so
// the model's stages run alone. Car-model sounds are noted.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "entity/system/en_funcs.h"
#include "graphics/objects/object_id.h"
#include "physics/car_model.h"
#include "support/race/ring_track.h"
#include "support/test_folder.h"

class car_model_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A car of the team with a player of the id that drives it (INT_TYPE_ENTITY_PLAYER_TYPE 1) and
    // its model, held by the player. All the player's assists are off (manual gears).
    t_car_model* add_player_car(int32_t player_id, int32_t team_id);
    // The team whose car runs the engine type.
    static int32_t find_team_with_engine(int32_t engine_type);

    t_test_folder folder;
    int32_t live_blocks_before = 0;
    t_3d_object_id database = NO_3D_OBJECT;
    t_ring_track ring;
    t_track_data track{};
};

// Car-model sounds played since the test began, in order.
extern std::vector<int32_t> played_car_sounds;

// The entity classes of a car driven on its car model: the real car, checkpoint, driver, player,
// update and world classes, with stand-ins for the race and its sound effects.
inline constexpr int32_t CAR_MODEL_TEST_CLASS_COUNT = 8;
extern const t_entity_class_registration car_model_test_classes[CAR_MODEL_TEST_CLASS_COUNT];
