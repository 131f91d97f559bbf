// Saved runs of database records: fixed byte layouts, little-endian, written field by field with
// the padding of their stored form, and moved through the bit-pack buffer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "saved runs are stored little-endian as they lie");

struct t_save_run {
    uint8_t* bytes;
    int32_t size;
    int32_t position;
};

// Writes a field at the run's position; a run is never written past its size.
template <typename T> void put_run_field(t_save_run& run, const T& value)
{
    if (run.position + static_cast<int32_t>(sizeof(T)) <= run.size) {
        std::memcpy(run.bytes + run.position, &value, sizeof(T));
    }
    run.position += static_cast<int32_t>(sizeof(T));
}

template <typename T> void get_run_field(t_save_run& run, T& value)
{
    if (run.position + static_cast<int32_t>(sizeof(T)) <= run.size) {
        std::memcpy(&value, run.bytes + run.position, sizeof(T));
    }
    run.position += static_cast<int32_t>(sizeof(T));
}

// Zero bytes where the stored layout has padding.
inline void skip_run_padding(t_save_run& run, int32_t count)
{
    if (run.position + count <= run.size) {
        std::memset(run.bytes + run.position, 0, static_cast<std::size_t>(count));
    }
    run.position += count;
}
