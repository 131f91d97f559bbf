#include "platform/files/memory_card.h"

#include <algorithm>

int32_t memory_card_changed = 0;

namespace {

constexpr int64_t BYTES_PER_KILOBYTE = 1024;

}  // namespace

void init_memory_cards()
{
    memory_card_changed = 0;
}

int32_t memory_card_system_available()
{
    return 1;
}

int32_t is_memory_card_present()
{
    return 1;
}

int32_t is_memory_card_formatted()
{
    return 1;
}

void begin_memory_card_access() {}

void end_memory_card_access() {}

int32_t get_memory_card_free_kilobytes()
{
    return MEMORY_CARD_FREE_KILOBYTES;
}

int32_t kilobytes_needed(int32_t count, std::span<const int32_t> sizes)
{
    if (count < 1) {
        return 0;
    }
    const std::size_t used = std::min(static_cast<std::size_t>(count), sizes.size());
    int64_t bytes = 0;
    for (std::size_t i = 0; i < used; ++i) {
        bytes += sizes[i];
    }
    return static_cast<int32_t>((bytes + BYTES_PER_KILOBYTE - 1) / BYTES_PER_KILOBYTE);
}
