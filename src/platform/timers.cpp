#include "platform/timers.h"

#include <atomic>
#include <cmath>

#include "host/host_clock.h"
#include "host/host_window.h"
#include "platform/shell.h"

t_frame_timer frame_timer = {0, 0, 0.0, false, 0.1f, 10.0f};

namespace {

constexpr int32_t WINDOW_TIMER_ID = 1;
constexpr uint32_t WINDOW_TIMER_PERIOD = 100;   // milliseconds
constexpr int32_t TICKS_PER_WINDOW_TIMER = 10;  // hundredths of a second
constexpr double COUNTER_TOLERANCE = 2.0;       // milliseconds

struct t_read_timer {
    bool started;
    uint32_t base_milliseconds;
    int64_t base_counter;
};

struct t_timer_services {
    std::atomic<int32_t> tick_count;  // written on the window thread
    bool window_timer_running;
};

t_read_timer read_timer_state;
t_timer_services timer_services;

int32_t on_window_timer(const t_host_message&)
{
    if (application_closing == 0 && application_active == 1) {
        timer_services.tick_count += TICKS_PER_WINDOW_TIMER;
    }
    return 0;
}

void stop_timer_services()
{
    if (timer_services.window_timer_running) {
        host_stop_window_timer(WINDOW_TIMER_ID);
        timer_services.window_timer_running = false;
    }
}

}  // namespace

uint32_t elapsed_milliseconds(uint32_t now, uint32_t then)
{
    return now - then;  // unsigned arithmetic wraps exactly as now + 2^32 - then
}

void init_timers()
{
    frame_timer.last_milliseconds = host_milliseconds();
    frame_timer.frame_time = 0.1f;
    frame_timer.frame_rate = 10.0f;
    int64_t counter = 0;
    frame_timer.has_counter = host_read_counter(counter) && host_counter_frequency() > 0;
    if (frame_timer.has_counter) {
        frame_timer.seconds_per_tick = 1.0 / static_cast<double>(host_counter_frequency());
        frame_timer.last_counter = counter;
    }
    read_timer_state = {true, frame_timer.last_milliseconds, frame_timer.last_counter};
}

void update_frame_timer()
{
    const uint32_t now = host_milliseconds();
    const uint32_t milliseconds = elapsed_milliseconds(now, frame_timer.last_milliseconds);
    frame_timer.last_milliseconds = now;
    double seconds = milliseconds * 0.001;
    int64_t counter = 0;
    if (frame_timer.has_counter && host_read_counter(counter)) {
        const double counter_seconds =
            static_cast<double>(counter - frame_timer.last_counter) * frame_timer.seconds_per_tick;
        frame_timer.last_counter = counter;
        if (std::fabs(static_cast<double>(milliseconds) - std::round(counter_seconds * 1000.0)) <=
            COUNTER_TOLERANCE) {
            seconds = counter_seconds;
        }
    }
    frame_timer.frame_time = static_cast<float>(seconds);
    if (frame_timer.frame_time == 0.0f) {
        frame_timer.frame_time = 0.001f;
        frame_timer.frame_rate = 1000.0f;
    } else {
        frame_timer.frame_rate = 1.0f / frame_timer.frame_time;
    }
}

int32_t read_timer()
{
    if (!read_timer_state.started) {
        read_timer_state = {true, frame_timer.last_milliseconds, frame_timer.last_counter};
    }
    const uint32_t milliseconds =
        elapsed_milliseconds(host_milliseconds(), read_timer_state.base_milliseconds);
    int64_t counter = 0;
    if (frame_timer.has_counter && host_read_counter(counter)) {
        const double counter_milliseconds = static_cast<double>(counter - read_timer_state.base_counter) *
                                            frame_timer.seconds_per_tick * 1000.0;
        if (std::fabs(counter_milliseconds - milliseconds) <= COUNTER_TOLERANCE) {
            return static_cast<int32_t>(counter_milliseconds * 10.0);
        }
        // Re-base the counter so that it agrees with the millisecond clock.
        read_timer_state.base_counter =
            counter -
            static_cast<int64_t>(milliseconds * 0.001 * static_cast<double>(host_counter_frequency()));
    }
    return static_cast<int32_t>(milliseconds * 10u);
}

int32_t start_timer_services()
{
    timer_services.tick_count = 0;
    register_shutdown_function(stop_timer_services);
    register_window_message_handler(HOST_MESSAGE_TIMER, on_window_timer);
    timer_services.window_timer_running = host_start_window_timer(WINDOW_TIMER_ID, WINDOW_TIMER_PERIOD);
    return timer_services.window_timer_running ? 1 : 0;
}

int32_t get_timer_tick_count()
{
    return timer_services.tick_count.load(std::memory_order_relaxed);
}

void sleep_milliseconds(uint32_t milliseconds)
{
    host_sleep_milliseconds(milliseconds);
}

void pace_frame(t_frame_pacer& pacer, uint32_t frame_milliseconds)
{
    update_frame_timer();
    const uint32_t now = frame_timer.last_milliseconds;
    const uint32_t spent = elapsed_milliseconds(now, pacer.frame_start);
    if (spent < frame_milliseconds) {
        sleep_milliseconds(frame_milliseconds - spent);
        pacer.frame_start = now + (frame_milliseconds - spent);
    } else {
        pacer.frame_start = now;
    }
}
