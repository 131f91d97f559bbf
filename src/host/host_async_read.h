// Reads that run on a reader thread while the game goes on. Each read has its own record; its
// completion function runs on the thread that collects completions, never on the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct t_host_read_file;

enum t_host_read_status : int32_t {
    HOST_READ_COMPLETE = 0,
    HOST_READ_FAILED,     // the file could not be read
    HOST_READ_SHORT,      // the file ended before the size asked for
    HOST_READ_CANCELLED,  // the file was closed first
};

struct t_host_read_completion {
    t_host_read_status status;
    std::size_t bytes_read;
    int32_t tag;  // the caller's, given when the read was queued
};

using t_host_read_done = void (*)(const t_host_read_completion& completion);

// Opens an existing file (a game path) for reading; null when it cannot be opened.
t_host_read_file* host_open_read_file(std::string_view game_path);

// Cancels the file's reads that have not started, waits for one under way, and closes the file.
// The completions of its reads run at the next collection, as HOST_READ_CANCELLED where they
// had not finished; the destination buffers are no longer written after this returns.
void host_close_read_file(t_host_read_file* file);

// Queues a read of `size` bytes from `offset` into `destination`, which must stay valid until
// the completion has run or the file is closed. False when the read cannot be queued.
bool host_queue_read(t_host_read_file* file, int64_t offset, void* destination, std::size_t size,
                     t_host_read_done done, int32_t tag);

// Runs the completion functions of the reads that have finished, in the order they finished;
// returns how many ran.
int32_t host_run_read_completions();

// Reads queued or under way: not finished yet.
int32_t host_reads_pending();
