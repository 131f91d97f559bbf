#include "host/host_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<t_host_clock_source> supplied_clock{nullptr};
std::atomic<t_host_sleep_function> supplied_sleep{nullptr};

int64_t now_nanoseconds()
{
    if (t_host_clock_source source = supplied_clock.load(std::memory_order_acquire)) {
        return source();
    }
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

uint32_t host_milliseconds()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(now_nanoseconds() / 1000000));
}

bool host_read_counter(int64_t& ticks)
{
    ticks = now_nanoseconds();
    return true;
}

int64_t host_counter_frequency()
{
    return 1000000000;
}

void host_set_clock_source(t_host_clock_source now)
{
    supplied_clock.store(now, std::memory_order_release);
}

void host_set_sleep_function(t_host_sleep_function sleep)
{
    supplied_sleep.store(sleep, std::memory_order_release);
}

void host_sleep_milliseconds(uint32_t milliseconds)
{
    if (supplied_clock.load(std::memory_order_acquire) != nullptr) {
        if (t_host_sleep_function sleep = supplied_sleep.load(std::memory_order_acquire)) {
            sleep(milliseconds);
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
