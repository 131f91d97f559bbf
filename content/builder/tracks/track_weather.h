// The three looks of a track: the dry directory, its wet twin and its night twin.
#pragma once

#include <array>
#include <cstdint>

enum class t_track_weather : int32_t { DRY, WET, NIGHT };

// How the ground of a weather is lit: its pre-lit colours are ambient + sun x facing, then
// scaled; at night the floodlights light what lies near the track.
struct t_track_lighting {
    std::array<float, 3> sun_direction;  // unit, pointing from the sun
    float ambient;
    float sun;
    float floodlight;     // extra light at the track at night, fading with distance
    float wet_darkening;  // the road's colour scale (1 dry)
};

t_track_lighting get_track_lighting(t_track_weather weather);
