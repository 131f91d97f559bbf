// The in-race 3D view's field of view, which the cameras hand to it.
#pragma once

inline constexpr float MIN_VIEW_FOV = 1.0f;    // degrees
inline constexpr float MAX_VIEW_FOV = 110.0f;  // degrees

// Stores the field of view in degrees, clamped to 1 to 110.
void set_camera_fov(float degrees);
float get_camera_fov();
