#include "databases/db_car.h"

#include <cmath>
#include <cstring>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"
#include "platform/maths/maths_vector.h"

namespace {

constexpr const char* CAR_FILE = "data\\cars\\cardata.dat";
constexpr const char* DATABASE = "DB_CAR";
constexpr int32_t AEROFOIL_CORNER_COUNT = 4;

constexpr std::array<const char*, CAR_TYPE_COUNT + 1> car_type_names = {
    "AUDI_R8",          "AUDI_TT",       "BENTLEY_LMP",          "BMW_M3_GTR",
    "BMW_V12_LMR",      "DOME_S101",     "LISTER_LMP",           "LISTER_STORM",
    "MCLAREN_F1_GTR",   "NOBLE_M12_GTO", "PANOZ_LMP_SPIDER",     "PANOZ_ESPERANTE_GTR1",
    "PILBEAM_MP84_LMP", "QUAIFE_GT1",    "ROCKINGHAM_CHAMP_CAR", "SINTURA_GTS",
    "VEMAC_320R",       "NUM_CAR_TYPES",
};
constexpr std::array<const char*, CAR_CATEGORY_COUNT + 1> category_names = {"CATEGORY_PRO", "CATEGORY_GTS",
                                                                            "CATEGORY_GT", "NUM_CATEGORIES"};
constexpr std::array<const char*, MASS_POINT_KIND_COUNT + 1> mass_point_kind_names = {
    "BALLAST", "BODYWORK", "DRIVER", "ENGINE", "FUEL", "WHEEL", "NUM_MASS_TYPES",
};
constexpr std::array<const char*, AEROFOIL_KIND_COUNT + 1> aerofoil_kind_names = {
    "FRONT_SPOILER",         "FRONT_GRILL",  "BONNET",       "FRONT_SCREEN",  "ROOF",
    "REAR_SCREEN",           "BOOT_SPOILER", "REAR_SPOILER", "BACK",          "FLOOR_PAN",
    "GROUND_EFFECT_SPOILER", "LEFT_SIDE",    "RIGHT_SIDE",   "NUM_AEROFOILS",
};
constexpr t_name_list category_list = {category_names.data(), CAR_CATEGORY_COUNT};
constexpr t_name_list aerofoil_kind_list = {aerofoil_kind_names.data(), AEROFOIL_KIND_COUNT};

struct t_car_state {
    std::array<t_car_data, CAR_TYPE_COUNT> cars;
    t_car_shape_lookup shape_lookup;
};

t_car_state state;

void read_steering_table(t_memory_file* file, std::array<float, STEERING_TABLE_COUNT>& table)
{
    for (float& value : table) {
        file_tag_get_next_float(file);
        value = file_tag_get_next_float(file);
    }
}

void read_mass_point(t_memory_file* file, t_car_data& car)
{
    const int32_t kind = read_list_index(file, mass_point_kind_list, DATABASE, "mass point");
    auto* point = static_cast<t_mass_point*>(allocate_memory(sizeof(t_mass_point)));
    *point = {};
    point->kind = kind;
    point->mass = file_tag_get_next_float(file);
    for (float& coordinate : point->position) {
        coordinate = file_tag_get_next_float(file);
    }
    point->next = car.mass_points;
    car.mass_points = point;
    car.summed_mass += point->mass;
}

void read_shape(t_memory_file* file, t_car_data& car)
{
    char name[DATA_NAME_LENGTH + 1];
    read_data_string(file, name, static_cast<int32_t>(sizeof(name)));
    const t_car_shape shape = state.shape_lookup != nullptr ? state.shape_lookup(name) : t_car_shape{};
    if (!shape.found) {
        fatal_error("DB_CAR: Unable to match name %s to 3d object shape", name);
    }
    car.shape_object_id = shape.object_id;
    for (int32_t axis = 0; axis < 3; ++axis) {
        car.dimensions[axis] = shape.has_geometry ? shape.extent[axis] : 1.0f;
    }
}

t_vector3 corner_vector(const t_aerofoil& aerofoil, int32_t corner)
{
    const float* c = aerofoil.corner[corner];
    return {c[0], c[1], c[2]};
}

void check_aerofoil_symmetry(const t_aerofoil& aerofoil)
{
    const auto& c = aerofoil.corner;
    if (c[0][0] + c[1][0] != 0.0f || c[2][0] + c[3][0] != 0.0f) {
        debug_printf("WARNING: aerofoil not X central");
    }
    if (c[0][1] != c[1][1] || c[2][1] != c[3][1]) {
        debug_printf("WARNING: aerofoil not Y central");
    }
    if (c[0][2] != c[1][2] || c[2][2] != c[3][2]) {
        debug_printf("WARNING: aerofoil not Z central");
    }
}

float yz_length(const float* from, const float* to)
{
    const t_vector3 span = {0.0f, to[1] - from[1], to[2] - from[2]};
    return vector_length(span);
}

void read_aerofoil(t_memory_file* file, t_car_data& car)
{
    auto* aerofoil = static_cast<t_aerofoil*>(allocate_memory(sizeof(t_aerofoil)));
    *aerofoil = {};
    read_data_tag(file);
    aerofoil->kind = read_list_index(file, aerofoil_kind_list, DATABASE, "aerofoil");
    for (int32_t corner = 0; corner < AEROFOIL_CORNER_COUNT; ++corner) {
        read_data_tag(file);
        for (int32_t axis = 0; axis < 3; ++axis) {
            aerofoil->corner[corner][axis] = file_tag_get_next_float(file);
        }
    }
    std::memcpy(aerofoil->stored_corner, aerofoil->corner, sizeof(aerofoil->stored_corner));
    check_aerofoil_symmetry(*aerofoil);
    compute_aerofoil_normal(*aerofoil);

    const auto& c = aerofoil->corner;
    const float width = (std::fabs(c[1][0] - c[0][0]) + std::fabs(c[2][0] - c[3][0])) / 2.0f;
    const float height = (std::fabs(c[1][1] - c[0][1]) + std::fabs(c[2][1] - c[3][1])) / 2.0f;
    const float span = std::sqrt(width * width + height * height);
    aerofoil->area = span * (yz_length(c[0], c[3]) + yz_length(c[1], c[2])) / 2.0f;

    aerofoil->next = car.aerofoils;
    car.aerofoils = aerofoil;
}

void free_car_lists(t_car_data& car)
{
    while (car.mass_points != nullptr) {
        t_mass_point* next = car.mass_points->next;
        free_memory(car.mass_points);
        car.mass_points = next;
    }
    while (car.aerofoils != nullptr) {
        t_aerofoil* next = car.aerofoils->next;
        free_memory(car.aerofoils);
        car.aerofoils = next;
    }
}

void read_name(t_memory_file* file, t_car_data& car)
{
    char name[CAR_NAME_LENGTH + 1];
    read_data_string(file, name, static_cast<int32_t>(sizeof(name)));
    widen_text(car.name, name, CAR_NAME_LENGTH + 1);
}

// A tag of one float field of the car record.
float* float_field(t_car_data& car, int32_t tag)
{
    switch (tag) {
    case TAG_SUSPENSION_NATURAL_LENGTH:
        return &car.suspension_natural_length;
    case TAG_SUSPENSION_DAMPING:
        return &car.suspension_damping;
    case TAG_SUSPENSION_MOE:
        return &car.suspension_moment;
    case TAG_AI_CD_FACTOR:
        return &car.ai_drag_factor;
    case TAG_AI_DOWNFORCE_FACTOR:
        return &car.ai_downforce_factor;
    case TAG_AI_MECHANICAL_DRAG:
        return &car.ai_mechanical_drag;
    case TAG_AI_SPEED_PREDICTION_FACTOR:
        return &car.ai_speed_prediction_factor;
    case TAG_CAR_PERFORMANCE_ACCELERATION:
        return &car.performance_acceleration;
    case TAG_CAR_PERFORMANCE_HANDLING:
        return &car.performance_handling;
    case TAG_CAR_PERFORMANCE_TOP_SPEED:
        return &car.performance_top_speed;
    case TAG_CAR_PERFORMANCE_OVERALL:
        return &car.performance_overall;
    case TAG_FUEL_TANK_CAPACITY:
        return &car.fuel_tank_capacity;
    case TAG_MODEL_CD_FACTOR:
        return &car.model_drag_factor;
    case TAG_MODEL_DOWNFORCE_FACTOR:
        return &car.model_downforce_factor;
    case TAG_AI_DRY_MAGIC_GRIP_NUMBER:
        return &car.ai_dry_grip_number;
    case TAG_AI_WET_MAGIC_GRIP_NUMBER:
        return &car.ai_wet_grip_number;
    case TAG_DRY_MAGIC_GRIP_NUMBER:
        return &car.dry_grip_number;
    case TAG_WET_MAGIC_GRIP_NUMBER:
        return &car.wet_grip_number;
    case TAG_STEERING_ANGLE_MAX_SPEED:
        return &car.steering_angle_max_speed;
    case TAG_STEERING_SPEED_MAX_SPEED:
        return &car.steering_speed_max_speed;
    case TAG_STEERING_RETURN_SPEED:
        return &car.steering_return_speed;
    case TAG_STEERING_MASS:
        return &car.steering_mass;
    case TAG_STEERING_MOE:
        return &car.steering_moment;
    case TAG_MAX_FORCE_LIMIT:
        return &car.max_force_limit;
    default:
        return nullptr;
    }
}

std::array<float, STEERING_TABLE_COUNT>* steering_table_field(t_car_data& car, int32_t tag)
{
    switch (tag) {
    case TAG_STEERING_INPUT_ARRAY:
        return &car.steering_input;
    case TAG_WHEEL_INPUT_ARRAY:
        return &car.wheel_input;
    case TAG_WHEEL_ANGLE_ARRAY:
        return &car.wheel_angle;
    case TAG_STEERING_ANGLE_ARRAY:
        return &car.steering_angle;
    case TAG_STEERING_SPEED_ARRAY:
        return &car.steering_speed;
    default:
        return nullptr;
    }
}

// The tags that are not plain floats or steering tables.
void read_car_value(t_memory_file* file, t_car_data& car, int32_t tag)
{
    switch (tag) {
    case TAG_CAR_CATEGORY:
        car.category = static_cast<uint8_t>(read_list_index(file, category_list, DATABASE, "category"));
        break;
    case TAG_NAME:
        read_name(file, car);
        break;
    case TAG_COCKPIT_FILENAME:
        read_data_string(file, car.cockpit_file_name, COCKPIT_NAME_LENGTH + 1);
        break;
    case TAG_OBJECT_3D_SHAPE:
        read_shape(file, car);
        break;
    case TAG_DIMENSIONS:
        for (float& dimension : car.dimensions) {
            dimension = file_tag_get_next_float(file);
        }
        break;
    case TAG_MASS:
        read_mass_point(file, car);
        break;
    case TAG_AEROFOIL:
        read_aerofoil(file, car);
        break;
    default:
        break;
    }
}

constexpr std::array<int32_t, 7> other_car_tags = {
    TAG_CAR_CATEGORY, TAG_NAME, TAG_COCKPIT_FILENAME, TAG_OBJECT_3D_SHAPE,
    TAG_DIMENSIONS,   TAG_MASS, TAG_AEROFOIL,
};

bool is_car_tag(int32_t tag)
{
    t_car_data probe = {};
    if (float_field(probe, tag) != nullptr || steering_table_field(probe, tag) != nullptr) {
        return true;
    }
    for (const int32_t other : other_car_tags) {
        if (other == tag) {
            return true;
        }
    }
    return false;
}

}  // namespace

const t_name_list car_type_list = {car_type_names.data(), CAR_TYPE_COUNT};
const t_name_list mass_point_kind_list = {mass_point_kind_names.data(), MASS_POINT_KIND_COUNT};

void compute_aerofoil_normal(t_aerofoil& aerofoil)
{
    const t_vector3 c1 = corner_vector(aerofoil, 0);
    const t_vector3 c2 = corner_vector(aerofoil, 1);
    const t_vector3 c4 = corner_vector(aerofoil, 3);
    t_vector3 u = {c2.x - c1.x, c2.y - c1.y, c2.z - c1.z};
    t_vector3 v = {c4.x - c1.x, c4.y - c1.y, c4.z - c1.z};
    normalise_vector_safe(u);
    normalise_vector_safe(v);
    t_vector3 normal = {};
    cross_product(normal, u, v);
    aerofoil.normal[0] = normal.x;
    aerofoil.normal[1] = normal.y;
    aerofoil.normal[2] = normal.z;
}

void set_car_shape_lookup(t_car_shape_lookup lookup)
{
    state.shape_lookup = lookup;
}

void load_car_database()
{
    free_car_database();
    t_memory_file* file = open_memory_file(CAR_FILE);
    if (file == nullptr) {
        return;
    }
    t_car_data* car = nullptr;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            break;
        }
        if (tag == FILE_TAG_TYPE) {
            const int32_t type = read_list_index(file, car_type_list, DATABASE, "car type");
            car = &state.cars[static_cast<std::size_t>(type)];
            car->type = static_cast<uint8_t>(type);
            car->summed_mass = 0.0f;
            continue;
        }
        if (!is_car_tag(tag)) {
            fatal_error("DB_CAR: unknown data file tag %d", tag);
        }
        t_car_data& record = selected_record(car, tag, DATABASE);
        if (float* field = float_field(record, tag); field != nullptr) {
            *field = file_tag_get_next_float(file);
        } else if (auto* table = steering_table_field(record, tag); table != nullptr) {
            read_steering_table(file, *table);
        } else {
            read_car_value(file, record, tag);
        }
    }
    close_memory_file(file);
}

void free_car_database()
{
    for (t_car_data& car : state.cars) {
        free_car_lists(car);
    }
    const t_car_shape_lookup lookup = state.shape_lookup;
    state = {};
    state.shape_lookup = lookup;
}

t_car_data* get_car_data(int32_t car_type)
{
    return &state.cars[static_cast<std::size_t>(car_type)];
}

t_aerofoil* find_car_aerofoil(int32_t car_type, int32_t kind)
{
    for (t_aerofoil* aerofoil = get_car_data(car_type)->aerofoils; aerofoil != nullptr;
         aerofoil = aerofoil->next) {
        if (aerofoil->kind == kind) {
            return aerofoil;
        }
    }
    return nullptr;
}

const float* get_steering_input_table()
{
    return state.cars[0].steering_input.data();
}

const float* get_wheel_input_table()
{
    return state.cars[0].wheel_input.data();
}

const float* get_wheel_angle_table(float* max_speed)
{
    if (max_speed != nullptr) {
        *max_speed = state.cars[0].steering_angle_max_speed;
    }
    return state.cars[0].wheel_angle.data();
}

const float* get_car_steering_angle_table(int32_t car_type, float* max_speed)
{
    const t_car_data* car = get_car_data(car_type);
    if (max_speed != nullptr) {
        *max_speed = car->steering_angle_max_speed;
    }
    return car->steering_angle.data();
}

const float* get_car_steering_speed_table(int32_t car_type, float* max_speed)
{
    const t_car_data* car = get_car_data(car_type);
    if (max_speed != nullptr) {
        *max_speed = car->steering_speed_max_speed;
    }
    return car->steering_speed.data();
}
