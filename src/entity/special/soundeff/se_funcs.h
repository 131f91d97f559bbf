// The race's sample volumes: DATA\SOUND.DAT gives for each car sample and each environment
// sample one volume heard from inside a car and one heard from outside. Read once at start-up.
#pragma once

#include <array>
#include <cstdint>

enum t_car_sample : int32_t {
    CAR_SAMPLE_BASE1 = 0,
    CAR_SAMPLE_BASE2,
    CAR_SAMPLE_BASE2_DISTORTION,
    CAR_SAMPLE_GEARBOX_WHINE,
    CAR_SAMPLE_TURBO,
    CAR_SAMPLE_AIR_FILTER,
    CAR_SAMPLE_WIND_NOISE,
    CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL,
    CAR_SAMPLE_TYPE_NOISE_TARMAC_EXTERNAL,
    CAR_SAMPLE_TYPE_NOISE_KERB_INTERNAL,
    CAR_SAMPLE_TYPE_NOISE_KERB_EXTERNAL,
    CAR_SAMPLE_TYPE_NOISE_GRASS_INTERNAL,
    CAR_SAMPLE_TYPE_NOISE_GRASS_EXTERNAL,
    CAR_SAMPLE_TYPE_NOISE_GRAVEL_INTERNAL,
    CAR_SAMPLE_TYPE_NOISE_GRAVEL_EXTERNAL,
    CAR_SAMPLE_TYPE_NOISE_WET_SURFACE_INTERNAL,
    CAR_SAMPLE_TYPE_NOISE_WET_SURFACE_EXTERNAL,
    CAR_SAMPLE_TYRE_SQUEAK,
    CAR_SAMPLE_TYRE_SQUEAL,
    CAR_SAMPLE_TYRE_SQUALL,
    CAR_SAMPLE_COUNT,
};

enum t_environment_sample : int32_t {
    ENVIRONMENT_SAMPLE_CROWD = 0,
    ENVIRONMENT_SAMPLE_AMBIENT_PA1,
    ENVIRONMENT_SAMPLE_AMBIENT_PA2,
    ENVIRONMENT_SAMPLE_GEAR_IN,
    ENVIRONMENT_SAMPLE_GEAR_OUT,
    ENVIRONMENT_SAMPLE_GEAR_MISSED,
    ENVIRONMENT_SAMPLE_WASTE_GATE1_1,
    ENVIRONMENT_SAMPLE_WASTE_GATE1_2,
    ENVIRONMENT_SAMPLE_WASTE_GATE2_1,
    ENVIRONMENT_SAMPLE_WASTE_GATE2_2,
    ENVIRONMENT_SAMPLE_TYRE_THUD,
    ENVIRONMENT_SAMPLE_BODY_RATTLE1,
    ENVIRONMENT_SAMPLE_BODY_RATTLE2,
    ENVIRONMENT_SAMPLE_BODY_RATTLE3,
    ENVIRONMENT_SAMPLE_BODY_RATTLE4,
    ENVIRONMENT_SAMPLE_EXHAUST_POP1,
    ENVIRONMENT_SAMPLE_EXHAUST_POP2,
    ENVIRONMENT_SAMPLE_EXHAUST_POP3,
    ENVIRONMENT_SAMPLE_EXHAUST_POP4,
    ENVIRONMENT_SAMPLE_EXHAUST_POP5,
    ENVIRONMENT_SAMPLE_CRASH_SCRAPE1,
    ENVIRONMENT_SAMPLE_CRASH_SCRAPE2,
    ENVIRONMENT_SAMPLE_CRASH_SCRAPE3,
    ENVIRONMENT_SAMPLE_CRASH_LIGHT1,
    ENVIRONMENT_SAMPLE_CRASH_LIGHT2,
    ENVIRONMENT_SAMPLE_CRASH_LIGHT3,
    ENVIRONMENT_SAMPLE_CRASH_HEAVY1,
    ENVIRONMENT_SAMPLE_CRASH_HEAVY2,
    ENVIRONMENT_SAMPLE_CRASH_HEAVY3,
    ENVIRONMENT_SAMPLE_COUNT,
};

// The names the file uses, in index order, each list closed by its counting name.
extern const std::array<const char*, CAR_SAMPLE_COUNT + 1> car_sample_names;
extern const std::array<const char*, ENVIRONMENT_SAMPLE_COUNT + 1> environment_sample_names;

struct t_sample_volume {
    float inside;
    float outside;
};

// Clears both tables to silence, then reads data\sound.dat when it is there (a missing file
// leaves every sample silent). An unknown tag is fatal, and so is a sample name outside the
// lists: a name is never used as an index before it is found in its list.
void load_sound_data();

const t_sample_volume& get_car_sample_volume_row(int32_t sample);  // sample in range
const t_sample_volume& get_environment_sample_volume_row(int32_t sample);

// The inside volume for the cockpit, centre cockpit, mirror and inside-looking-back cameras, the
// outside volume for every other camera mode 0 to 33 (and for no camera, mode -1). A mode above 33
// or below -1 is fatal; so is a sample outside its table.
float get_car_sample_volume(int32_t camera_mode, int32_t sample);
float get_environment_sample_volume(int32_t camera_mode, int32_t sample);
