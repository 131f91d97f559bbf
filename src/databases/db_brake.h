// Brakes: one record per brake type, from data/cars/brakdata.dat.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_reader.h"

enum t_brake_type : int32_t {
    BRAKE_AUDI_GT,
    BRAKE_AUDI_LMP,
    BRAKE_BENTLEY_LMP,
    BRAKE_BMW_GT,
    BRAKE_BMW_LMP,
    BRAKE_DOME_LMP,
    BRAKE_LISTER_GTS,
    BRAKE_LISTER_LMP,
    BRAKE_MCLAREN_GTS,
    BRAKE_NOBLE_GT,
    BRAKE_PANOZ_GTS,
    BRAKE_PANOZ_LMP,
    BRAKE_PILBEAM_LMP,
    BRAKE_QUAIFE_GT,
    BRAKE_ROCKINGHAM_CHAMP_CAR,
    BRAKE_SINTURA_GTS,
    BRAKE_VEMAC_GTS,
    BRAKE_TYPE_COUNT,
};

inline constexpr int32_t BRAKE_HEAT_EFFICIENCY_COUNT = 10;  // one per 100 degrees

// Pairs are front axle, back axle.
struct t_brake_data {
    uint8_t type;
    float speed;         // application rate, per second
    float radius[2];     // metres
    float max_force[2];  // newtons
    float disc_heat_distribution[2];
    float heat_efficiency_a[BRAKE_HEAT_EFFICIENCY_COUNT];  // fade by temperature / 100
    float heat_efficiency_b[BRAKE_HEAT_EFFICIENCY_COUNT];
};

extern const t_name_list brake_type_list;

void load_brake_database();
void free_brake_database();
t_brake_data* get_brake_data(int32_t brake_type);
