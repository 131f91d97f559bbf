// Engines: one record per engine type, from data/cars/engdata.dat; and the sound information that
// engines and tyres share.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_reader.h"
#include "platform/memory.h"

inline constexpr int32_t ENGINE_TYPE_COUNT = 17;
inline constexpr int32_t TORQUE_CURVE_COUNT = 20;  // one entry per 1000 rpm from 0
inline constexpr int32_t CAR_SOUND_SLOT_COUNT = 20;
inline constexpr int32_t SOUND_CURVE_COUNT = 10;

using t_sound_samples = std::array<int32_t, CAR_SOUND_SLOT_COUNT>;  // sample ids
using t_sound_curves = std::array<std::array<float, SOUND_CURVE_COUNT>, CAR_SOUND_SLOT_COUNT>;

enum t_engine_location : uint8_t { ENGINE_FRONT, ENGINE_MID, ENGINE_REAR, ENGINE_LOCATION_COUNT };
enum t_aspiration_type : int32_t {
    ASPIRATION_NORMAL,
    ASPIRATION_TURBO,
    ASPIRATION_SUPER_CHARGER,
    ASPIRATION_TYPE_COUNT,
};
enum t_fuelling_type : int32_t { FUELLING_CARBURETTOR, FUELLING_INJECTION, FUELLING_TYPE_COUNT };

struct t_engine_data {
    uint8_t type;
    uint8_t location;       // t_engine_location
    float torque_modifier;  // scale of the whole torque curve
    float roughness;        // idle wobble amplitude
    float peak_power_rpm;   // from the torque rows
    float max_rpm;
    float max_rpm_reciprocal;
    float capacity;  // cubic centimetres
    float tickover_rpm;
    std::array<float, TORQUE_CURVE_COUNT> torque_curve;  // newton metres
    float average_kpl;                                   // kilometres per litre
    float max_turbo_pressure;                            // bar
    float flywheel_mass;                                 // kilograms
    float flywheel_radius;                               // metres
    float accelerator_speed;                             // throttle travel per second
    uint8_t number_of_turbos;
    uint8_t number_of_cylinders;
    int32_t aspiration;  // t_aspiration_type
    float max_airflow;
    float turbo_mass;  // the spool rate
    float turbo_mass_reciprocal;
    int32_t fuelling;  // t_fuelling_type
    float max_fuel_flow;
    float max_delta_fuel_flow;
    t_sound_samples sound_sample;
    t_sound_curves sound_curve;
    std::array<float, CAR_SOUND_SLOT_COUNT> sound_value_a;  // reference frequency, hertz
    std::array<float, CAR_SOUND_SLOT_COUNT> sound_value_b;  // volume
};

extern const t_name_list car_sound_slot_list;
extern const t_name_list engine_type_list;

void load_engine_database();
void free_engine_database();
t_engine_data* get_engine_data(int32_t engine_type);
// The slot's curve at x over 0..1 (|x| is used).
float get_engine_curve_value(int32_t engine_type, int32_t slot, float x);

// Ten points over x = 0..1; |x| is used and the ends hold.
float lookup_sound_curve(const float* curve, float x);

// The head of a SOUND_INFO value: the slot, its sample and its curve points. Returns the slot.
int32_t read_sound_info_head(t_memory_file* file, t_sound_samples& samples, t_sound_curves& curves,
                             const char* database);
