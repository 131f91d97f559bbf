// Small classes built on the entity manager the way the game's classes are: a world that owns the
// update entities, update entities that own and walk their phase lists, and a car, a race and a
// sound effect to hang under them. Every record is one layout with a link block per list type;
// what differs between the classes is which lists and attributes they install.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "support/test_folder.h"

struct t_test_links {
    t_entity* first;
    t_entity* parent;
    t_entity* successor;
    t_entity* predecessor;
};

inline constexpr int32_t TEST_NAME_SIZE = 33;  // a driver's name and its terminator
inline constexpr int32_t TEST_CAR_SPEED_DEFAULT = 7;

struct t_test_record {
    std::array<t_test_links, NUM_LIST_TYPES> links;
    int32_t sub_type;
    int32_t lap;
    int32_t lap_set_at_creation;  // 1 when the creation-time setter stored the lap
    float speed;
    t_vector4 position;
    t_attitude_angles angles;
    char name[TEST_NAME_SIZE];
    void* car_data;
};

// What the classes did, in order, for the tests to compare.
struct t_test_journal {
    std::vector<std::string> events;
    std::vector<t_entity_type> registered_classes;
    std::vector<t_entity_type> registered_messages;
};

extern t_test_journal test_journal;
extern t_entity* test_world;

t_test_record& test_record(t_entity* entity);

// The registrations of the test classes: world, update, car, race, sound effect, and a checkpoint
// that installs nothing but a create operation.
std::span<const t_entity_class_registration> test_class_registrations();

// The world and the five update entities, as a race session starts them.
void create_test_world();
// Steps every member of one phase's list; members may destroy themselves or the next one.
void run_test_update_phase(int32_t phase);
// The members of an entity's list, first to last, as pool indices.
std::vector<int32_t> list_indices(t_entity* owner, t_list_type list_type);

// Called by the test car's update operation when set; the default does nothing.
extern void (*test_car_update)(t_entity* car);

class entity_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    t_test_folder folder;
    int32_t live_blocks_before = 0;
};
