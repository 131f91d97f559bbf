// Counts every allocation of the C++ heap in the benchmark program, so that a figure can show
// how many a steady frame makes. The game's own blocks are counted by its memory manager.
#include <cstdlib>
#include <new>

#include "heap_count.h"

namespace {

int64_t heap_allocations = 0;

void* counted_allocation(std::size_t size)
{
    ++heap_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

int64_t get_heap_allocation_count()
{
    return heap_allocations;
}

void* operator new(std::size_t size)
{
    return counted_allocation(size);
}

void* operator new[](std::size_t size)
{
    return counted_allocation(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
