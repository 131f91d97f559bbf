#include "host/host_async_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/host_files.h"

struct t_host_read_file {
    int descriptor;
};

namespace {

struct t_read_request {
    t_host_read_file* file;
    int64_t offset;
    uint8_t* destination;
    std::size_t size;
    t_host_read_done done;
    int32_t tag;
};

struct t_finished_read {
    t_host_read_done done;
    t_host_read_completion completion;
};

// The reader thread and its queues. The thread starts with the first read and is stopped when
// the process ends normally.
struct t_reader {
    std::mutex lock;
    std::condition_variable work_ready;
    std::condition_variable read_ended;
    std::deque<t_read_request> queued;
    const t_read_request* current;  // under way on the reader thread, null otherwise
    t_host_read_file* current_file;
    std::vector<t_finished_read> finished;
    std::thread thread;
    pid_t owner;  // a forked child has no reader thread and must start its own
    bool stopping;

    ~t_reader()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        work_ready.notify_all();
        if (thread.joinable() && owner == ::getpid()) {
            thread.join();
        } else if (thread.joinable()) {
            thread.detach();
        }
    }
};

t_reader& reader()
{
    static t_reader instance{};
    return instance;
}

t_host_read_completion read_whole(const t_read_request& request)
{
    std::size_t done = 0;
    while (done < request.size) {
        const ssize_t got = ::pread(request.file->descriptor, request.destination + done, request.size - done,
                                    static_cast<off_t>(request.offset + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {HOST_READ_FAILED, done, request.tag};
        }
        if (got == 0) {
            return {HOST_READ_SHORT, done, request.tag};
        }
        done += static_cast<std::size_t>(got);
    }
    return {HOST_READ_COMPLETE, done, request.tag};
}

void reader_main(t_reader* r)
{
    std::unique_lock<std::mutex> guard(r->lock);
    for (;;) {
        r->work_ready.wait(guard, [r] { return r->stopping || !r->queued.empty(); });
        if (r->stopping) {
            return;
        }
        const t_read_request request = r->queued.front();
        r->queued.pop_front();
        r->current = &request;
        r->current_file = request.file;
        guard.unlock();
        const t_host_read_completion completion = read_whole(request);
        guard.lock();
        r->current = nullptr;
        r->current_file = nullptr;
        r->finished.push_back({request.done, completion});
        r->read_ended.notify_all();
    }
}

void start_reader_thread(t_reader& r)
{
    const pid_t self = ::getpid();
    if (r.thread.joinable() && r.owner == self) {
        return;
    }
    if (r.thread.joinable()) {
        // Forked: the parent's thread does not run here.
        r.thread.detach();
    }
    r.owner = self;
    r.thread = std::thread(reader_main, &r);
}

}  // namespace

t_host_read_file* host_open_read_file(std::string_view game_path)
{
    const std::string path = host_resolve_path(game_path);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    return new t_host_read_file{descriptor};
}

void host_close_read_file(t_host_read_file* file)
{
    if (file == nullptr) {
        return;
    }
    t_reader& r = reader();
    {
        std::unique_lock<std::mutex> guard(r.lock);
        for (auto it = r.queued.begin(); it != r.queued.end();) {
            if (it->file == file) {
                r.finished.push_back({it->done, {HOST_READ_CANCELLED, 0, it->tag}});
                it = r.queued.erase(it);
            } else {
                ++it;
            }
        }
        r.read_ended.wait(guard, [&r, file] { return r.current_file != file; });
    }
    ::close(file->descriptor);
    delete file;
}

bool host_queue_read(t_host_read_file* file, int64_t offset, void* destination, std::size_t size,
                     t_host_read_done done, int32_t tag)
{
    if (file == nullptr || destination == nullptr || done == nullptr || offset < 0) {
        return false;
    }
    t_reader& r = reader();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        start_reader_thread(r);
        r.queued.push_back({file, offset, static_cast<uint8_t*>(destination), size, done, tag});
    }
    r.work_ready.notify_one();
    return true;
}

int32_t host_run_read_completions()
{
    t_reader& r = reader();
    std::vector<t_finished_read> ready;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        ready.swap(r.finished);
    }
    // Outside the lock: a completion may queue or close.
    for (const t_finished_read& read : ready) {
        read.done(read.completion);
    }
    return static_cast<int32_t>(ready.size());
}

int32_t host_reads_pending()
{
    t_reader& r = reader();
    std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<int32_t>(r.queued.size()) + (r.current != nullptr ? 1 : 0);
}
