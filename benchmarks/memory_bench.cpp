// The guarded allocator's cost: two fills and 248 guard checks a block.
#include "bench.h"
#include "platform/memory.h"

namespace {

double allocate_and_free_nanoseconds(std::size_t size)
{
    constexpr int REPEAT = 20000;
    const double seconds = best_seconds(REPEAT, [size] { free_memory(allocate_memory(size)); });
    return seconds / REPEAT * 1e9;
}

const bool registered_small = register_bench_figure(
    {"memory_allocate_free_64_bytes_ns", "load", [] { return allocate_and_free_nanoseconds(64); }});
const bool registered_large = register_bench_figure(
    {"memory_allocate_free_64_kib_ns", "load", [] { return allocate_and_free_nanoseconds(64 * 1024); }});

}  // namespace
