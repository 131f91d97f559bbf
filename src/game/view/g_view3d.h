// The in-race 3D view: the race's 3D objects, the main view and its drawing stages.
//
// Only the least of it is here yet: one view of the whole display, drawn from the session's
// current camera with the track's sky colour and the track's sectors.
#pragma once

#include <cstdint>

// Once, after the device exists: the race view.
void load_car_3d_objects();
void set_packed_car_folders(int32_t packed);
void release_car_3d_objects();

// At the start and the end of each race session.
void reset_race_3d_view();
void set_draw_distance_for_views();

// Once per session, after the cars exist.
void prepare_race_scene();
// Once per frame after the simulation, drawn or not.
void update_3d_scene(float delta_time);
// Stages 0 to 4 of a drawn frame; any other stage is fatal.
void draw_3d_scene_stage(int32_t stage);
