#include "databases/db_engine.h"

#include <algorithm>
#include <cmath>

#include "databases/db_sound_names.h"
#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* ENGINE_FILE = "data\\cars\\engdata.dat";
constexpr const char* DATABASE = "DB_ENGINE";
constexpr float RPM_PER_TORQUE_ROW = 1000.0f;
constexpr float TORQUE_ROWS_PER_RPM = 0.001f;
constexpr float CURVE_LAST_POINT = 9.0f;
constexpr int32_t CURVE_LAST_SEGMENT = 8;

constexpr std::array<const char*, ENGINE_TYPE_COUNT + 1> engine_type_names = {
    "AUDI_S4_GT",     "AUDI_V8_LMP",    "BENTLEY_V8_LMP",   "BMW_V12_LMP",     "BMW_V8_GT",
    "DOME_V8_LMP",    "LISTER_V12_GTS", "LISTER_V12_LMP",   "MCLAREN_V12_GTS", "NOBLE_V6_GT",
    "PANOZ_V8_GTS",   "PANOZ_V8_LMP",   "PILBEAM_V8_LMP",   "QUAIFE_V8_GT",    "ROCKINGHAM_CHAMP_CAR",
    "SINTURA_S4_GTS", "VEMAC_V8_GTS",   "NUM_ENGINE_TYPES",
};
constexpr std::array<const char*, CAR_SOUND_SLOT_COUNT + 1> car_sound_slot_names = {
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
    "NUM_CAR_SOUNDS",
};
constexpr std::array<const char*, ENGINE_LOCATION_COUNT + 1> location_names = {"FRONT", "MID", "REAR",
                                                                               "NUM_LOCATION_TYPES"};
constexpr std::array<const char*, ASPIRATION_TYPE_COUNT + 1> aspiration_names = {
    "NORMAL", "TURBO", "SUPER_CHARGER", "NUM_ASPIRATION_TYPES"};
constexpr std::array<const char*, FUELLING_TYPE_COUNT + 1> fuelling_names = {"CARBURETTOR", "INJECTION",
                                                                             "NUM_FUELING_TYPES"};
constexpr t_name_list location_list = {location_names.data(), ENGINE_LOCATION_COUNT};
constexpr t_name_list aspiration_list = {aspiration_names.data(), ASPIRATION_TYPE_COUNT};
constexpr t_name_list fuelling_list = {fuelling_names.data(), FUELLING_TYPE_COUNT};
constexpr t_name_list sound_sample_list = {sound_sample_names.data(), SOUND_SAMPLE_NAME_COUNT};

struct t_engine_state {
    std::array<t_engine_data, ENGINE_TYPE_COUNT> engines;
};

t_engine_state state;

// Rows of (rpm, torque, power), one per 1000 rpm up to the maximum rpm, which must come first.
void read_torque_array(t_memory_file* file, t_engine_data& engine)
{
    const int32_t rows = static_cast<int32_t>(engine.max_rpm * TORQUE_ROWS_PER_RPM) + 1;
    if (rows > TORQUE_CURVE_COUNT) {
        fatal_error("DB_ENGINE: %d torque rows are more than %d", rows, TORQUE_CURVE_COUNT);
    }
    float best_power = 0.0f;
    for (int32_t i = 0; i < rows; ++i) {
        file_tag_get_next_float(file);
        engine.torque_curve[static_cast<std::size_t>(i)] = file_tag_get_next_float(file);
        const float power = file_tag_get_next_float(file);
        if (power > best_power) {
            best_power = power;
            engine.peak_power_rpm = static_cast<float>(i) * RPM_PER_TORQUE_ROW;
        }
    }
}

void read_engine_sound_info(t_memory_file* file, t_engine_data& engine)
{
    const int32_t slot = read_sound_info_head(file, engine.sound_sample, engine.sound_curve, DATABASE);
    read_data_tag(file);
    engine.sound_value_a[static_cast<std::size_t>(slot)] = file_tag_get_next_float(file);
    read_data_tag(file);
    engine.sound_value_b[static_cast<std::size_t>(slot)] = file_tag_get_next_float(file);
}

}  // namespace

const t_name_list car_sound_slot_list = {car_sound_slot_names.data(), CAR_SOUND_SLOT_COUNT};
const t_name_list engine_type_list = {engine_type_names.data(), ENGINE_TYPE_COUNT};

int32_t read_sound_info_head(t_memory_file* file, t_sound_samples& samples, t_sound_curves& curves,
                             const char* database)
{
    read_data_tag(file);
    const int32_t slot = read_list_index(file, car_sound_slot_list, database, "car sound");
    read_data_tag(file);
    samples[static_cast<std::size_t>(slot)] =
        read_list_index(file, sound_sample_list, database, "sound sample");
    read_data_tag(file);
    const int32_t count = file_tag_get_next_int(file);
    if (count < 0 || count > SOUND_CURVE_COUNT) {
        fatal_error("%s: %d sound curve points are more than %d", database, count, SOUND_CURVE_COUNT);
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = check_data_index(file_tag_get_next_int(file), SOUND_CURVE_COUNT, database);
        curves[static_cast<std::size_t>(slot)][static_cast<std::size_t>(index)] =
            file_tag_get_next_float(file);
    }
    return slot;
}

float lookup_sound_curve(const float* curve, float x)
{
    const float d = std::min(std::fabs(x * CURVE_LAST_POINT), CURVE_LAST_POINT);
    const int32_t i = std::clamp(static_cast<int32_t>(d), 0, CURVE_LAST_SEGMENT);
    const float f = std::clamp(d - static_cast<float>(i), 0.0f, 1.0f);
    return curve[i] + (curve[i + 1] - curve[i]) * f;
}

namespace {

void read_engine_field(t_memory_file* file, int32_t tag, t_engine_data* engine)
{
    switch (tag) {
    case TAG_LOCATION_TYPE:
        selected_record(engine, tag, DATABASE).location =
            static_cast<uint8_t>(read_list_index(file, location_list, DATABASE, "location"));
        break;
    case TAG_TORQUE_MODIFIER:
        selected_record(engine, tag, DATABASE).torque_modifier = file_tag_get_next_float(file);
        break;
    case TAG_ROUGHNESS:
        selected_record(engine, tag, DATABASE).roughness = file_tag_get_next_float(file);
        break;
    case TAG_MAX_RPM: {
        t_engine_data& record = selected_record(engine, tag, DATABASE);
        record.max_rpm = file_tag_get_next_float(file);
        record.max_rpm_reciprocal = record.max_rpm != 0.0f ? 1.0f / record.max_rpm : 0.0f;
        break;
    }
    case TAG_CAPACITY:
        selected_record(engine, tag, DATABASE).capacity = file_tag_get_next_float(file);
        break;
    case TAG_TICKOVER_RPM:
        selected_record(engine, tag, DATABASE).tickover_rpm = file_tag_get_next_float(file);
        break;
    case TAG_TORQUE_ARRAY:
        read_torque_array(file, selected_record(engine, tag, DATABASE));
        break;
    case TAG_AVERAGE_KPL:
        selected_record(engine, tag, DATABASE).average_kpl = file_tag_get_next_float(file);
        break;
    case TAG_MAX_TURBO_PRESSURE:
        selected_record(engine, tag, DATABASE).max_turbo_pressure = file_tag_get_next_float(file);
        break;
    case TAG_FLYWHEEL_MASS:
        selected_record(engine, tag, DATABASE).flywheel_mass = file_tag_get_next_float(file);
        break;
    case TAG_FLYWHEEL_RADIUS:
        selected_record(engine, tag, DATABASE).flywheel_radius = file_tag_get_next_float(file);
        break;
    case TAG_ACCELERATOR_SPEED:
        selected_record(engine, tag, DATABASE).accelerator_speed = file_tag_get_next_float(file);
        break;
    case TAG_NUMBER_OF_TURBOS:
        selected_record(engine, tag, DATABASE).number_of_turbos =
            static_cast<uint8_t>(file_tag_get_next_int(file));
        break;
    case TAG_NUMBER_OF_CYLINDERS:
        selected_record(engine, tag, DATABASE).number_of_cylinders =
            static_cast<uint8_t>(file_tag_get_next_int(file));
        break;
    case TAG_ASPIRATION_TYPE:
        selected_record(engine, tag, DATABASE).aspiration =
            read_list_index(file, aspiration_list, DATABASE, "aspiration");
        break;
    case TAG_MAX_AIRFLOW:
        selected_record(engine, tag, DATABASE).max_airflow = file_tag_get_next_float(file);
        break;
    case TAG_TURBO_MASS: {
        t_engine_data& record = selected_record(engine, tag, DATABASE);
        record.turbo_mass = file_tag_get_next_float(file);
        record.turbo_mass_reciprocal = record.turbo_mass == 0.0f ? 1.0f : 1.0f / record.turbo_mass;
        break;
    }
    case TAG_FUELING_TYPE:
        selected_record(engine, tag, DATABASE).fuelling =
            read_list_index(file, fuelling_list, DATABASE, "fuelling");
        break;
    case TAG_MAX_FUELFLOW:
        selected_record(engine, tag, DATABASE).max_fuel_flow = file_tag_get_next_float(file);
        break;
    case TAG_MAX_DELTA_FUELFLOW:
        selected_record(engine, tag, DATABASE).max_delta_fuel_flow = file_tag_get_next_float(file);
        break;
    case TAG_SOUND_INFO:
        read_engine_sound_info(file, selected_record(engine, tag, DATABASE));
        break;
    default:
        fatal_error("DB_ENGINE: unknown data file tag %d", tag);
    }
}

}  // namespace

void load_engine_database()
{
    state = {};
    t_memory_file* file = open_memory_file(ENGINE_FILE);
    if (file == nullptr) {
        return;
    }
    read_typed_records(file, state.engines, engine_type_list, DATABASE, "engine type", read_engine_field);
    close_memory_file(file);
}

void free_engine_database()
{
    state = {};
}

t_engine_data* get_engine_data(int32_t engine_type)
{
    return &state.engines[static_cast<std::size_t>(engine_type)];
}

float get_engine_curve_value(int32_t engine_type, int32_t slot, float x)
{
    return lookup_sound_curve(
        get_engine_data(engine_type)->sound_curve[static_cast<std::size_t>(slot)].data(), x);
}
