// Whole-file loads queued by the caller and completed one per pass of the user-interface loop,
// on the game thread: a screen full of pictures is read one file per frame, and a load can be
// cancelled before it happens.
//
// The caller gives the destination as a span, so the load knows its capacity. A file larger
// than the destination, a short read, or no free stream leaves the destination unread (or
// partly read) and marks the load failed; the load still ends normally (done, then released),
// so callers check `failed` and `bytes_read` once `done` is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t ASYNC_LOAD_CAPACITY = 32;
inline constexpr std::size_t ASYNC_LOAD_NAME_CAPACITY = 256;

struct t_async_load {
    char file_name[ASYNC_LOAD_NAME_CAPACITY];
    int32_t in_use;  // from queueing until released (a cancelled load: until it leaves the queue)
    int32_t started;
    int32_t done;
    int32_t cancelled;
    int32_t failed;      // done, but the file did not fit or was not read whole
    int32_t pass_count;  // service passes since the load started
    std::span<uint8_t> destination;
    int32_t bytes_read;
    t_async_load* next;  // queue links, null when not queued
    t_async_load* previous;
};

// Queues a load and returns its slot; a load queued into an empty queue starts at once.
// A 33rd load, or a name that does not fit, is fatal.
t_async_load* start_async_file_load(const char* file_name, std::span<uint8_t> destination);

// One pass: starts the head (when may_start is non-zero) or reads it, then drops it from the
// queue once done.
void service_async_loads(int32_t may_start);

// 1 when the queue is empty (and then clears the pending flag), else 0.
int32_t async_loads_finished();

// Set when a load is queued or cancelled; the movie player waits for it to clear.
int32_t async_loads_pending();

// 1 and the slot is free when the load has started and is done; 0 otherwise (try again later).
int32_t release_async_load(t_async_load* load);

void cancel_async_load(t_async_load* load);

// Fatal while a movie streams.
void begin_async_load(t_async_load* load);
