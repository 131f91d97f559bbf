// Gearboxes: one record per gearbox type, from data/cars/geardata.dat. Gear ratios belong to the
// car set-ups.
#pragma once

#include <cstdint>

#include "databases/db_reader.h"

inline constexpr int32_t GEARBOX_TYPE_COUNT = 17;

enum t_transmission_type : uint8_t {
    TRANSMISSION_NONE,
    TRANSMISSION_AUTOMATIC,
    TRANSMISSION_MANUAL,
    TRANSMISSION_TYPE_COUNT,
};
enum t_drive_type : uint8_t {
    DRIVE_NONE,
    DRIVE_FRONT_WHEELS,
    DRIVE_REAR_WHEELS,
    DRIVE_ALL_WHEELS,
    DRIVE_TYPE_COUNT,
};
enum t_differential_type : uint8_t {
    DIFFERENTIAL_NONE,
    DIFFERENTIAL_LOCKED,
    DIFFERENTIAL_TORSON,
    DIFFERENTIAL_TYPE_COUNT,
};

struct t_gearbox_data {
    uint8_t type;
    float max_gear;          // gear count: reverse and neutral included, top gear is max_gear - 2
    float clutch_speed;      // seconds for a gear change
    float clutch_max_power;  // newton metres the clutch carries
    float drive_split;       // share of the drive to the front axle, all-wheel drive only
    uint8_t transmission;    // t_transmission_type
    uint8_t differential;    // t_differential_type
    uint8_t drive;           // t_drive_type
    uint8_t anti_wheelspin;
    uint8_t anti_wheelskid;
};

extern const t_name_list gearbox_type_list;

void load_gearbox_database();
void free_gearbox_database();
t_gearbox_data* get_gearbox_data(int32_t gearbox_type);
