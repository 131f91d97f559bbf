#include "entity/special/soundeff/se_funcs.h"

#include "databases/db_reader.h"
#include "databases/db_tags.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

const std::array<const char*, CAR_SAMPLE_COUNT + 1> car_sample_names = {
    "BASE1",
    "BASE2",
    "BASE2_DISTORTION",
    "GEARBOX_WHINE",
    "TURBO",
    "AIR_FILTER",
    "WIND_NOISE",
    "TYPE_NOISE_TARMAC_INTERNAL",
    "TYPE_NOISE_TARMAC_EXTERNAL",
    "TYPE_NOISE_KERB_INTERNAL",
    "TYPE_NOISE_KERB_EXTERNAL",
    "TYPE_NOISE_GRASS_INTERNAL",
    "TYPE_NOISE_GRASS_EXTERNAL",
    "TYPE_NOISE_GRAVEL_INTERNAL",
    "TYPE_NOISE_GRAVEL_EXTERNAL",
    "TYPE_NOISE_WET_SURFACE_INTERNAL",
    "TYPE_NOISE_WET_SURFACE_EXTERNAL",
    "TYRE_SQUEAK",
    "TYRE_SQUEAL",
    "TYRE_SQUALL",
    "NUM_CAR_SAMPLES",
};

const std::array<const char*, ENVIRONMENT_SAMPLE_COUNT + 1> environment_sample_names = {
    "CROWD",         "AMBIENT_PA1",   "AMBIENT_PA2",   "GEAR_IN",       "GEAR_OUT",
    "GEAR_MISSED",   "WASTE_GATE1_1", "WASTE_GATE1_2", "WASTE_GATE2_1", "WASTE_GATE2_2",
    "TYRE_THUD",     "BODY_RATTLE1",  "BODY_RATTLE2",  "BODY_RATTLE3",  "BODY_RATTLE4",
    "EXHAUST_POP1",  "EXHAUST_POP2",  "EXHAUST_POP3",  "EXHAUST_POP4",  "EXHAUST_POP5",
    "CRASH_SCRAPE1", "CRASH_SCRAPE2", "CRASH_SCRAPE3", "CRASH_LIGHT1",  "CRASH_LIGHT2",
    "CRASH_LIGHT3",  "CRASH_HEAVY1",  "CRASH_HEAVY2",  "CRASH_HEAVY3",  "NUM_ENVIRONMENT_SAMPLES",
};

namespace {

constexpr const char* SOUND_DATA_FILE = "data\\sound.dat";
constexpr const char* DATABASE = "SOUNDEFF";

constexpr t_name_list car_sample_list = {car_sample_names.data(), CAR_SAMPLE_COUNT};
constexpr t_name_list environment_sample_list = {environment_sample_names.data(), ENVIRONMENT_SAMPLE_COUNT};

std::array<t_sample_volume, CAR_SAMPLE_COUNT> car_volumes;
std::array<t_sample_volume, ENVIRONMENT_SAMPLE_COUNT> environment_volumes;

void read_volume_row(t_memory_file* file, t_sample_volume& row)
{
    row.inside = file_tag_get_next_float(file);
    row.outside = file_tag_get_next_float(file);
}

bool heard_inside(int32_t camera_mode)
{
    if (camera_mode < CAMERA_SUB_TYPE_NONE || camera_mode >= NUM_ENTITY_SUB_TYPE_CAMERA) {
        fatal_error("SOUNDEFF: unknown camera type %d", camera_mode);
    }
    return camera_mode == CAMERA_SUB_TYPE_COCKPIT || camera_mode == CAMERA_SUB_TYPE_COCKPIT_CENTRE ||
           camera_mode == CAMERA_SUB_TYPE_REAR_VIEW_MIRROR ||
           camera_mode == CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK;
}

}  // namespace

void load_sound_data()
{
    car_volumes.fill({0.0f, 0.0f});
    environment_volumes.fill({0.0f, 0.0f});
    t_memory_file* file = open_memory_file(SOUND_DATA_FILE);
    if (file == nullptr) {
        return;
    }
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        switch (tag) {
        case TAG_CAR_SOUND_VOLUME: {
            const int32_t sample = read_list_index(file, car_sample_list, DATABASE, "car sample");
            read_volume_row(file, car_volumes[static_cast<std::size_t>(sample)]);
            break;
        }
        case TAG_ENVIRONMENT_SOUND_VOLUME: {
            const int32_t sample =
                read_list_index(file, environment_sample_list, DATABASE, "environment sample");
            read_volume_row(file, environment_volumes[static_cast<std::size_t>(sample)]);
            break;
        }
        default:
            fatal_error("SOUNDEFF: unknown data file tag %d", tag);
        }
    }
    close_memory_file(file);
}

const t_sample_volume& get_car_sample_volume_row(int32_t sample)
{
    return car_volumes[static_cast<std::size_t>(check_data_index(sample, CAR_SAMPLE_COUNT, DATABASE))];
}

const t_sample_volume& get_environment_sample_volume_row(int32_t sample)
{
    return environment_volumes[static_cast<std::size_t>(
        check_data_index(sample, ENVIRONMENT_SAMPLE_COUNT, DATABASE))];
}

float get_car_sample_volume(int32_t camera_mode, int32_t sample)
{
    const t_sample_volume& row = get_car_sample_volume_row(sample);
    return heard_inside(camera_mode) ? row.inside : row.outside;
}

float get_environment_sample_volume(int32_t camera_mode, int32_t sample)
{
    const t_sample_volume& row = get_environment_sample_volume_row(sample);
    return heard_inside(camera_mode) ? row.inside : row.outside;
}
