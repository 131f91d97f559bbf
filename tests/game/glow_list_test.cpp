// The frame's deferred glow list: chains per type, a fixed size, the sun's reflection height.
#include <gtest/gtest.h>

#include "game/view/g_glow_list.h"

namespace {

class glow_list_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_deferred_glow_list();
        set_deferred_glow_source(&source);
    }
    void TearDown() override
    {
        set_deferred_glow_source(nullptr);
        clear_deferred_glow_list();
    }

    t_glow_source source{};
};

int32_t chain_length(const t_glow_light* glow)
{
    int32_t length = 0;
    for (; glow != nullptr; glow = glow->next) {
        ++length;
    }
    return length;
}

TEST_F(glow_list_test, a_full_list_drops_further_glows_and_a_cleared_list_takes_them_again)
{
    for (int32_t i = 0; i < DEFERRED_GLOW_CAPACITY; ++i) {
        EXPECT_TRUE(queue_deferred_draw(DEFERRED_GLOW_TRACK_LIGHT, 0x80808080u, {0.0f, 1.0f, float(i)},
                                        nullptr, 2.0f));
    }
    EXPECT_FALSE(
        queue_deferred_draw(DEFERRED_GLOW_TRACK_LIGHT, 0x80808080u, {0.0f, 1.0f, 0.0f}, nullptr, 2.0f));
    EXPECT_EQ(get_deferred_glow_count(), DEFERRED_GLOW_CAPACITY);
    EXPECT_EQ(chain_length(source.heads[DEFERRED_GLOW_TRACK_LIGHT]), DEFERRED_GLOW_CAPACITY);
    // Newest first.
    EXPECT_FLOAT_EQ(source.heads[DEFERRED_GLOW_TRACK_LIGHT]->position.z, float(DEFERRED_GLOW_CAPACITY - 1));

    clear_deferred_glow_list();
    source = {};
    EXPECT_TRUE(
        queue_deferred_draw(DEFERRED_GLOW_TRACK_LIGHT, 0x80808080u, {0.0f, 1.0f, 0.0f}, nullptr, 2.0f));
    EXPECT_EQ(get_deferred_glow_count(), 1);
}

TEST_F(glow_list_test, each_type_keeps_its_own_chain_and_only_the_sun_keeps_its_height)
{
    const t_vector3 ahead{0.0f, 0.0f, 1.0f};
    const t_vector3 still{0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(queue_deferred_draw(DEFERRED_GLOW_SUN, 0xFFFFFFFFu, {10.0f, 300.0f, 5.0f}, nullptr, 0.25f));
    ASSERT_TRUE(queue_deferred_draw(DEFERRED_GLOW_HEADLIGHT, 0xFFFFFFFFu, {1.0f, 0.7f, 2.0f}, &ahead, 1.2f));
    ASSERT_TRUE(
        queue_deferred_draw(DEFERRED_GLOW_BRAKE_LIGHT, 0x80FF0000u, {1.0f, 0.7f, -2.0f}, &still, 0.3f));
    EXPECT_FALSE(queue_deferred_draw(GLOW_SPRITE_SLOT_COUNT, 0xFFFFFFFFu, {0.0f, 0.0f, 0.0f}, nullptr, 1.0f));
    EXPECT_FALSE(queue_deferred_draw(-1, 0xFFFFFFFFu, {0.0f, 0.0f, 0.0f}, nullptr, 1.0f));

    const t_glow_light* sun = source.heads[DEFERRED_GLOW_SUN];
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->height, 300.0f);
    EXPECT_FLOAT_EQ(sun->position.y, 300.0f);
    EXPECT_EQ(sun->next, nullptr);

    const t_glow_light* headlight = source.heads[DEFERRED_GLOW_HEADLIGHT];
    ASSERT_NE(headlight, nullptr);
    EXPECT_FLOAT_EQ(headlight->height, 0.0f);
    EXPECT_NE(headlight->flags & GLOW_FLAG_DIRECTED, 0);
    EXPECT_FLOAT_EQ(headlight->direction.z, 1.0f);

    // A light without a direction to shine along glows the same from every side.
    const t_glow_light* brake = source.heads[DEFERRED_GLOW_BRAKE_LIGHT];
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(brake->flags & GLOW_FLAG_DIRECTED, 0);
    EXPECT_EQ(get_deferred_glow_count(), 3);
}

TEST_F(glow_list_test, without_a_source_nothing_is_queued)
{
    set_deferred_glow_source(nullptr);
    EXPECT_FALSE(queue_deferred_draw(DEFERRED_GLOW_TRACK_LIGHT, 0u, {0.0f, 0.0f, 0.0f}, nullptr, 2.0f));
    EXPECT_EQ(get_deferred_glow_count(), 0);
}

}  // namespace
