// The nine checkpoints of a lap: where they lie, what they read, and which one a car at any
// place of the lap is heading for.
#include <cmath>
#include <limits>
#include <vector>

#include "databases/track/track_intervals.h"
#include "databases/track/track_lines.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "session_fixture.h"

namespace {

using checkpoint_test = session_test;

int32_t next_index(float x)
{
    t_entity* checkpoint = find_next_checkpoint(x);
    return checkpoint != nullptr ? get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX) : -1;
}

}  // namespace

TEST_F(checkpoint_test, nine_checkpoints_lie_at_ninths_of_the_lap_in_index_order)
{
    std::vector<int32_t> indices;
    int32_t k = 0;
    for (t_entity* checkpoint = find_first_checkpoint(); checkpoint != nullptr;
         checkpoint = get_entity_successor(checkpoint, LIST_TYPE_CHECKPOINT), ++k) {
        indices.push_back(get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX));
        const float x = static_cast<float>(k) * CHECKPOINT_SPACING;
        EXPECT_EQ(get_entity_float(checkpoint, FLOAT_TYPE_INTERPOLANT), x);
        // The position reads where the checkpoint stands on the centre line.
        t_vector3 centre{};
        get_track_centre_point_at_distance(track, x, find_float_table_interval(track, x), centre);
        t_vector4 position{};
        get_entity_vector(checkpoint, VECTOR_TYPE_POSITION, position);
        EXPECT_EQ(position.x, centre.x);
        EXPECT_EQ(position.y, centre.y);
        EXPECT_EQ(position.z, centre.z);
        EXPECT_NEAR(std::hypot(position.x, position.z), SESSION_TRACK_RADIUS, 0.5f);
        EXPECT_EQ(get_entity_vector_pointer(checkpoint, VECTOR_TYPE_POSITION)->x, centre.x);
        // Attributes that a checkpoint does not have read neutral values.
        EXPECT_EQ(get_entity_int(checkpoint, INT_TYPE_RACE_POSITION), 0);
        EXPECT_EQ(get_entity_parent(checkpoint, LIST_TYPE_CHECKPOINT), get_race_entity());
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(checkpoint_test, a_car_finds_the_checkpoint_it_is_heading_for)
{
    struct t_case {
        float x;
        int32_t expected;  // -1: none
    };
    const t_case cases[] = {
        {0.95f, 0},  {0.0f, 1},
        {0.5f, 5},   {0.05f, 1},
        {0.51f, 5},  {0.999999f, 0},
        {-0.05f, 0},  // just behind the line before the start
        {-0.2f, -1},  // more than one ninth behind it
        {1.0f, -1},  {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(next_index(c.x), c.expected) << "x = " << c.x;
    }
}

// A car standing exactly on a checkpoint heads for the next one. The plain difference test
// finds none at 2/9 and 4/9, where the next checkpoint lies a hair more than a ninth ahead.
TEST_F(checkpoint_test, every_place_of_the_lap_has_a_next_checkpoint_on_and_around_the_boundaries)
{
    for (int32_t k = 0; k < 9; ++k) {
        const float at = static_cast<float>(k) * CHECKPOINT_SPACING;
        EXPECT_EQ(next_index(at), (k + 1) % 9) << "k = " << k;
        EXPECT_EQ(next_index(std::nextafter(at, 1.0f)), (k + 1) % 9) << "k = " << k;
        if (k > 0) {
            EXPECT_EQ(next_index(std::nextafter(at, 0.0f)), k) << "k = " << k;
        }
    }
    for (int32_t step = 0; step < 9000; ++step) {
        const float x = static_cast<float>(step) / 9000.0f;
        t_entity* checkpoint = find_next_checkpoint(x);
        ASSERT_NE(checkpoint, nullptr) << "x = " << x;
        float ahead = get_entity_float(checkpoint, FLOAT_TYPE_INTERPOLANT);
        if (ahead == 0.0f) {
            ahead = 1.0f;
        }
        EXPECT_GT(ahead, x);
        EXPECT_LE(ahead - x, CHECKPOINT_SPACING * 1.0001f) << "x = " << x;
    }
}

TEST_F(checkpoint_test, a_destroyed_checkpoint_lets_its_cars_go_and_leaves_the_race)
{
    t_entity* car = create_session_car(5, 0.2f);
    t_entity* checkpoint = find_next_checkpoint(0.2f);
    entity_list_insert(car, LIST_TYPE_CHECKPOINT, checkpoint, nullptr);
    EXPECT_EQ(get_entity_first(checkpoint, LIST_TYPE_CHECKPOINT), car);
    destroy_entity(checkpoint);
    EXPECT_EQ(get_entity_parent(car, LIST_TYPE_CHECKPOINT), nullptr);
    EXPECT_EQ(next_index(0.15f), 3);  // the nearest one ahead that is left
}
