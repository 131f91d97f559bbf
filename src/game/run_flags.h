// Game-wide flags set from the command line at start-up and read for the rest of the run.
#pragma once

#include <cstdint>

struct t_run_flags {
    int32_t no_streaming;        // "nostream": no streamed sounds or movies
    float force_feedback_scale;  // "ff_scale <value>": strength of controller effects, 1.0 normal
    int32_t packed_tracks;       // "xtracks": track folders under 3ddata/tracks.xb
};

inline constexpr t_run_flags DEFAULT_RUN_FLAGS = {0, 1.0f, 0};

extern t_run_flags run_flags;

// Reads the switches of the argument list (entry 0 is the program) into the flags. Each word is
// compared, ignoring case, with the start of each switch; words that match none are ignored.
void read_run_switches(int32_t argument_count, const char* const* arguments, t_run_flags& flags);
