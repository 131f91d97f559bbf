// Interval searches in the fraction tables of a track's lines: which node of the closed loop, or
// which point of the pit or garage line, a fraction lies after.
#pragma once

#include <cstdint>

struct t_track_data;

// The node i with fraction[i] <= x < fraction[i + 1], by halving; N - 1 when x is at or above the
// last node's fraction, 0 when x lies below the first (or is not a number).
int32_t find_float_table_interval(const t_track_data& track, float x);
// The same node, looked for first among the few around a hint (a node near x, such as the one a
// car was at last step), and by halving only when none of them holds x.
int32_t find_float_table_interval_near(const t_track_data& track, float x, int32_t hint);

// The pit line point j with fraction[j] <= x <= fraction[j + 1], searched forward from start
// (reduced into the table) and wrapping; M - 1 when x is at or above the last fraction. A line
// without points, or an x that no interval holds, gives 0.
int32_t find_wrapped_table_interval(const t_track_data& track, float x, int32_t start);
// The same over the garage line.
int32_t find_wrapped_table_interval_b(const t_track_data& track, float x, int32_t start);
