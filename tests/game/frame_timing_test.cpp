#include <gtest/gtest.h>

#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "host/host_clock.h"
#include "physics/ph_world.h"
#include "platform/console.h"
#include "platform/timers.h"

namespace {

class frame_timing_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_console();
        init_game_options(0);
        init_time_acceleration();
        set_time_acceleration(1.0f);
    }
};

// Every read of the clock moves it on by a tenth of a millisecond, so a wait by polling ends.
int64_t supplied_time = 0;  // nanoseconds
int64_t advancing_clock()
{
    supplied_time += 100000;
    return supplied_time;
}

void run_command(const char* line)
{
    set_console_line(line);
    run_console_line();
}

}  // namespace

TEST_F(frame_timing_test, the_table_quantises_frame_times_to_a_tenth_of_a_millisecond)
{
    EXPECT_NEAR(get_frame_rate_table_row(1).frame_time, 0.0083f, 1e-7f);
    EXPECT_NEAR(get_frame_rate_table_row(13).frame_time, 0.0166f, 1e-7f);
    EXPECT_NEAR(get_frame_rate_table_row(13).physics_tick, 0.0083f, 1e-7f);
    EXPECT_NEAR(get_frame_rate_table_row(28).frame_time, 0.0600f, 1e-6f);
    EXPECT_EQ(get_frame_rate_table_row(34).physics_ticks, 100);
    EXPECT_EQ(get_frame_rate_table_row(0).frame_time, 0.0f);
}

TEST_F(frame_timing_test, measured_rates_pick_rows_within_the_display_refresh)
{
    const struct {
        float frames_per_second;
        int32_t refresh;
        int32_t row;
    } cases[] = {
        {60.2f, 0, 13},    // 60 Hz, two ticks
        {100.0f, 60, 13},  // rows 1 to 12 run too far ahead of a 60 Hz display
        {100.0f, 0, 5},
        {0.5f, 0, 34},
    };
    for (const auto& test_case : cases) {
        EXPECT_EQ(match_frame_rate_for_refresh(1.0f / test_case.frames_per_second, test_case.refresh),
                  test_case.row)
            << test_case.frames_per_second << " fps at " << test_case.refresh << " Hz";
    }
    // A frame that took no time gets the fastest row the display allows, never a division by 0.
    EXPECT_EQ(match_frame_rate_for_refresh(0.0f, 0), 1);
    EXPECT_EQ(match_frame_rate_for_refresh(0.0f, 60), 13);
}

TEST_F(frame_timing_test, the_console_command_steps_the_acceleration)
{
    run_command("time_acceleration +ZERO_TIME_ACCELERATION");
    EXPECT_EQ(frame_timing.time_acceleration, 0.0f);
    EXPECT_EQ(get_frame_dt(), 0.0f);
    EXPECT_EQ(physics_dt, 0.0f);
    EXPECT_EQ(get_steps_this_frame(), 0);
    const float rising[] = {0.03125f, 0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 3.0f};
    for (float expected : rising) {
        run_command("time_acceleration +inc_time_acceleration");
        EXPECT_FLOAT_EQ(frame_timing.time_acceleration, expected);
    }
    const float falling[] = {2.0f, 1.0f, 0.5f, 0.25f};
    for (float expected : falling) {
        run_command("time_acceleration +DEC_TIME_ACCELERATION");
        EXPECT_FLOAT_EQ(frame_timing.time_acceleration, expected);
    }
    set_time_acceleration(250.0f);
    EXPECT_EQ(frame_timing.time_acceleration, 100.0f);
}

TEST_F(frame_timing_test, slow_motion_scales_the_row_and_acceleration_adds_passes)
{
    set_time_acceleration(0.5f);
    set_frame_rate_row(13);
    EXPECT_EQ(get_steps_this_frame(), 1);
    frame_timer.frame_time = 1.0f / 60.0f;
    frame_time_begin();
    EXPECT_NEAR(get_frame_dt(), 0.5f * get_frame_rate_table_row(get_frame_rate_row()).frame_time, 1e-7f);
    EXPECT_NEAR(physics_dt, 0.5f * get_frame_rate_table_row(get_frame_rate_row()).physics_tick, 1e-7f);
    set_time_acceleration(2.7f);
    EXPECT_EQ(get_steps_this_frame(), 2);
}

TEST_F(frame_timing_test, a_frame_is_held_for_exactly_its_rows_frame_time)
{
    host_set_clock_source(advancing_clock);
    // Rows whose frame time times 10000 falls just below a whole number of units among them.
    const struct {
        float spent_seconds;  // well inside the row's band of rates
        int32_t row;
        int32_t units;
    } cases[] = {
        {0.095f, 31, 1000},
        {0.047f, 27, 500},
        {0.032f, 23, 333},
        {0.024f, 19, 250},
    };
    for (const auto& test_case : cases) {
        ASSERT_EQ(match_frame_rate_for_refresh(test_case.spent_seconds, 0), test_case.row);
        init_timers();
        frame_timing.frame_start = read_timer();
        const int32_t start = frame_timing.frame_start;
        supplied_time += static_cast<int64_t>(test_case.spent_seconds * 1e9f);
        frame_time_end();
        EXPECT_EQ(frame_timing.frame_start - start, test_case.units) << "row " << test_case.row;
        EXPECT_GE(read_timer(), frame_timing.frame_start);
    }
    host_set_clock_source(nullptr);
}

namespace {

int32_t clock_reads = 0;
int64_t counted_clock()
{
    ++clock_reads;
    return advancing_clock();
}

// Sleeping moves the supplied clock on by the sleep.
void sleep_on_clock(uint32_t milliseconds)
{
    supplied_time += static_cast<int64_t>(milliseconds) * 1000000;
}

}  // namespace

TEST_F(frame_timing_test,
       a_frozen_race_sleeps_to_the_end_of_its_frames_and_a_running_one_polls_the_last_moments)
{
    host_set_clock_source(counted_clock);
    host_set_sleep_function(sleep_on_clock);
    const auto reads_for_a_frame = [] {
        init_timers();
        frame_timing.frame_start = read_timer();
        supplied_time += 1000000;  // 1 ms of drawing
        clock_reads = 0;
        frame_time_end();
        return clock_reads;
    };
    set_time_acceleration(1.0f);
    const int32_t running = reads_for_a_frame();
    set_time_acceleration(0.0f);
    const int32_t frozen = reads_for_a_frame();
    // A read moves the clock 0.1 ms: polling the last 2 ms takes about twenty.
    EXPECT_GE(running, frozen + 15) << "a running race polls the end of its frame";
    EXPECT_LE(frozen, 8) << "the menu's frames wait asleep";
    host_set_sleep_function(nullptr);
    host_set_clock_source(nullptr);
}

TEST_F(frame_timing_test, a_replay_at_the_end_of_its_frames_stays_paused)
{
    set_replay_mode(REPLAY_MODE_PLAYING);
    frame_timer.frame_time = 1.0f / 60.0f;
    for (int32_t frame = 0; frame < 3; ++frame) {
        frame_time_begin();
        EXPECT_EQ(get_frame_rate_row(), PAUSED_FRAME_RATE_ROW) << "frame " << frame;
        EXPECT_EQ(get_frame_dt(), 0.0f);
        EXPECT_EQ(get_steps_this_frame(), 0);
    }
    EXPECT_EQ(replay_end_reached(), 1);
    EXPECT_EQ(get_replay_mode(), REPLAY_MODE_PLAYING);
    set_replay_mode(REPLAY_MODE_IDLE);
}
