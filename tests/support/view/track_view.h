// A built track drawn through the real device from an eye on the road: the view and the track
// opened together, aimed from a point along a heading, and the track sectors in view drawn over
// a cleared frame. The test keeps the device open and the current folder on the game folder.
#pragma once

#include <cstdint>

#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_3d_view;

struct t_track_view_frame {
    int32_t width;         // pixels
    int32_t height;        // pixels
    float horizontal_fov;  // radians
    float pitch;           // radians, below 0 looking down
    float far_clip;        // metres
};

// Joins the object databases to the device once a process, loads the shaders and the track of
// the directory, and makes a view.
t_3d_view* open_track_view(const char* track_directory);
// Unloads the track, frees the view and releases the shaders.
void close_track_view(t_3d_view* view);

// Puts the camera at the eye, turned to the heading, and makes the view current with the track's
// own light.
void aim_track_view(t_3d_view* view, t_matrix& camera, const t_track_view_frame& frame, const t_vector3& eye,
                    float heading);

// Clears the frame to the background and opens a scene with a fresh render list; false when
// the scene does not open.
bool begin_track_frame(const t_track_view_frame& frame, uint32_t background);
// Adds the track sectors within `sector_ring` cells of the eye; returns how many there were.
int32_t add_visible_track_sectors(const t_vector3& eye, int32_t sector_ring);
// Draws the render list and closes the scene.
void finish_track_frame();
