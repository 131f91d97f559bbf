// Game-wide flags set from the command line at start-up and read for the rest of the run.
#pragma once

#include <cstdint>

struct t_run_flags {
    int32_t packed_cars;         // "xcars": car 3D data from 3ddata/cars.xb
    int32_t packed_tracks;       // "xtracks": track folders under 3ddata/tracks.xb
    int32_t packed_cockpits;     // "xcocks": cockpits from 3ddata/cockpits.xb
    int32_t packed_ui;           // "xui": kept, read by nothing
    int32_t music_enabled;       // "nomusic" and "nostream" clear it
    int32_t no_streaming;        // "nostream": no streamed sounds or movies
    float force_feedback_scale;  // "ff_scale <value>": strength of controller effects, 1.0 normal
    int32_t quitting;            // 1 once the front end has ended
};

inline constexpr t_run_flags DEFAULT_RUN_FLAGS = {0, 0, 0, 0, 1, 0, 1.0f, 0};

extern t_run_flags run_flags;

// What the switches may change of the display settings.
struct t_display_switches {
    int32_t& width;        // pixels
    int32_t& height;       // pixels
    int32_t& full_screen;  // 1 full screen, 0 a window
};

// Reads the switches of the argument list (entry 0 is the program) over the flags and the
// display settings. Each word is compared, ignoring case, with the start of each switch in turn;
// the first that matches applies and words that match none are ignored. "ff_scale" takes the
// next word as its value; as the last word it is ignored. "nostream" also silences the music.
void read_run_switches(int32_t argument_count, const char* const* arguments, t_run_flags& flags,
                       t_display_switches display);
