// The vehicle base: what a mobile entity that runs along the track adds to the mobile record
// (speed and the limits of the driving, its place along the lap, track vertices, the 3D
// instances of the car and its cockpit), and a few services over cars: lap and split sums and
// the checkpoint indices.
#pragma once

#include <array>
#include <cstdint>

#include "entity/mobile/mb_funcs.h"

struct t_3d_object;

inline constexpr int32_t CHECKPOINTS_PER_LAP = 9;
inline constexpr int32_t LAP_TABLE_ROWS = 100;  // laps 0 to 99; later laps share the last row

// Per lap, the time spent between each checkpoint and the next (seconds).
using t_lap_time_table = std::array<std::array<float, CHECKPOINTS_PER_LAP>, LAP_TABLE_ROWS>;

// Follows the mobile record in every vehicle class's record.
struct t_vehicle_fields {
    t_3d_object* car_instance;      // filled by the car class
    t_3d_object* cockpit_instance;  // its matrix is the cockpit attitude; null without a cockpit
    float mass;                     // kilograms
    float speed;                    // metres per second
    float max_acc;                  // metres per second squared
    float max_dcc;
    float max_speed;     // metres per second; a car stores its theoretical top speed here
    float interpolant;   // laps along the track; the fraction is the place within the lap
    float max_tyre_acc;  // metres per second squared
    float pit_interpolant;
    float prev_interpolant;
    float garage_interpolant;
    float free_interpolant;
    int32_t pit_vertex;
    int32_t current_vertex;
    int32_t shape;  // 3D shape id
    int32_t cockpit_index;
};

struct t_vehicle_record {
    t_mobile_record mobile;
    t_vehicle_fields vehicle;
};

// The attributes that the vehicle base installs; a class with none of the fields (the camera)
// replaces them.
inline constexpr std::array<t_float_type, 11> vehicle_float_types = {
    FLOAT_TYPE_MASS,
    FLOAT_TYPE_SPEED,
    FLOAT_TYPE_MAX_ACC,
    FLOAT_TYPE_MAX_DCC,
    FLOAT_TYPE_MAX_SPEED,
    FLOAT_TYPE_INTERPOLANT,
    FLOAT_TYPE_MAX_TYRE_ACC,
    FLOAT_TYPE_PIT_INTERPOLANT,
    FLOAT_TYPE_PREV_INTERPOLANT,
    FLOAT_TYPE_GARAGE_INTERPOLANT,
    FLOAT_TYPE_FREE_INTERPOLANT,
};
inline constexpr std::array<t_int_type, 4> vehicle_int_types = {
    INT_TYPE_PIT_VERTEX,
    INT_TYPE_CURRENT_VERTEX,
    INT_TYPE_OBJECT_3D_SHAPE,
    INT_TYPE_OBJECT_3D_COCKPIT_INDEX,
};
inline constexpr std::array<t_ptr_type, 2> vehicle_ptr_types = {
    PTR_TYPE_OBJECT_3D_INSTANCE_CAR,
    PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT,
};

// The fields of an entity known to be a vehicle.
inline t_vehicle_fields& get_vehicle_fields(t_entity* entity)
{
    return get_entity_record<t_vehicle_record>(entity)->vehicle;
}

// The mobile base, then the cockpit attitude operations, the floats, ints and pointer getters.
void register_vehicle_entity_class(t_entity_type type);

// An interpolant as the getter reads it: in 0 to 1 (-0.25 reads 0.75, 1.25 reads 0.25).
float wrap_vehicle_interpolant(float value);

// Sums over the car's lap table (PTR_TYPE_LAP_TIME_ARRAY): the first n laps, or the first n
// checkpoints of one lap; 0 for n of 0 or less. Rows past the table read its last row, counts
// past it stop at its end.
float sum_lap_times(t_entity* car, int32_t n);
float sum_split_times(t_entity* car, int32_t lap, int32_t n);

// The index of the checkpoint whose list holds the entity, and the one before it (8 before 0).
int32_t get_current_checkpoint_index(t_entity* entity);
int32_t get_previous_checkpoint_index(t_entity* entity);
