// The benchmark program's count of C++ heap allocations.
#pragma once

#include <cstdint>

int64_t get_heap_allocation_count();
