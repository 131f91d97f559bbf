#include "databases/g_csetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "databases/db_car.h"
#include "databases/db_tags.h"
#include "databases/db_team.h"
#include "game/g_setup_spring.h"
#include "game/translat.h"
#include "physics/car_setup_geometry.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

namespace {

constexpr const char* SETUP_FILE = "data\\cars\\carsetup.dat";
constexpr const char* DATABASE = "DB_SETUP";
constexpr float RADIANS_PER_DEGREE = 0.0174533f;
constexpr int32_t SETUP_DEFAULT_COUNT = 19;
constexpr int32_t FIRST_SPRING_TYPE = 22;
constexpr int32_t SPRING_TYPE_COUNT = 2;
constexpr int32_t FIRST_GEAR_TYPE = 4;
constexpr int32_t LAST_GEAR_TYPE = 12;
constexpr int32_t FIRST_GEAR_LABEL = 181;
constexpr int32_t BALLAST_MASS_TYPE =
    48;  // has no side label  // the labels of gears from the final drive on

// Text ids of the labels and units.

// A remembered default of the set-up screen, one per adjustable group.
struct t_setup_default {
    int32_t type;
    float value;
    int32_t stored;
};

struct t_setup_state {
    std::array<t_setup_default, SETUP_DEFAULT_COUNT> defaults;
};

t_setup_state state;

struct t_setup_range {
    float minimum;
    float maximum;
    float step;
    float direction;
};

constexpr t_setup_range COMPOUND = {0.6f, 1.0f, 0.01f, 1.0f};
constexpr t_setup_range PRESSURE = {0.75f, 1.0f, 0.01f, 1.0f};
constexpr t_setup_range REVERSE = {-6.0f, -2.0f, 0.05f, 1.0f};
constexpr t_setup_range FINAL_DRIVE = {1.0f, 6.0f, 0.05f, 1.0f};
constexpr t_setup_range GEAR = {0.1f, 5.0f, 0.05f, -1.0f};
constexpr t_setup_range PAD = {0.5f, 1.0f, 0.05f, 1.0f};
constexpr t_setup_range BRAKE_SHARE = {0.1f, 0.9f, 0.01f, 1.0f};
constexpr t_setup_range WING = {-45.0f, 0.0f, 1.0f, -1.0f};
constexpr t_setup_range CLEARANCE = {0.1f, 0.2f, 0.01f, 1.0f};
constexpr t_setup_range ROLL_BAR = {0.0f, 1000.0f, 10.0f, 1.0f};
constexpr t_setup_range SPRING = {20000.0f, 50000.0f, 2500.0f, 1.0f};
constexpr t_setup_range UNIT = {-1.0f, 1.0f, 0.1f, 1.0f};
constexpr t_setup_range DAMPER = {1000.0f, 50000.0f, 500.0f, 1.0f};
constexpr t_setup_range LENGTH = {0.5f, 0.8f, 0.01f, 1.0f};
constexpr t_setup_range TIE = {0.1f, 0.5f, 0.04f, 1.0f};
constexpr t_setup_range TOE = {-1.0f, 1.0f, 0.2f, 1.0f};
constexpr t_setup_range FUEL = {0.0f, 100.0f, 10.0f, 1.0f};
constexpr t_setup_range FRACTION = {0.0f, 1.0f, 0.1f, 1.0f};
constexpr t_setup_range BALLAST = {0.0f, 200.0f, 20.0f, 1.0f};
constexpr t_setup_range BALLAST_Z = {-2.0f, 2.0f, 0.1f, 1.0f};

// One row per set-up type and the word of the set-up it reads.
struct t_setup_item {
    t_setup_range range;
    int32_t word;
};

constexpr std::array<t_setup_item, CAR_SETUP_TYPE_COUNT> setup_items = {{
    {COMPOUND, 1},   {COMPOUND, 2},   {PRESSURE, 3},  {PRESSURE, 4},     {REVERSE, 5}, {FINAL_DRIVE, 6},
    {GEAR, 7},       {GEAR, 8},       {GEAR, 9},      {GEAR, 10},        {GEAR, 11},   {GEAR, 12},
    {GEAR, 13},      {PAD, 15},       {PAD, 16},      {BRAKE_SHARE, 17}, {WING, 18},   {WING, 19},
    {CLEARANCE, 20}, {CLEARANCE, 21}, {ROLL_BAR, 22}, {ROLL_BAR, 23},    {SPRING, 24}, {SPRING, 25},
    {UNIT, 44},      {UNIT, 45},      {SPRING, 24},   {SPRING, 25},      {DAMPER, 26}, {DAMPER, 27},
    {LENGTH, 28},    {LENGTH, 29},    {UNIT, 32},     {UNIT, 33},        {UNIT, 34},   {UNIT, 35},
    {TIE, 36},       {TIE, 37},       {TIE, 38},      {TIE, 39},         {TIE, 40},    {TIE, 41},
    {TIE, 42},       {TIE, 43},       {TOE, 46},      {TOE, 47},         {FUEL, 48},   {FRACTION, 49},
    {BALLAST, 55},   {TOE, 51},       {FRACTION, 52}, {BALLAST_Z, 53},
}};

const t_setup_item& setup_item(int32_t type)
{
    if (type < 0 || type >= CAR_SETUP_TYPE_COUNT) {
        fatal_error("DB_SETUP: Unknown setup type %d", type);
    }
    return setup_items[static_cast<std::size_t>(type)];
}

bool is_spring_type(int32_t type)
{
    return type >= FIRST_SPRING_TYPE && type < FIRST_SPRING_TYPE + SPRING_TYPE_COUNT;
}

float read_word(const t_car_setup& setup, int32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&setup) + word * sizeof(float), sizeof(float));
    return value;
}

void write_word(t_car_setup& setup, int32_t word, float value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&setup) + word * sizeof(float), &value, sizeof(float));
}

void read_pair(t_memory_file* file, float (&pair)[2])
{
    pair[0] = file_tag_get_next_float(file);
    pair[1] = file_tag_get_next_float(file);
}

void read_gearing(t_memory_file* file, t_car_setup& setup)
{
    const int32_t count = file_tag_get_next_int(file);
    if (count < 0 || count > GEAR_RATIO_COUNT) {
        fatal_error("DB_SETUP: %d gear ratios are more than %d", count, GEAR_RATIO_COUNT);
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t element = check_data_index(file_tag_get_next_int(file) + 1, GEAR_RATIO_COUNT, DATABASE);
        setup.gear_ratios[element] = file_tag_get_next_float(file);
    }
}

void read_ballast(t_memory_file* file, t_car_setup& setup)
{
    setup.ballast_kind = read_list_index(file, mass_point_kind_list, DATABASE, "mass point");
    setup.ballast_mass = file_tag_get_next_float(file);
    for (float& coordinate : setup.ballast_position) {
        coordinate = file_tag_get_next_float(file);
    }
}

void read_aerofoil_angles(t_memory_file* file, t_car_setup& setup, const t_team_record& team)
{
    read_pair(file, setup.aerofoil_angles);
    update_car_setup_derived_values(team.car_type, AEROFOIL_FRONT_SPOILER,
                                    setup.aerofoil_angles[0] * RADIANS_PER_DEGREE);
    update_car_setup_derived_values(team.car_type, AEROFOIL_REAR_SPOILER,
                                    setup.aerofoil_angles[1] * RADIANS_PER_DEGREE);
}

// The tags of one pair of the set-up.
float (*pair_field(t_car_setup& setup, int32_t tag))[2]
{
    switch (tag) {
    case TAG_COMPOUND:
        return &setup.tyre_compound;
    case TAG_PRESSURE:
        return &setup.tyre_pressure;
    case TAG_BRAKE_PAD_FRICTION:
        return &setup.brake_pad_friction;
    case TAG_CAR_GROUND_CLEARANCE:
        return &setup.ground_clearance;
    case TAG_ANTI_ROLLBAR_STIFFNESS:
        return &setup.anti_roll_bar_stiffness;
    case TAG_SUSPENSION_MOE:
        return &setup.suspension_moment;
    case TAG_SUSPENSION_DAMPING:
        return &setup.damping;
    case TAG_SUSPENSION_MIN_EXTENSION:
        return &setup.min_extension;
    case TAG_SUSPENSION_MAX_EXTENSION:
        return &setup.max_extension;
    case TAG_SUSPENSION_UPPER_TIE_LENGTH:
        return &setup.upper_tie_length;
    case TAG_SUSPENSION_LOWER_TIE_LENGTH:
        return &setup.lower_tie_length;
    case TAG_SUSPENSION_INNER_TIE_SPACING:
        return &setup.inner_tie_spacing;
    case TAG_SUSPENSION_OUTER_TIE_SPACING:
        return &setup.outer_tie_spacing;
    case TAG_CAMBER_ANGLE:
        return &setup.camber_angle;
    case TAG_WHEEL_TOE_IN:
        return &setup.toe_in;
    default:
        return nullptr;
    }
}

void read_setup_value(t_memory_file* file, int32_t tag, t_team_record* team)
{
    t_car_setup probe = {};
    if (pair_field(probe, tag) == nullptr) {
        switch (tag) {
        case TAG_RELAXATION_LENGTH:
        case TAG_SUSPENSION_NATURAL_LENGTH:
        case TAG_BRAKE_DISTRIBUTION:
        case TAG_MAX_FUEL_MASS:
        case TAG_MIXTURE_SETTING:
        case TAG_GEARING_ARRAY:
        case TAG_MASS:
        case TAG_AEROFOIL_ANGLES:
            break;
        default:
            fatal_error("DB_SETUP: unknown data file tag %d", tag);
        }
    }
    t_car_setup& setup = selected_record(team, tag, DATABASE).base_setup;
    if (auto* pair = pair_field(setup, tag); pair != nullptr) {
        read_pair(file, *pair);
        return;
    }
    switch (tag) {
    case TAG_RELAXATION_LENGTH:
        setup.relaxation_length = file_tag_get_next_float(file);
        break;
    case TAG_SUSPENSION_NATURAL_LENGTH:
        read_pair(file, setup.natural_length);
        for (int32_t axle = 0; axle < 2; ++axle) {
            setup.natural_length_reciprocal[axle] =
                setup.natural_length[axle] != 0.0f ? 1.0f / setup.natural_length[axle] : 0.0f;
        }
        break;
    case TAG_BRAKE_DISTRIBUTION:
        setup.brake_distribution = file_tag_get_next_float(file);
        break;
    case TAG_MAX_FUEL_MASS:
        setup.max_fuel_mass = file_tag_get_next_float(file);
        break;
    case TAG_MIXTURE_SETTING:
        setup.mixture_setting = file_tag_get_next_float(file);
        break;
    case TAG_GEARING_ARRAY:
        read_gearing(file, setup);
        break;
    case TAG_MASS:
        read_ballast(file, setup);
        break;
    default:
        read_aerofoil_angles(file, setup, *team);
        break;
    }
}

}  // namespace

void clear_car_setup_defaults()
{
    for (t_setup_default& entry : state.defaults) {
        entry.stored = 0;
    }
}

void load_car_setup_database(int32_t full)
{
    t_memory_file* file = open_memory_file(SETUP_FILE);
    if (file == nullptr) {
        return;
    }
    t_team_record* team = nullptr;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == TAG_NAME) {
            char name[DATA_NAME_LENGTH + 1];
            read_data_string(file, name, static_cast<int32_t>(sizeof(name)));
            char16_t wide[DATA_NAME_LENGTH + 1];
            widen_text(wide, name, DATA_NAME_LENGTH + 1);
            team = find_team_by_name(wide);
            if (team == nullptr) {
                fatal_error("DB_SETUP: can't find team %s", name);
            }
            team->base_setup = {};
            continue;
        }
        read_setup_value(file, tag, team);
    }
    close_memory_file(file);
    if (full == 0) {
        return;
    }
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < TEAMS_PER_CATEGORY; ++index) {
            t_team_record* slot = get_team(category, index);
            for (auto& group : slot->setups) {
                for (t_car_setup& setup : group) {
                    setup = slot->base_setup;
                }
            }
        }
    }
}

t_car_setup* get_team_car_setup(int32_t team_id, int32_t group, int32_t index)
{
    return &get_team_by_id(team_id)->setups[group][index];
}

t_car_setup* get_team_car_setup_by_id(int32_t team_id)
{
    return &get_team_by_id(team_id)->base_setup;
}

float get_car_setup_value(int32_t type, const t_car_setup* setup)
{
    const t_setup_item& item = setup_item(type);
    if (is_spring_type(type)) {
        return get_setup_spring_value(setup, type - FIRST_SPRING_TYPE);
    }
    return read_word(*setup, item.word);
}

void set_car_setup_value(int32_t type, t_car_setup* setup, float value)
{
    const t_setup_item& item = setup_item(type);
    if (is_spring_type(type)) {
        set_setup_spring_value(setup, type - FIRST_SPRING_TYPE, value);
        return;
    }
    write_word(*setup, item.word, value);
}

float get_car_setup_value_and_range(int32_t type, const t_car_setup* setup, float* minimum, float* maximum,
                                    float* step)
{
    get_car_setup_range(type, minimum, maximum, step);
    return get_car_setup_value(type, setup);
}

void get_car_setup_range(int32_t type, float* minimum, float* maximum, float* step)
{
    const t_setup_range& range = setup_item(type).range;
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.direction < 0.0f ? -range.step : range.step;
}

int32_t get_car_setup_step_count(int32_t type)
{
    const t_setup_range& range = setup_item(type).range;
    return static_cast<int32_t>((range.maximum - range.minimum) / std::fabs(range.step));
}

float get_car_setup_fraction(int32_t type, const t_car_setup* setup)
{
    const t_setup_range& range = setup_item(type).range;
    const float t = std::clamp(
        (get_car_setup_value(type, setup) - range.minimum) / (range.maximum - range.minimum), 0.0f, 1.0f);
    return range.direction < 0.0f ? 1.0f - t : t;
}

void set_car_setup_from_fraction(int32_t type, t_car_setup* setup, float fraction)
{
    const t_setup_range& range = setup_item(type).range;
    set_car_setup_value(type, setup, range.minimum + (range.maximum - range.minimum) * fraction);
}

int32_t get_car_setup_side_text(int32_t type)
{
    if (type < 0 || type >= CAR_SETUP_TYPE_COUNT || type == BALLAST_MASS_TYPE) {
        fatal_error("g_csetup: unknown car setup type");
    }
    constexpr std::array<int32_t, 18> back_types = {1,  3,  14, 17, 19, 21, 23, 25, 27,
                                                    29, 31, 33, 35, 37, 39, 41, 43, 45};
    constexpr std::array<int32_t, 6> unlabelled_types = {15, 46, 47, 49, 50, 51};
    if (std::find(back_types.begin(), back_types.end(), type) != back_types.end()) {
        return TXT_REAR;
    }
    if ((type >= FIRST_GEAR_TYPE && type <= LAST_GEAR_TYPE) ||
        std::find(unlabelled_types.begin(), unlabelled_types.end(), type) != unlabelled_types.end()) {
        return TXT_SYSTEM_INVALID;
    }
    return TXT_FRONT;
}

int32_t get_car_setup_description_text(int32_t flag, int32_t type)
{
    if (type >= CAR_SETUP_TYPE_COUNT) {
        fatal_error("s_csetup: no description available for car setup type");
    }
    const bool set = flag != 0;
    switch (type) {
    case 0:
    case 1:
        return TXT_SYSTEM_INVALID;
    case 2:
    case 3:
    case 13:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 46:
    case 47:
        return set ? 15 : 16;
    case 15:
    case 48:
    case 49:
    case 50:
    case 51:
        return set ? 23 : 24;
    case 20:
    case 21:
    case 22:
    case 23:
    case 26:
    case 27:
    case 28:
    case 29:
        return set ? 17 : 18;
    case 24:
    case 25:
    case 44:
    case 45:
        return set ? 21 : 22;
    default:
        return set ? 20 : 19;
    }
}

int32_t get_gear_label_text(int32_t type)
{
    if (type <= FIRST_GEAR_TYPE || type > LAST_GEAR_TYPE) {
        return TXT_SYSTEM_INVALID;
    }
    return FIRST_GEAR_LABEL + (type - FIRST_GEAR_TYPE - 1);
}

void format_car_setup_value(const t_car_setup* setup, int32_t type, t_car_setup_text* out)
{
    out->fraction = get_car_setup_fraction(type, setup);
    switch (type) {
    case 2:
    case 3:
        out->unit = get_language_text(TXT_PRESSURE_BAR);
        break;
    case 16:
    case 17:
    case 24:
    case 25:
    case 44:
    case 45:
        out->unit = get_language_text(TXT_DEGREES_ABREVIATED);
        break;
    case 18:
    case 19:
        out->unit = get_language_text(TXT_METRES_ABREVIATED);
        break;
    case 46:
        out->unit = get_language_text(TXT_KILOGRAMS_ABREVIATED);
        break;
    case 15:
        out->unit = u"%";
        break;
    case 49:
    case 50:
    case 51:
        out->unit = u"m";
        break;
    default:
        out->unit = u"";
        break;
    }
    const int32_t label = type >= FIRST_GEAR_TYPE && type <= LAST_GEAR_TYPE ? get_gear_label_text(type)
                          : type == BALLAST_MASS_TYPE                       ? TXT_SYSTEM_INVALID
                                                                            : get_car_setup_side_text(type);
    copy_wide_text(out->label, label != TXT_SYSTEM_INVALID ? get_language_text(label) : u"",
                   CAR_SETUP_TEXT_CAPACITY + 1);
}
