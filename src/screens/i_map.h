// The track map in a corner of each player's view, with a dot for every car: the players' cars in
// their own colours, the player's category in yellow and the others in white.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_ui_object;

inline constexpr int32_t TRACK_MAP_OTHER_DOTS = 28;  // at most, besides the players' cars

// The map's rectangle in display pixels and the world bounds it shows, metres.
struct t_track_map_layout {
    float world_left;    // x
    float world_bottom;  // z
    float world_right;
    float world_top;
    float map_left;  // within the map picture, display pixels
    float map_top;
    float map_right;
    float map_bottom;
    float origin_x[2];  // the picture's top left per player, display pixels
    float origin_y[2];
};

void build_track_map(t_ui_object* container, int32_t player);
// From reset_hud, for the players who race.
void layout_track_map(int32_t player);
const t_track_map_layout& get_track_map_layout();

// The map picture of the session's track: "graphics\trackmap\" or, with two players,
// "graphics\trackmap\2player\", then the track's folder name.
void load_track_map_graphic();
void free_track_map_graphic();
bool is_track_map_loaded();

void draw_track_map(t_entity* player);
// The display position of a world point on player p's map.
void map_world_point(int32_t player, float x, float z, float& map_x, float& map_y);
// The cars that get dots other than the players' cars this frame, for checks.
int32_t get_track_map_other_dot_count();
