// The chase camera: it follows a car from behind at a distance, height and field of view that
// grow with the car's speed, tuned by three parameter sets (one per car category) read from
// data\cam_pos.dat into every camera.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

inline constexpr int32_t CHASE_PARAMETER_SETS = 3;  // car categories 0 to 2
inline constexpr const char* CHASE_CAMERA_FILE = "data\\cam_pos.dat";

// One set, as the file gives it.
struct t_chase_parameters {
    float init_distance;  // metres behind the car on a reset start
    float distance_max;   // at top speed
    float distance_min;   // at standstill
    float init_height;    // metres
    float height_max;
    float height_min;
    float focus_offset_height;  // of the point looked at, above the car
    float focus_offset_depth;   // ahead of the car
    float basic_speed;          // swing rate of the chase step, per second
    float additional_speed;
    float init_fov;  // degrees
    float fov_max;
    float fov_min;
    float speed;  // rate at which the current values approach their targets, per second
};

// The set in use with the current values.
struct t_chase_working {
    float init_distance;
    float init_fov;
    float init_height;
    float distance;  // current, metres
    float fov;       // current, degrees
    float speed;
    float distance_max;
    float distance_min;
    float height_max;
    float height_min;
    float height;  // current, metres
    float basic_speed;
    float focus_offset_depth;
    float focus_offset_height;
    float additional_speed;
    float fov_max;
    float fov_min;
};

// Fills the camera's three sets from the file; nothing for a null camera or a missing file.
void read_camera_positions(t_entity* camera);
// Copies the set of the viewed car's category into the working set; from_initial non-zero
// starts from the initial values, 0 from the minimum ones. Viewing nothing copies set 1 and
// keeps the current values.
void select_chase_camera_setup(t_entity* camera, int32_t from_initial);
// The speed law: moves the current distance, height and field of view towards their targets
// for the target's speed, writes the chase point and returns the current distance.
float update_chase_distance(t_entity* camera, t_entity* target, t_vector3& out_position);
void update_chase_camera(t_entity* camera);
// Turns the camera to the focus point ahead of and above the viewed car.
void aim_chase_camera(t_entity* camera);

// The set the camera chases with now; the car-tuning overlay edits it in place.
t_chase_working& get_camera_chase_working(t_entity* camera);
const t_chase_parameters& get_camera_chase_set(t_entity* camera, int32_t category);
// The category 0 to 2 whose set a camera viewing the car takes, or -1.
int32_t get_chase_car_category(t_entity* car);
