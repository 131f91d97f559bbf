// The per-track render and surface settings of 3ddata/tracks/configs/<track>.cfg: fog, car
// headlights, wetness and a few post-effect values. Read as the last step of loading a track.
#pragma once

#include <cstdint>

struct t_track_config {
    float fog_start;                // metres from the camera
    float fog_end;                  // metres; full fog from here
    uint32_t fog_colour;            // 0xAARRGGBB; alpha = density x 255, 0 meaning 1.0
    int32_t pc_fog;                 // 1 after a PC_FOG line: only then is fog switched on
    float car_headlight_strength;   // scale of the car headlights
    uint32_t car_headlight_colour;  // four equal bytes, strength x 255
    float depth_of_field_distance;  // metres; kept, not yet used
    int32_t depth_of_field;
    float antialias;
    float heat_haze_1;
    float heat_haze_2;
    float track_wetness;  // 0 dry to 1 soaked; read by grip, computer drivers and race code
};

extern t_track_config track_config;

inline constexpr int32_t TRACK_CONFIG_LINE_SIZE = 256;  // bytes read per line

// Sets every value to its default, then applies the lines of the track's file when it exists.
void read_track_config(const char* track_name);
