// A race left long before the flag, through the real game: the session's end completes the
// unfinished cars and books every car of the grid in one finishing order.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/g_race.h"
#include "support/session/game_harness.h"

namespace {

class session_results : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

TEST_F(session_results, a_race_quit_early_still_books_a_full_order)
{
    t_harness_session session;
    session.frames = 6;
    session.draw = false;
    run_harness_session(session);
    ASSERT_GT(get_harness_frame().cars, 1);

    ASSERT_EQ(results_valid(SESSION_TYPE_RACE), 1);
    std::vector<int32_t> overall;
    int32_t retired = 0;
    for (int32_t category = 0; category < WEEKEND_CATEGORY_COUNT; ++category) {
        std::vector<int32_t> classes;
        for (int32_t index = 0; index < race_weekend.category_counts[category]; ++index) {
            const t_result_row* row = get_session_result(SESSION_TYPE_RACE, category, index);
            ASSERT_NE(row, nullptr);
            overall.push_back(row->overall_position);
            classes.push_back(row->class_position);
            // The computer cars were raced on; the player's car keeps the laps it ran.
            if (row->not_classified == 4) {
                ++retired;
            } else {
                EXPECT_GT(row->laps_completed, 0) << "driver " << static_cast<int32_t>(row->driver_index);
            }
        }
        // Within the class, in order: 0, 1, 2 ...
        for (std::size_t i = 0; i < classes.size(); ++i) {
            EXPECT_EQ(classes[i], static_cast<int32_t>(i)) << "category " << category;
        }
    }
    std::sort(overall.begin(), overall.end());
    ASSERT_EQ(static_cast<int32_t>(overall.size()), get_harness_frame().cars);
    for (std::size_t i = 0; i < overall.size(); ++i) {
        EXPECT_EQ(overall[i], static_cast<int32_t>(i));
    }
    // The human player's car had not finished: it is booked as retired.
    EXPECT_EQ(retired, 1);
}

}  // namespace
