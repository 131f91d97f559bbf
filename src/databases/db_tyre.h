// Tyres: one record per tyre type, from data/cars/tyredata.dat. Tyre type 0 holds every table, and
// a tyre without a table of its own uses tyre 0's.
#pragma once

#include <cstdint>

#include "databases/db_engine.h"
#include "databases/db_reader.h"

inline constexpr int32_t TYRE_TYPE_COUNT = 12;
inline constexpr int32_t TYRE_TABLE_COLUMNS = 11;  // the slip-angle key, then slips 0 to 90 percent
inline constexpr int32_t TYRE_LONGITUDINAL_ROWS = 9;
inline constexpr int32_t TYRE_LATERAL_ROWS = 10;
inline constexpr int32_t TYRE_CURVE_COUNT = 10;
// The pressure-scaled profile position at which the nominal contact value is kept.
inline constexpr float TYRE_REFERENCE_PROFILE_POSITION = 0.98f;

struct t_tyre_data {
    uint8_t type;
    float reference_profile_radius;  // the profile value at the reference position, no camber
    float grip_depth;                // metres of tread
    float radius;                    // metres
    float radius_reciprocal;
    float width;    // metres
    float profile;  // sidewall height, metres
    float mass;     // kilograms
    float mass_reciprocal;
    float rolling_resistance;
    float* longitudinal_values;  // TYRE_LONGITUDINAL_ROWS x TYRE_TABLE_COLUMNS, owned
    float* lateral_values;       // TYRE_LATERAL_ROWS x TYRE_TABLE_COLUMNS, owned
    float* vertical_load;        // per 100 kg of load, owned
    float* camber_thrust;        // per degree of camber, owned
    float* performance_a;        // grip by temperature / 10, owned
    float* performance_b;        // owned
    t_sound_samples sound_sample;
    std::array<float, CAR_SOUND_SLOT_COUNT> sound_value;
    t_sound_curves sound_curve;
};

extern const t_name_list tyre_type_list;

// Reads the file, then the profile pass.
void load_tyre_database();
void free_tyre_database();
t_tyre_data* get_tyre_data_record(int32_t tyre_type);

const float* get_tyre_longitudinal_table(int32_t tyre_type);
const float* get_tyre_lateral_table(int32_t tyre_type);
const float* get_tyre_vertical_load_table(int32_t tyre_type);
const float* get_tyre_camber_thrust_table(int32_t tyre_type);
const float* get_tyre_performance_a_table(int32_t tyre_type);
const float* get_tyre_performance_b_table(int32_t tyre_type);

const float* get_tyre_sound_curve(int32_t tyre_type, int32_t slot);
float get_tyre_sound_curve_value(int32_t tyre_type, int32_t slot, float x);

// The contact-patch value at profile position x (pressure times performance) and a camber angle
// in radians; the stored nominal value at the reference position without camber.
float get_tyre_profile_radius(int32_t tyre_type, float x, float camber);
