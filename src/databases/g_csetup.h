// Car set-ups: each team's base set-up from data/cars/carsetup.dat, and typed access to the 52
// items that the set-up screen, the tuning overlay and the physics adjust. Pairs are front, back.
#pragma once

#include <cstdint>

#include "databases/db_reader.h"

inline constexpr int32_t GEAR_RATIO_COUNT = 10;  // reverse, final drive, forward gears 1 to 8
inline constexpr int32_t CAR_SETUP_WORD_COUNT = 57;
inline constexpr int32_t CAR_SETUP_TYPE_COUNT = 52;

struct t_car_setup {
    float relaxation_length;  // metres of rolling before the lateral force builds
    float tyre_compound[2];
    float tyre_pressure[2];
    float gear_ratios[GEAR_RATIO_COUNT];  // file gear g is element g + 1
    float brake_pad_friction[2];
    float brake_distribution;   // front share
    float aerofoil_angles[2];   // degrees, front and rear wing
    float ground_clearance[2];  // metres
    float anti_roll_bar_stiffness[2];
    float suspension_moment[2];  // spring stiffness, newtons per metre
    float damping[2];            // newton seconds per metre
    float natural_length[2];     // metres
    float natural_length_reciprocal[2];
    float min_extension[2];
    float max_extension[2];
    float upper_tie_length[2];
    float lower_tie_length[2];
    float inner_tie_spacing[2];
    float outer_tie_spacing[2];
    float camber_angle[2];  // degrees
    float toe_in[2];
    float max_fuel_mass;  // kilograms
    float mixture_setting;
    int32_t ballast_kind;       // t_mass_point_kind
    float ballast_position[3];  // metres in the car's frame
    float ballast_spare;
    float ballast_mass;  // kilograms
    float spare;
};
static_assert(sizeof(t_car_setup) == CAR_SETUP_WORD_COUNT * 4);

void clear_car_setup_defaults();
void load_car_setup_database(int32_t full);

t_car_setup* get_team_car_setup(int32_t team_id, int32_t group, int32_t index);
t_car_setup* get_team_car_setup_by_id(int32_t team_id);

// Types outside 0 to 51 are fatal "DB_SETUP: Unknown setup type %d".
float get_car_setup_value(int32_t type, const t_car_setup* setup);
void set_car_setup_value(int32_t type, t_car_setup* setup, float value);
float get_car_setup_value_and_range(int32_t type, const t_car_setup* setup, float* minimum, float* maximum,
                                    float* step);
void get_car_setup_range(int32_t type, float* minimum, float* maximum, float* step);
int32_t get_car_setup_step_count(int32_t type);
float get_car_setup_fraction(int32_t type, const t_car_setup* setup);
void set_car_setup_from_fraction(int32_t type, t_car_setup* setup, float fraction);

// Language text ids of an item's labels; 0 for none.
int32_t get_car_setup_side_text(int32_t type);
int32_t get_car_setup_description_text(int32_t flag, int32_t type);
int32_t get_gear_label_text(int32_t type);

inline constexpr int32_t CAR_SETUP_TEXT_CAPACITY = 100;
struct t_car_setup_text {
    float fraction;        // where the value lies in its range, 0 to 1
    const char16_t* unit;  // never null
    char16_t label[CAR_SETUP_TEXT_CAPACITY + 1];
};
void format_car_setup_value(const t_car_setup* setup, int32_t type, t_car_setup_text* out);
