// The race entry record: which drivers race in each category.
#pragma once

#include <cstdint>

#include "databases/db_driver.h"

inline constexpr int32_t RACE_ENTRY_CATEGORY_COUNT = 3;
inline constexpr int32_t RACE_ENTRY_CAPACITY = 12;  // cars per category

// The number of entries of the category; the first argument is not used.
int32_t get_category_car_count(int32_t unused, int32_t category);
// The driver of an entry, or none for an empty entry; the first argument is not used.
t_driver_record* get_category_entry_driver(int32_t unused, int32_t category, int32_t entry);

void clear_race_entry();
// Appends a driver (by index) to the category; nothing when the category is full.
void add_race_entry(int32_t category, int32_t driver_index);
