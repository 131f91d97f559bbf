// The textures of a track's ground and barriers, drawn here. Ground texture names begin with the
// ground kind (TARMAC, KERB, CONCRETE, DIRT, GRASS, GRAVEL), which gives the surface the car feels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/texture_db_files.h"
#include "tracks/track_weather.h"

enum t_ground_texture : int32_t {
    GROUND_ROAD,   // across the road: u 0 at the left edge to 1 at the right, v along 16 m
    GROUND_START,  // the road with the start line across it, v 0 to 1 over one sample step
    // The road with the front of a grid place in its left or right column (GRID_COLUMN_SHARE),
    // v 0 to 1 over one sample step: a bar across the column with legs running back along it.
    // Road textures come before the land's, whose batch the height search must meet last.
    GROUND_GRID_LEFT,
    GROUND_GRID_RIGHT,
    GROUND_PIT_LANE,  // across the pit lane, v along 16 m
    GROUND_KERB,      // across the kerb, v along one red and one white stripe
    GROUND_RUN_OFF_TARMAC,
    GROUND_CONCRETE,
    GROUND_DIRT,
    GROUND_GRASS_VERGE,
    GROUND_GRAVEL,
    GROUND_GRASS_FIELD,  // the land around the circuit
    GROUND_WALL,         // the barrier's face: u along 4 m, v from foot (1) to top (0)
    GROUND_TEXTURE_COUNT
};

inline constexpr float ROAD_TEXTURE_LENGTH = 16.0f;  // metres of road per texture repeat
inline constexpr float KERB_TEXTURE_LENGTH = 4.0f;
inline constexpr float PLANAR_TEXTURE_SIZE = 8.0f;  // metres of ground per repeat, both ways
inline constexpr float WALL_TEXTURE_LENGTH = 4.0f;

const char* ground_texture_name(t_ground_texture texture);

// Every ground texture, in t_ground_texture order, for the weather.
std::vector<t_source_texture> make_ground_textures(t_track_weather weather);
