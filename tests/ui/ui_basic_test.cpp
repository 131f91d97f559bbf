// The animation channels, placement, the re-layout mark and the action calls of the common block.
#include <vector>

#include <gtest/gtest.h>

#include "platform/timers.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui_fixture.h"

namespace {

struct t_call {
    t_ui_object* object;
    int32_t argument;
};
std::vector<t_call> calls;

void record(t_ui_object* object, int32_t argument)
{
    calls.push_back({object, argument});
}

class t_channel_test : public t_ui_test {
protected:
    void SetUp() override
    {
        t_ui_test::SetUp();
        calls.clear();
        saved_frame_time = frame_timer.frame_time;
    }
    void TearDown() override
    {
        frame_timer.frame_time = saved_frame_time;
        t_ui_test::TearDown();
    }
    // Steps the position channel by `seconds` per frame and returns the value after each frame.
    std::vector<float> run(t_ui_object* object, float seconds, int32_t frames)
    {
        frame_timer.frame_time = seconds;
        std::vector<float> values;
        for (int32_t i = 0; i < frames; ++i) {
            animate_basic_position(object);
            values.push_back(get_ui_channel_value(object, UI_CHANNEL_POSITION));
        }
        return values;
    }
    float saved_frame_time = 0.0f;
};

t_ui_object* object_with(std::initializer_list<t_ui_attribute> list)
{
    return create_ui_object(UI_TYPE_AREA, list);
}

}  // namespace

TEST_F(t_channel_test, a_once_channel_waits_its_delay_rises_over_its_duration_and_holds)
{
    t_ui_object* object =
        object_with({ui_float(UI_ATTR_POSITION_DELAY, 0.5f), ui_float(UI_ATTR_POSITION_DURATION, 1.0f),
                     ui_attr(UI_ATTR_POSITION_DONE_ACTION, static_cast<t_ui_function>(record))});
    const std::vector<float> values = run(object, 0.25f, 8);
    const float expected[] = {0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(values[i], expected[i]) << "frame " << i;
    }
    // Past its end a once channel stops, yet its done action comes again on every later step.
    EXPECT_EQ(ui_common(object).channels[UI_CHANNEL_POSITION].active, 0);
    EXPECT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].object, object);
    EXPECT_EQ(calls[0].argument, 0);
}

TEST_F(t_channel_test, a_long_frame_advances_the_channels_by_a_short_step)
{
    t_ui_object* object = object_with({});
    run(object, 0.6f, 1);
    EXPECT_FLOAT_EQ(ui_common(object).channels[UI_CHANNEL_POSITION].time, UI_SHORT_STEP);
    run(object, 0.5f, 1);
    EXPECT_FLOAT_EQ(ui_common(object).channels[UI_CHANNEL_POSITION].time, UI_SHORT_STEP + 0.5f);
}

TEST_F(t_channel_test, loop_and_back_and_forth_channels_turn_at_their_ends)
{
    t_ui_object* loop = object_with({ui_int(UI_ATTR_POSITION_VALUE_TYPE, VALUE_TYPE_LOOP)});
    const std::vector<float> looped = run(loop, 0.25f, 6);
    EXPECT_FLOAT_EQ(looped[3], 1.0f);
    EXPECT_FLOAT_EQ(looped[4], 0.0f) << "restarted from 0 after 1.25 s";
    EXPECT_FLOAT_EQ(looped[5], 0.25f);
    EXPECT_EQ(ui_common(loop).channels[UI_CHANNEL_POSITION].active, 1);

    t_ui_object* swing = object_with({ui_int(UI_ATTR_POSITION_VALUE_TYPE, VALUE_TYPE_FORWARD)});
    const std::vector<float> swung = run(swing, 0.25f, 12);
    // Forward to 1.25 s, back from there to below 0, then forward again from 0.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.25f};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(swung[i], expected[i]) << "frame " << i;
    }
    EXPECT_EQ(ui_common(swing).channels[UI_CHANNEL_POSITION].value_type, VALUE_TYPE_FORWARD);

    t_ui_object* broken = object_with({ui_int(UI_ATTR_POSITION_VALUE_TYPE, 4)});
    EXPECT_DEATH(run(broken, 0.1f, 1), "BASIC: unknown t_value_type 4");
}

TEST_F(t_channel_test, a_channel_without_a_duration_is_finished_once_its_delay_is_over)
{
    t_ui_object* object =
        object_with({ui_float(UI_ATTR_POSITION_DURATION, 0.0f), ui_float(UI_ATTR_POSITION_DELAY, 0.2f)});
    const std::vector<float> values = run(object, 0.1f, 3);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
    EXPECT_EQ(ui_common(object).channels[UI_CHANNEL_POSITION].active, 0);
}

TEST_F(t_channel_test, placement_blends_only_while_the_channel_runs_and_follows_parent_and_display)
{
    // Relative with no parent: fractions of the 640 x 480 display.
    t_ui_object* parent = object_with(
        {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.25f, 0.5f), ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 0.25f)});
    update_ui_object_values(parent);
    EXPECT_FLOAT_EQ(ui_common(parent).x, 160.0f);
    EXPECT_FLOAT_EQ(ui_common(parent).y, 240.0f);
    EXPECT_FLOAT_EQ(ui_common(parent).width, 320.0f);
    EXPECT_FLOAT_EQ(ui_common(parent).height, 120.0f);

    t_ui_object* child =
        object_with({ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.5f, 0.5f),
                     ui_floats(UI_ATTR_RELATIVE_SIZE, 0.1f, 0.1f)});
    set_ui_attributes(
        child, {ui_floats(UI_ATTR_START_POSITION, 0.0f, 0.0f), ui_float(UI_ATTR_POSITION_VALUE, 0.9f)});
    // Inactive: at the target whatever the stored value.
    ui_common(child).channels[UI_CHANNEL_POSITION].active = 0;
    update_ui_object_values(child);
    EXPECT_FLOAT_EQ(ui_common(child).x, 160.0f + 160.0f);
    EXPECT_FLOAT_EQ(ui_common(child).width, 32.0f);
    // Running at value 0.5 (time 0.5 of 1 s): halfway from the start to the target.
    set_ui_attributes(child, {ui_int(UI_ATTR_POSITION_ACTIVE, 1), ui_float(UI_ATTR_POSITION_TIME, 0.5f)});
    update_ui_object_values(child);
    EXPECT_FLOAT_EQ(ui_common(child).x, 160.0f + 80.0f);
    EXPECT_FLOAT_EQ(ui_common(child).y, 240.0f + 30.0f);
}

TEST_F(t_channel_test, the_relayout_mark_covers_the_subtree_and_propagates_up_on_request)
{
    t_ui_object* top = object_with({});
    t_ui_object* middle = object_with({ui_attr(UI_ATTR_PARENT, top), ui_int(UI_ATTR_PROPAGATE_UP, 1)});
    t_ui_object* leaf = object_with({ui_attr(UI_ATTR_PARENT, middle), ui_int(UI_ATTR_PROPAGATE_UP, 1)});
    t_ui_object* other = object_with({ui_attr(UI_ATTR_PARENT, top)});
    for (t_ui_object* each : {top, middle, leaf, other}) {
        ui_common(each).relayout_count = 0;
    }
    set_ui_attributes(middle, {ui_int(UI_ATTR_RELAYOUT, 0)});
    EXPECT_EQ(ui_common(middle).relayout_count, UI_RELAYOUT_MARK);
    EXPECT_EQ(ui_common(leaf).relayout_count, UI_RELAYOUT_MARK);
    EXPECT_EQ(ui_common(top).relayout_count, 0);
    ui_common(middle).relayout_count = ui_common(leaf).relayout_count = 0;
    // Hiding marks the parent chain while each object asks for it; only a change counts.
    set_ui_visible(leaf, 0);
    EXPECT_EQ(ui_common(top).relayout_count, UI_RELAYOUT_MARK);
    EXPECT_EQ(ui_common(other).relayout_count, UI_RELAYOUT_MARK) << "the top's subtree";
    ui_common(top).relayout_count = 0;
    set_ui_visible(leaf, 0);
    EXPECT_EQ(ui_common(top).relayout_count, 0);
}

TEST_F(t_channel_test, the_main_action_runs_for_its_mode_and_leaves_the_highlight_state)
{
    struct t_case {
        int32_t mode;
        int32_t event;
        bool called;
        int32_t highlight;
    };
    const t_case cases[] = {
        {UI_MODE_ORDINARY, UI_EVENT_NORMAL, true, UI_HIGHLIGHT_NONE},
        {UI_MODE_ORDINARY, UI_EVENT_HIGHLIGHT, false, UI_HIGHLIGHT_ON},
        {UI_MODE_ANY, UI_EVENT_HIGHLIGHT, true, UI_HIGHLIGHT_ON},
        {UI_MODE_SCREEN_ENTER, UI_EVENT_NORMAL, false, UI_HIGHLIGHT_NONE},
    };
    for (const t_case& c : cases) {
        calls.clear();
        t_ui_object* object = object_with({ui_int(UI_ATTR_MODE, c.mode), ui_int(UI_ATTR_HIGHLIGHT_STATE, 2),
                                           ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(record))});
        call_ui_action_function(object, c.event);
        EXPECT_EQ(calls.size(), c.called ? 1U : 0U) << "mode " << c.mode << " event " << c.event;
        EXPECT_EQ(ui_common(object).highlight_state, c.highlight);
        destroy_ui_object(object);
    }
    t_ui_object* empty = object_with({});
    EXPECT_DEATH(call_ui_action_function(empty, UI_EVENT_NORMAL), "Trying to call a Null function");

    // The select action passes only the events its filter lets through.
    t_ui_object* selectable =
        object_with({ui_int(UI_ATTR_SELECT_FILTER, 2),
                     ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(record))});
    calls.clear();
    call_select_action(selectable, 1);
    call_select_action(selectable, 2);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].argument, 2);
}
