#include "platform/files/async_load.h"

#include <cstdio>

#include "platform/files/files.h"
#include "platform/log.h"

namespace {

struct t_async_queue {
    t_async_load slots[ASYNC_LOAD_CAPACITY];
    t_async_load* head;  // the load being served
    t_async_load* tail;
    int32_t pending;
};

t_async_queue async_queue;

void unlink_load(t_async_load* load)
{
    if (load->previous != nullptr) {
        load->previous->next = load->next;
    } else if (async_queue.head == load) {
        async_queue.head = load->next;
    }
    if (load->next != nullptr) {
        load->next->previous = load->previous;
    } else if (async_queue.tail == load) {
        async_queue.tail = load->previous;
    }
    load->next = nullptr;
    load->previous = nullptr;
}

void clear_load(t_async_load* load)
{
    *load = {};
}

// Reads the whole file into the destination, or marks the load failed when it cannot.
void read_async_load(t_async_load* load)
{
    const int32_t size = get_file_size(load->file_name);
    if (static_cast<std::size_t>(size) > load->destination.size()) {
        debug_log_printf("ASYNCF: %s is %d bytes, more than the %zu bytes given", load->file_name, size,
                         load->destination.size());
        load->failed = 1;
        return;
    }
    std::FILE* stream = safe_fopen(load->file_name, "rb");
    if (stream == nullptr) {
        load->failed = 1;
        return;
    }
    const std::size_t read =
        size > 0 ? safe_fread(load->destination.data(), 1, static_cast<std::size_t>(size), stream) : 0;
    safe_fclose(stream);
    load->bytes_read = static_cast<int32_t>(read);
    if (read != static_cast<std::size_t>(size)) {
        debug_log_printf("ASYNCF: short read of %s (%zu of %d bytes)", load->file_name, read, size);
        load->failed = 1;
    }
}

}  // namespace

t_async_load* start_async_file_load(const char* file_name, std::span<uint8_t> destination)
{
    t_async_load* load = nullptr;
    for (t_async_load& slot : async_queue.slots) {
        if (slot.in_use == 0) {
            load = &slot;
            break;
        }
    }
    if (load == nullptr) {
        fatal_error("Unable to have more than %d asynchronous files loading at once", ASYNC_LOAD_CAPACITY);
    }
    clear_load(load);
    const int written = std::snprintf(load->file_name, sizeof load->file_name, "%s", file_name);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof load->file_name) {
        fatal_error("ASYNCF: File name too long (%s)", file_name);
    }
    load->in_use = 1;
    load->destination = destination;
    load->previous = async_queue.tail;
    if (async_queue.tail != nullptr) {
        async_queue.tail->next = load;
    } else {
        async_queue.head = load;
    }
    async_queue.tail = load;
    if (async_queue.head == load) {
        begin_async_load(load);
    }
    async_queue.pending = 1;
    return load;
}

void begin_async_load(t_async_load* load)
{
    if (is_movie_stream_playing()) {
        fatal_error("ASYNCF: Open Error (%s) - Movie Streaming Currently In Progress", load->file_name);
    }
    load->pass_count = 0;
    load->started = 1;
}

void service_async_loads(int32_t may_start)
{
    t_async_load* head = async_queue.head;
    if (head == nullptr) {
        return;
    }
    if (head->started == 0) {
        if (may_start != 0) {
            begin_async_load(head);
        }
        return;
    }
    if (head->done == 0) {
        // Read on the first pass after the start.
        head->pass_count += 1;
        head->done = 1;
        if (head->cancelled == 0) {
            read_async_load(head);
        }
    }
    if (head->done != 0) {
        unlink_load(head);
        if (head->cancelled != 0) {
            clear_load(head);
        }
    }
}

int32_t async_loads_finished()
{
    if (async_queue.head != nullptr) {
        return 0;
    }
    async_queue.pending = 0;
    return 1;
}

int32_t async_loads_pending()
{
    return async_queue.pending;
}

int32_t release_async_load(t_async_load* load)
{
    if (load->started == 0 || load->done == 0) {
        return 0;
    }
    unlink_load(load);
    clear_load(load);
    return 1;
}

void cancel_async_load(t_async_load* load)
{
    if (load->started == 0) {
        load->started = 1;
        load->done = 1;
    } else if (load->done == 0) {
        load->pass_count = 0;
    }
    load->cancelled = 1;
    async_queue.pending = 1;
}
