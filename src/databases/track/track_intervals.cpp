#include "databases/track/track_intervals.h"

#include "databases/track/track_data.h"

namespace {

int32_t find_wrapped_interval(const float* fractions, int32_t count, float x, int32_t start)
{
    if (count <= 0) {
        return 0;
    }
    if (x >= fractions[count - 1]) {
        return count - 1;
    }
    int32_t i = start % count;
    if (i < 0) {
        i += count;
    }
    // Each interval once: an x below the first fraction would otherwise go round for ever.
    for (int32_t step = 0; step < count; ++step) {
        const int32_t j = i + 1 < count ? i + 1 : 0;
        if (fractions[i] <= x && x <= fractions[j]) {
            return i;
        }
        i = j;
    }
    return 0;
}

}  // namespace

int32_t find_float_table_interval(const t_track_data& track, float x)
{
    const float* t = track.node_fractions;
    const int32_t n = track.node_count;
    if (n <= 0 || x >= t[n - 1]) {
        return n > 0 ? n - 1 : 0;
    }
    if (!(x >= t[0])) {
        return 0;
    }
    int32_t lo = 0;
    int32_t hi = n - 1;
    // t[lo] <= x < t[hi] holds throughout.
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (x < t[mid]) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

int32_t find_float_table_interval_near(const t_track_data& track, float x, int32_t hint)
{
    constexpr int32_t NEAR_STEPS = 4;  // nodes either side of the hint
    const float* t = track.node_fractions;
    const int32_t n = track.node_count;
    if (n <= 0 || x >= t[n - 1]) {
        return n > 0 ? n - 1 : 0;
    }
    if (!(x >= t[0])) {
        return 0;
    }
    // From here t[0] <= x < t[n - 1]: exactly one node i < n - 1 has t[i] <= x < t[i + 1].
    int32_t i = hint < 0 ? 0 : hint > n - 2 ? n - 2 : hint;
    for (int32_t step = 0; step < NEAR_STEPS && t[i + 1] <= x && i + 1 < n - 1; ++step) {
        ++i;
    }
    for (int32_t step = 0; step < NEAR_STEPS && x < t[i] && i > 0; ++step) {
        --i;
    }
    if (t[i] <= x && x < t[i + 1]) {
        return i;
    }
    return find_float_table_interval(track, x);
}

int32_t find_wrapped_table_interval(const t_track_data& track, float x, int32_t start)
{
    return find_wrapped_interval(track.pit_line_fractions, track.pit_line_count, x, start);
}

int32_t find_wrapped_table_interval_b(const t_track_data& track, float x, int32_t start)
{
    return find_wrapped_interval(track.garage_line_fractions, track.garage_line_count, x, start);
}
