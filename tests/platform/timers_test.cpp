#include <gtest/gtest.h>

#include "host/host_clock.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace {

int64_t supplied_time = 0;  // nanoseconds
int64_t supplied_clock()
{
    return supplied_time;
}
constexpr int64_t MILLISECOND = 1000000;

struct timers : testing::Test {
    void SetUp() override { host_set_clock_source(supplied_clock); }
    void TearDown() override { host_set_clock_source(nullptr); }
};

}  // namespace

TEST_F(timers, the_frame_time_follows_the_clock_and_never_divides_by_zero)
{
    supplied_time = 5000 * MILLISECOND;
    init_timers();
    EXPECT_FLOAT_EQ(frame_timer.frame_time, 0.1f);
    supplied_time += 16 * MILLISECOND;
    update_frame_timer();
    EXPECT_FLOAT_EQ(frame_timer.frame_time, 0.016f);
    EXPECT_NEAR(frame_timer.frame_rate, 62.5f, 0.01f);
    update_frame_timer();  // the same instant
    EXPECT_FLOAT_EQ(frame_timer.frame_time, 0.001f);
    EXPECT_FLOAT_EQ(frame_timer.frame_rate, 1000.0f);
}

TEST_F(timers, the_read_timer_counts_tenths_of_a_millisecond_across_the_clock_wrap)
{
    EXPECT_EQ(elapsed_milliseconds(5, 4294967290u), 11u);
    supplied_time = (4294967296LL - 3) * MILLISECOND;  // 3 ms before the 32-bit clock wraps
    init_timers();
    supplied_time += 7 * MILLISECOND + MILLISECOND / 2;
    EXPECT_EQ(read_timer(), 75);
}

TEST_F(timers, the_tick_counter_stands_still_while_the_window_is_inactive)
{
    start_timer_services();
    t_host_message tick{};
    tick.kind = HOST_MESSAGE_TIMER;
    tick.timer_id = 1;
    main_window_proc(tick);
    main_window_proc(tick);
    EXPECT_EQ(get_timer_tick_count(), 20);
    application_active = 0;
    for (int i = 0; i < 30; ++i) {  // 3 s of window timer
        main_window_proc(tick);
    }
    EXPECT_EQ(get_timer_tick_count(), 20);
    application_active = 1;
    main_window_proc(tick);
    EXPECT_EQ(get_timer_tick_count(), 30);
    run_shutdown_functions();  // stops the window timer
}
