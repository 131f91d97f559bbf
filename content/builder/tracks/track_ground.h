// The ground of a track, cut into the square cells of the sector grid: the road with its kerbs,
// run-off, pit lane and aprons laid along the centre line, the land around it, and the barriers.
// Every ground triangle faces up, clockwise seen from above, and lies inside its own cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "objects/object_source.h"
#include "tracks/track_layout.h"
#include "tracks/track_textures.h"
#include "tracks/track_weather.h"

inline constexpr float TRACK_CELL_SIZE = 128.0f;   // metres; a power of two
inline constexpr float TERRAIN_SPACING = 8.0f;     // between the land's grid points
inline constexpr float TERRAIN_MARGIN = 512.0f;    // of land around the track's own ground
inline constexpr float TERRAIN_BELOW_ROAD = 0.6f;  // the land under and beside the road lies this low
inline constexpr float WALL_HEIGHT = 1.1f;
inline constexpr float WALL_THICKNESS = 0.4f;

// The land's height field, shared by every cell: a grid of TERRAIN_SPACING from the grid's corner.
struct t_terrain {
    float origin_x, origin_z;  // the grid's low corner
    int32_t columns, rows;     // grid points each way
    std::vector<float> heights;
    std::vector<float> track_distance;  // per point: to the nearest centre-line sample, metres
};

struct t_ground_cell {
    int32_t column, row;
    std::array<float, 2> centre;  // x, z
    t_source_geometry ground;     // pre-lit; batches: the track's textures, then the land
    t_source_geometry scenery;    // pre-lit barriers; may be empty
};

struct t_track_ground {
    float origin_x, origin_z;  // low corner of cell (0, 0)
    int32_t columns, rows;
    t_terrain terrain;
    std::vector<t_ground_cell> cells;  // row by row
};

// Lays the ground of a layout. Texture indexes are t_ground_texture values plus texture_base.
void build_track_ground(const t_track_layout& layout, t_track_weather weather, uint16_t texture_base,
                        t_track_ground& ground);

// Height of the land's surface (as its triangles lie) at a point.
float terrain_height_at(const t_terrain& terrain, float x, float z);
