#include <algorithm>

#include <gtest/gtest.h>

#include "host/host_clock.h"
#include "platform/maths/random.h"
#include "platform/timers.h"

namespace {

// The reference sequence of the rule from state 1.
constexpr int32_t FIRST_VALUES_FROM_1[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};

int64_t supplied_nanoseconds = 0;

int64_t supplied_clock()
{
    return supplied_nanoseconds;
}

}  // namespace

// Must run before any other test draws from the shared generator in this process.
TEST(random, the_shared_generator_starts_at_state_1)
{
    EXPECT_EQ(get_random_seed(), RANDOM_INITIAL_STATE);
    for (int32_t expected : FIRST_VALUES_FROM_1) {
        EXPECT_EQ(random_value(), expected);
    }
}

TEST(random, a_seed_restarts_the_sequence)
{
    set_random_seed(1);
    for (int32_t expected : FIRST_VALUES_FROM_1) {
        EXPECT_EQ(random_value(), expected);
    }

    set_random_seed(0xDEADBEEFu);
    int32_t first_run[64] = {};
    for (int32_t& value : first_run) {
        value = random_value();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, RANDOM_VALUE_MAX);
    }
    // The seed stays as set while the state runs on.
    EXPECT_EQ(get_random_seed(), 0xDEADBEEFu);
    set_random_seed(0xDEADBEEFu);
    uint32_t own_state = 0xDEADBEEFu;
    for (int32_t value : first_run) {
        EXPECT_EQ(random_value(), value);
        EXPECT_EQ(next_random_value(own_state), value);
    }
}

TEST(random, values_cover_the_whole_range)
{
    uint32_t state = 12345u;
    int32_t lowest = RANDOM_VALUE_MAX;
    int32_t highest = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        const int32_t value = next_random_value(state);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, RANDOM_VALUE_MAX);
}

TEST(random, seeding_from_the_timer)
{
    supplied_nanoseconds = 5'000'000'000;
    host_set_clock_source(supplied_clock);
    init_timers();
    // Just after the timers start the reading is 0, which becomes seed 1.
    seed_random_from_timer();
    EXPECT_EQ(get_random_seed(), 1u);
    EXPECT_EQ(random_value(), FIRST_VALUES_FROM_1[0]);
    // 2.5 ms later the reading is 25 tenths of a millisecond.
    supplied_nanoseconds += 2'500'000;
    seed_random_from_timer();
    EXPECT_EQ(get_random_seed(), 25u);
    uint32_t state = 25u;
    EXPECT_EQ(random_value(), next_random_value(state));
    host_set_clock_source(nullptr);
}
