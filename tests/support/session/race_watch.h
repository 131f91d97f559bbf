// Watches a race run through the game harness: each car's path, speeds, time off the road and
// time standing, the place changes of the field, and the result rows the race leaves. It can
// draw the paths over the road as a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entity/system/en_types.h"

struct t_watch_point {
    float x;  // metres, world
    float z;
};

struct t_car_watch {
    t_entity* car = nullptr;  // valid only while the session runs
    int32_t driver_index = -1;
    int32_t category = -1;
    int32_t car_type = -1;
    std::vector<t_watch_point> path;  // sampled every few frames
    float distance = 0.0f;            // metres driven
    float top_speed = 0.0f;           // metres per second
    float off_road_time = 0.0f;       // seconds beyond the road's edge
    float beyond_edge = 0.0f;         // metres, the farthest beyond the road's edge
    float standing_time = 0.0f;       // seconds of the longest stand on the track while racing
    float no_ground_time = 0.0f;      // seconds with no track under the car
    float below_road = 0.0f;          // metres, the farthest under the road's surface
    bool not_finite = false;          // a position or speed was NaN or infinite
    int32_t place_changes = 0;        // times its race position changed once under way
};

struct t_race_result_row {
    int32_t driver_index;
    int32_t category;
    int32_t overall_position;  // 0 for the winner
    float race_time;           // seconds
    float best_lap;            // seconds, 0 without a timed lap
    int32_t laps;
    int32_t not_classified;
};

struct t_race_watch {
    std::vector<t_car_watch> cars;
    std::vector<t_race_result_row> results;  // by overall position, once the session has ended
    int32_t frames = 0;
    float race_time = 0.0f;  // seconds of the race that the frames saw
    float last_game_time = 0.0f;
    float lap_length = 0.0f;  // metres
    // Samples of the track: centre points and half widths, for the picture.
    std::vector<t_watch_point> centre;
    std::vector<t_watch_point> side;  // unit, to the left of travel
    std::vector<float> half_width;
};

// Call from the session's on_frame hook: follows the cars once the race exists, over the game
// time simulated since the last call.
void watch_race_frame(t_race_watch& watch);
// Call after run_harness_session: reads the race's result rows.
void read_race_results(t_race_watch& watch);

// The watched car of a driver, or none.
const t_car_watch* find_car_watch(const t_race_watch& watch, int32_t driver_index);

// The paths over the road, one colour per category, as a PNG whose longer side is size pixels.
bool write_race_plot(const t_race_watch& watch, const std::string& path, int32_t size = 1024);
// The picture when KVR_TEST_PICTURES names a folder: <folder>/<name>.png. False otherwise.
bool write_race_plot_if_asked(const t_race_watch& watch, const std::string& name);
