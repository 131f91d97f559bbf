// The team and car screen's rules: which team a step lands on, what stays locked, and the text
// that says how a locked team is won.

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "screens/s_team_pick.h"
#include "support/data/built_databases.h"
#include "support/test_folder.h"

namespace {

constexpr t_team_pick_rules OPEN_RULES = {0, NO_FORCED_CATEGORY};

class team_pick_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("team_pick");
        copy_built_folders({"data"});
        load_built_databases();
        // Every team open and ordinary; each test locks what it needs.
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                set_team(category, index, 1, 0);
            }
        }
    }
    void TearDown() override
    {
        free_built_databases();
        remove_test_folder(folder);
    }
    static void set_team(int32_t category, int32_t index, uint8_t unlocked, uint8_t bonus_car)
    {
        t_team_record* team = get_team(category, index);
        team->unlocked = unlocked;
        team->bonus_car = bonus_car;
    }
    static void lock_everything_as_bonus()
    {
        for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
            for (int32_t index = 0; index < get_team_count(category); ++index) {
                set_team(category, index, 0, 1);
            }
        }
    }

    t_test_folder folder;
};

TEST_F(team_pick_test, steps_cross_the_categories_in_a_ring)
{
    const int32_t last_c = get_team_count(2) - 1;
    ASSERT_GT(last_c, 0);

    t_team_pick pick{2, last_c};
    ASSERT_TRUE(step_team_pick(pick, 1, OPEN_RULES));
    EXPECT_EQ(pick.category, 0);
    EXPECT_EQ(pick.index, 0);

    ASSERT_TRUE(step_team_pick(pick, -1, OPEN_RULES));
    EXPECT_EQ(pick.category, 2);
    EXPECT_EQ(pick.index, last_c);

    pick = {0, get_team_count(0) - 1};
    ASSERT_TRUE(step_team_pick(pick, 1, OPEN_RULES));
    EXPECT_EQ(pick.category, 1);
    EXPECT_EQ(pick.index, 0);
}

TEST_F(team_pick_test, a_forced_category_wraps_inside_itself)
{
    const t_team_pick_rules rules{0, 1};
    t_team_pick pick{1, get_team_count(1) - 1};
    ASSERT_TRUE(step_team_pick(pick, 1, rules));
    EXPECT_EQ(pick.category, 1);
    EXPECT_EQ(pick.index, 0);
    ASSERT_TRUE(step_team_pick(pick, -1, rules));
    EXPECT_EQ(pick.category, 1);
    EXPECT_EQ(pick.index, get_team_count(1) - 1);
}

TEST_F(team_pick_test, a_bonus_car_is_passed_over_until_it_can_be_driven)
{
    // A's first team is a bonus car still locked; coming round from C the step lands on A's second.
    set_team(0, 0, 0, 1);
    t_team_pick pick{2, get_team_count(2) - 1};
    ASSERT_TRUE(step_team_pick(pick, 1, OPEN_RULES));
    EXPECT_EQ(pick.category, 0);
    EXPECT_EQ(pick.index, 1);

    // In a career every team can be driven, so the bonus car is shown.
    pick = {2, get_team_count(2) - 1};
    ASSERT_TRUE(step_team_pick(pick, 1, t_team_pick_rules{1, NO_FORCED_CATEGORY}));
    EXPECT_EQ(pick.category, 0);
    EXPECT_EQ(pick.index, 0);
}

TEST_F(team_pick_test, a_locked_team_that_is_no_bonus_car_is_shown_but_not_selectable)
{
    set_team(1, 0, 0, 0);
    t_team_pick pick{0, get_team_count(0) - 1};
    ASSERT_TRUE(step_team_pick(pick, 1, OPEN_RULES));
    EXPECT_EQ(pick.category, 1);
    EXPECT_EQ(pick.index, 0);
    EXPECT_EQ(is_team_selectable(*get_team(1, 0), OPEN_RULES), 0);
    EXPECT_EQ(is_team_selectable(*get_team(1, 0), t_team_pick_rules{1, NO_FORCED_CATEGORY}), 1);
}

TEST_F(team_pick_test, with_nothing_to_stop_at_the_search_ends_after_one_circuit)
{
    lock_everything_as_bonus();
    t_team_pick pick{1, 2};
    EXPECT_FALSE(step_team_pick(pick, 1, OPEN_RULES));
    EXPECT_FALSE(step_team_pick(pick, -1, t_team_pick_rules{0, 2}));
    EXPECT_EQ(pick.category, 1);
    EXPECT_EQ(pick.index, 2);

    t_team_pick last{};
    EXPECT_FALSE(find_last_selectable_team(0, OPEN_RULES, last));
    set_team(0, 1, 1, 1);
    ASSERT_TRUE(find_last_selectable_team(0, OPEN_RULES, last));
    EXPECT_EQ(last.index, 1);
}

TEST_F(team_pick_test, every_car_type_has_a_locked_text_or_none)
{
    struct t_case {
        int32_t car_type;
        int32_t text;
    };
    constexpr t_case CASES[] = {
        {0, TXT_LOCKED_TEAM_AUDI_PRO}, {1, 0},  {2, TXT_LOCKED_TEAM_BENTLEY}, {9, 0},
        {15, TXT_LOCKED_TEAM_SINTURA}, {16, 0},  // the last car type has no text of its own, as 1 and 9
    };
    for (const t_case& c : CASES) {
        EXPECT_EQ(get_locked_team_text(c.car_type), c.text) << "car type " << c.car_type;
    }
    EXPECT_DEATH(get_locked_team_text(CAR_TYPE_COUNT), "unknown car for locked text");
}

}  // namespace
