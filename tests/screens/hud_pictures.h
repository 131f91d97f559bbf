// Small pictures of the head-up display's own, drawn for the HUD tests into a game folder: the
// digits, start lights, corner icons, gears, dial, rev numbers, lamps, fuel strip, rear-view frame
// and map dots, at the paths the HUD loads them from. Pictures the built data already holds are
// left as they are.
#pragma once

#include <string>
#include <vector>

// Makes the folder's "graphics" a folder of its own (linking what the built data has) and draws
// the HUD pictures into it.
void write_hud_test_pictures(const std::string& game_folder);

struct t_map_point {
    float x;  // 0..1 across the map, left to right
    float y;  // 0..1 down the map
};
// A map picture of side pixels with the track's line through the points.
void write_track_map_picture(const std::string& path, const std::vector<t_map_point>& line, int side);
