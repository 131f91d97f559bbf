// The physics world on the builder's test track (content/3ddata/tracks/testtrack): flat 64 m road
// pieces at height 0, a slope and a kerb, with the built surface table.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "physics/ph_body.h"
#include "physics/ph_world.h"
#include "support/test_folder.h"

// The middle of the flat road piece in the grid's first cell.
inline constexpr t_vector3 FLAT_GROUND = {-96.0f, 0.0f, -96.0f};

class physics_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The track folder under 3ddata\tracks that the test runs on.
    virtual const char* track_folder() const { return "testtrack"; }

    // A box body of 2 x 2 x 2 m without owner, its centre at `position`, turned by the angles.
    t_rigid_body* make_box(const t_vector3& position, float heading, float pitch, float roll,
                           int32_t mass_distribution = 0);

    t_test_folder folder;
    int32_t live_blocks_before = 0;
};

// Bodies that belong to entities: a plain mobile class (ENTITY_TYPE_OBSTACLE) that also keeps
// every float, int and pointer attribute it is given, so that it can stand in for a car's place on the
// track. The entity system lives from SetUp to TearDown; owners made by make_owner are destroyed.
class owned_body_test : public physics_test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Level, at the position.
    t_entity* make_owner(const t_vector3& position);

    std::vector<t_entity*> owners;
};

// Moves an ownerless body: its stage-0 pose and the derived stage values.
void place_body(t_rigid_body& body, const t_vector3& position, float heading, float pitch, float roll);
// Runs n ticks of the body alone.
void run_ticks(t_rigid_body& body, int32_t n);
// Kinetic plus potential energy (joules), the potential from height 0.
double body_energy(const t_rigid_body& body);
// The world angular momentum in the body's sign convention.
t_vector3 world_angular_momentum(const t_rigid_body& body);
