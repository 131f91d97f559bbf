#include "game/g_race_entry.h"

#include <array>

namespace {

constexpr int16_t NO_DRIVER = -1;

struct t_race_entry {
    std::array<int8_t, RACE_ENTRY_CATEGORY_COUNT> car_count;
    std::array<std::array<int16_t, RACE_ENTRY_CAPACITY>, RACE_ENTRY_CATEGORY_COUNT> driver_index;
};

t_race_entry entry;

}  // namespace

int32_t get_category_car_count(int32_t /*unused*/, int32_t category)
{
    return entry.car_count[static_cast<std::size_t>(category)];
}

t_driver_record* get_category_entry_driver(int32_t /*unused*/, int32_t category, int32_t index)
{
    const int16_t driver =
        entry.driver_index[static_cast<std::size_t>(category)][static_cast<std::size_t>(index)];
    return driver == NO_DRIVER ? nullptr : get_driver(driver);
}

void clear_race_entry()
{
    entry.car_count = {};
    for (auto& category : entry.driver_index) {
        category.fill(NO_DRIVER);
    }
}

void add_race_entry(int32_t category, int32_t driver_index)
{
    int8_t& count = entry.car_count[static_cast<std::size_t>(category)];
    if (count >= RACE_ENTRY_CAPACITY) {
        return;
    }
    entry.driver_index[static_cast<std::size_t>(category)][static_cast<std::size_t>(count)] =
        static_cast<int16_t>(driver_index);
    ++count;
}
