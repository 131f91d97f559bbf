#include "databases/db_tyre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* TYRE_FILE = "data\\cars\\tyredata.dat";
constexpr const char* DATABASE = "DB_TYRE";
constexpr float CONTACT_PATCH_ALLOWANCE = 0.01f;  // metres added to the chord

constexpr std::array<const char*, TYRE_TYPE_COUNT + 1> tyre_type_names = {
    "DEFAULT_TEST_TYRE", "PIRELLI_362x365", "PIRELLI_350x323", "PIRELLI_342x330", "PIRELLI_340x350",
    "PIRELLI_340x300",   "PIRELLI_330x275", "PIRELLI_320x346", "PIRELLI_316x310", "PIRELLI_307x330",
    "PIRELLI_299x310",   "PIRELLI_270x350", "NUM_TYRE_TYPES",
};

struct t_tyre_state {
    std::array<t_tyre_data, TYRE_TYPE_COUNT> tyres;
};

t_tyre_state state;

float* allocate_table(float*& table, int32_t count)
{
    if (table != nullptr) {
        free_memory(table);
    }
    table = static_cast<float*>(allocate_memory(static_cast<std::size_t>(count) * sizeof(float)));
    std::memset(table, 0, static_cast<std::size_t>(count) * sizeof(float));
    return table;
}

void free_table(float*& table)
{
    if (table != nullptr) {
        free_memory(table);
        table = nullptr;
    }
}

void read_rows(t_memory_file* file, float*& table, int32_t rows)
{
    float* values = allocate_table(table, rows * TYRE_TABLE_COLUMNS);
    for (int32_t i = 0; i < rows * TYRE_TABLE_COLUMNS; ++i) {
        values[i] = file_tag_get_next_float(file);
    }
}

// Exactly ten (index, value) entries.
void read_curve(t_memory_file* file, float*& table)
{
    float* values = allocate_table(table, TYRE_CURVE_COUNT);
    for (int32_t i = 0; i < TYRE_CURVE_COUNT; ++i) {
        const int32_t index = check_data_index(file_tag_get_next_int(file), TYRE_CURVE_COUNT, DATABASE);
        values[index] = file_tag_get_next_float(file);
    }
}

void read_performance(t_memory_file* file, t_tyre_data& tyre)
{
    float* a = allocate_table(tyre.performance_a, TYRE_CURVE_COUNT);
    float* b = allocate_table(tyre.performance_b, TYRE_CURVE_COUNT);
    for (int32_t i = 0; i < TYRE_CURVE_COUNT; ++i) {
        const int32_t index = check_data_index(file_tag_get_next_int(file), TYRE_CURVE_COUNT, DATABASE);
        a[index] = file_tag_get_next_float(file);
        b[index] = file_tag_get_next_float(file);
    }
}

void read_tyre_sound_info(t_memory_file* file, t_tyre_data& tyre)
{
    const int32_t slot = read_sound_info_head(file, tyre.sound_sample, tyre.sound_curve, DATABASE);
    read_data_tag(file);
    tyre.sound_value[static_cast<std::size_t>(slot)] = file_tag_get_next_float(file);
}

void read_radius_and_reciprocal(t_memory_file* file, float& value, float& reciprocal)
{
    value = file_tag_get_next_float(file);
    reciprocal = value != 0.0f ? 1.0f / value : 0.0f;
}

float compute_tyre_profile_radius(const t_tyre_data& tyre, float x, float camber)
{
    const float g = x * tyre.profile + (tyre.radius - tyre.profile);
    const float square = tyre.radius * tyre.radius - g * g;
    if (square < 0.0f) {
        return 0.0f;  // the position lies outside the tyre
    }
    float h = (std::sqrt(square) * 2.0f + CONTACT_PATCH_ALLOWANCE) * tyre.width;
    if (camber != 0.0f) {
        h *= std::cos(camber);
    }
    return h > 0.0f ? h : 0.0f;
}

// The table of the tyre, or of tyre 0 when the tyre never read one.
const float* table_or_fallback(float* t_tyre_data::*table, int32_t tyre_type)
{
    const float* own = state.tyres[static_cast<std::size_t>(tyre_type)].*table;
    return own != nullptr ? own : state.tyres[0].*table;
}

void read_tyre_field(t_memory_file* file, int32_t tag, t_tyre_data* tyre)
{
    switch (tag) {
    case TAG_TYRE_GRIP_DEPTH:
        selected_record(tyre, tag, DATABASE).grip_depth = file_tag_get_next_float(file);
        break;
    case TAG_RADIUS: {
        t_tyre_data& record = selected_record(tyre, tag, DATABASE);
        read_radius_and_reciprocal(file, record.radius, record.radius_reciprocal);
        break;
    }
    case TAG_WIDTH:
        selected_record(tyre, tag, DATABASE).width = file_tag_get_next_float(file);
        break;
    case TAG_PROFILE:
        selected_record(tyre, tag, DATABASE).profile = file_tag_get_next_float(file);
        break;
    case TAG_MASS: {
        t_tyre_data& record = selected_record(tyre, tag, DATABASE);
        read_radius_and_reciprocal(file, record.mass, record.mass_reciprocal);
        break;
    }
    case TAG_ROLLING_RESISTANCE:
        selected_record(tyre, tag, DATABASE).rolling_resistance = file_tag_get_next_float(file);
        break;
    case TAG_LONGITUDINAL_COMBINED_VALUES:
        read_rows(file, selected_record(tyre, tag, DATABASE).longitudinal_values, TYRE_LONGITUDINAL_ROWS);
        break;
    case TAG_LATERAL_COMBINED_VALUES:
        read_rows(file, selected_record(tyre, tag, DATABASE).lateral_values, TYRE_LATERAL_ROWS);
        break;
    case TAG_VERTICAL_LOAD:
        read_curve(file, selected_record(tyre, tag, DATABASE).vertical_load);
        break;
    case TAG_CAMBER_THRUST:
        read_curve(file, selected_record(tyre, tag, DATABASE).camber_thrust);
        break;
    case TAG_PERFORMANCE:
        read_performance(file, selected_record(tyre, tag, DATABASE));
        break;
    case TAG_SOUND_INFO:
        read_tyre_sound_info(file, selected_record(tyre, tag, DATABASE));
        break;
    default:
        fatal_error("DB_TYRE: unknown data file tag %d", tag);
    }
}

}  // namespace

const t_name_list tyre_type_list = {tyre_type_names.data(), TYRE_TYPE_COUNT};

void load_tyre_database()
{
    free_tyre_database();
    t_memory_file* file = open_memory_file(TYRE_FILE);
    if (file != nullptr) {
        read_typed_records(file, state.tyres, tyre_type_list, DATABASE, "tyre type", read_tyre_field);
        close_memory_file(file);
    }
    for (t_tyre_data& tyre : state.tyres) {
        tyre.reference_profile_radius =
            compute_tyre_profile_radius(tyre, TYRE_REFERENCE_PROFILE_POSITION, 0.0f);
    }
}

void free_tyre_database()
{
    for (t_tyre_data& tyre : state.tyres) {
        free_table(tyre.longitudinal_values);
        free_table(tyre.lateral_values);
        free_table(tyre.vertical_load);
        free_table(tyre.camber_thrust);
        free_table(tyre.performance_a);
        free_table(tyre.performance_b);
    }
    state = {};
}

t_tyre_data* get_tyre_data_record(int32_t tyre_type)
{
    return &state.tyres[static_cast<std::size_t>(tyre_type)];
}

const float* get_tyre_longitudinal_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::longitudinal_values, tyre_type);
}

const float* get_tyre_lateral_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::lateral_values, tyre_type);
}

const float* get_tyre_vertical_load_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::vertical_load, tyre_type);
}

const float* get_tyre_camber_thrust_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::camber_thrust, tyre_type);
}

const float* get_tyre_performance_a_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::performance_a, tyre_type);
}

const float* get_tyre_performance_b_table(int32_t tyre_type)
{
    return table_or_fallback(&t_tyre_data::performance_b, tyre_type);
}

const float* get_tyre_sound_curve(int32_t tyre_type, int32_t slot)
{
    const auto index = static_cast<std::size_t>(slot);
    const t_tyre_data& tyre = state.tyres[static_cast<std::size_t>(tyre_type)];
    return tyre.sound_sample[index] < 1 ? state.tyres[0].sound_curve[index].data()
                                        : tyre.sound_curve[index].data();
}

float get_tyre_sound_curve_value(int32_t tyre_type, int32_t slot, float x)
{
    return lookup_sound_curve(get_tyre_sound_curve(tyre_type, slot), x);
}

float get_tyre_profile_radius(int32_t tyre_type, float x, float camber)
{
    const t_tyre_data& tyre = state.tyres[static_cast<std::size_t>(tyre_type)];
    if (x == TYRE_REFERENCE_PROFILE_POSITION && camber == 0.0f) {
        return tyre.reference_profile_radius;
    }
    return compute_tyre_profile_radius(tyre, x, camber);
}
