#include "host/host_window.h"

#include <SDL.h>

#include <mutex>

namespace {

constexpr int32_t MAXIMUM_WINDOW_TIMERS = 8;

struct t_window_timer {
    int32_t timer_id;
    SDL_TimerID sdl_timer;
};

// Everything the window keeps that its message loop and timers share.
struct t_host_window {
    std::mutex lock;
    Uint32 timer_event_type;
    t_window_timer timers[MAXIMUM_WINDOW_TIMERS];
};

t_host_window host_window;

Uint32 post_timer_message(Uint32 interval, void* parameter)
{
    SDL_Event event{};
    event.type = host_window.timer_event_type;
    event.user.code = static_cast<Sint32>(reinterpret_cast<intptr_t>(parameter));
    SDL_PushEvent(&event);
    return interval;
}

}  // namespace

bool host_start_window_timer(int32_t timer_id, uint32_t period_milliseconds)
{
    std::lock_guard guard(host_window.lock);
    if (SDL_WasInit(SDL_INIT_TIMER) == 0 && SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        return false;
    }
    if (host_window.timer_event_type == 0) {
        host_window.timer_event_type = SDL_RegisterEvents(1);
        if (host_window.timer_event_type == static_cast<Uint32>(-1)) {
            host_window.timer_event_type = 0;
            return false;
        }
    }
    for (t_window_timer& timer : host_window.timers) {
        if (timer.sdl_timer == 0) {
            timer.sdl_timer = SDL_AddTimer(period_milliseconds, post_timer_message,
                                           reinterpret_cast<void*>(static_cast<intptr_t>(timer_id)));
            timer.timer_id = timer_id;
            return timer.sdl_timer != 0;
        }
    }
    return false;
}

void host_stop_window_timer(int32_t timer_id)
{
    std::lock_guard guard(host_window.lock);
    for (t_window_timer& timer : host_window.timers) {
        if (timer.sdl_timer != 0 && timer.timer_id == timer_id) {
            SDL_RemoveTimer(timer.sdl_timer);
            timer = {0, 0};
        }
    }
}
