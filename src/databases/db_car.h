// Cars: one record per car type, from data/cars/cardata.dat, with their mass points and aerofoils.
// Car type 0 also holds the steering input tables that every car shares.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_reader.h"

inline constexpr int32_t CAR_TYPE_COUNT = 17;
inline constexpr int32_t CAR_NAME_LENGTH = 30;      // characters a car's name may have
inline constexpr int32_t COCKPIT_NAME_LENGTH = 10;  // characters of a cockpit file name
inline constexpr int32_t STEERING_TABLE_COUNT = 10;

enum t_car_category : uint8_t { CATEGORY_PRO, CATEGORY_GTS, CATEGORY_GT, CAR_CATEGORY_COUNT };

enum t_mass_point_kind : int32_t {
    MASS_POINT_BALLAST,
    MASS_POINT_BODYWORK,
    MASS_POINT_DRIVER,
    MASS_POINT_ENGINE,
    MASS_POINT_FUEL,
    MASS_POINT_WHEEL,
    MASS_POINT_KIND_COUNT,
};

enum t_aerofoil_kind : int32_t {
    AEROFOIL_FRONT_SPOILER,
    AEROFOIL_FRONT_GRILL,
    AEROFOIL_BONNET,
    AEROFOIL_FRONT_SCREEN,
    AEROFOIL_ROOF,
    AEROFOIL_REAR_SCREEN,
    AEROFOIL_BOOT_SPOILER,
    AEROFOIL_REAR_SPOILER,
    AEROFOIL_BACK,
    AEROFOIL_FLOOR_PAN,
    AEROFOIL_GROUND_EFFECT_SPOILER,
    AEROFOIL_LEFT_SIDE,
    AEROFOIL_RIGHT_SIDE,
    AEROFOIL_KIND_COUNT,
};

// Positions are in the car's frame, metres: x to the right, y up, z forward.
struct t_mass_point {
    int32_t kind;  // t_mass_point_kind
    float position[3];
    float mass;  // kilograms
    t_mass_point* next;
};

// Corners 1 and 2 are the leading edge, 4 and 3 the trailing edge behind them; the stored copies
// keep corners 1 and 2 as read, for the set-up angle to be applied to.
struct t_aerofoil {
    int32_t kind;  // t_aerofoil_kind
    float area;    // square metres
    float normal[3];
    float stored_corner[2][4];
    float corner[4][4];
    t_aerofoil* next;
};

struct t_car_data {
    uint8_t type;
    uint8_t category;  // t_car_category
    char16_t name[CAR_NAME_LENGTH + 1];
    char cockpit_file_name[COCKPIT_NAME_LENGTH + 1];
    uint32_t shape_object_id;   // in the car 3D object database
    t_mass_point* mass_points;  // newest first, owned
    t_aerofoil* aerofoils;      // newest first, owned
    float suspension_natural_length;
    float suspension_damping;
    float suspension_moment;
    float ai_drag_factor;
    float ai_downforce_factor;
    float ai_mechanical_drag;
    float ai_speed_prediction_factor;
    float performance_acceleration;  // ratings 0 to 10 shown in the front end
    float performance_handling;
    float performance_top_speed;
    float performance_overall;
    float fuel_tank_capacity;  // litres
    float model_drag_factor;
    float model_downforce_factor;
    float ai_dry_grip_number;
    float ai_wet_grip_number;
    float dry_grip_number;
    float wet_grip_number;
    std::array<float, STEERING_TABLE_COUNT> steering_input;  // response to the stick, 0 to 1
    std::array<float, STEERING_TABLE_COUNT> wheel_input;     // response to a wheel, 0 to 1
    std::array<float, STEERING_TABLE_COUNT> wheel_angle;     // degrees by speed
    std::array<float, STEERING_TABLE_COUNT> steering_angle;  // degrees by speed
    float steering_angle_max_speed;                          // metres per second
    std::array<float, STEERING_TABLE_COUNT> steering_speed;  // degrees per second by speed
    float steering_speed_max_speed;
    float steering_return_speed;
    float steering_mass;
    float steering_moment;
    float max_force_limit;
    float summed_mass;    // kilograms, of the mass points
    float dimensions[3];  // width, height, length, metres
};

// The car 3D object database's answer for a shape name: found, its id and the extent of its
// collision geometry (has_geometry false when it has none).
struct t_car_shape {
    bool found;
    uint32_t object_id;
    bool has_geometry;
    float extent[3];
};
using t_car_shape_lookup = t_car_shape (*)(const char* name);

// The 3D engine registers its lookup before the databases load; without one no shape is found.
void set_car_shape_lookup(t_car_shape_lookup lookup);

extern const t_name_list car_type_list;
extern const t_name_list mass_point_kind_list;

void load_car_database();
void free_car_database();
t_car_data* get_car_data(int32_t car_type);
t_aerofoil* find_car_aerofoil(int32_t car_type, int32_t kind);

// Car 0's shared tables; the wheel angle table's maximum speed goes to max_speed when given.
const float* get_steering_input_table();
const float* get_wheel_input_table();
const float* get_wheel_angle_table(float* max_speed);
const float* get_car_steering_angle_table(int32_t car_type, float* max_speed);
const float* get_car_steering_speed_table(int32_t car_type, float* max_speed);

// The unit normal from corners 1, 2 and 4 (after the set-up has placed them).
void compute_aerofoil_normal(t_aerofoil& aerofoil);
