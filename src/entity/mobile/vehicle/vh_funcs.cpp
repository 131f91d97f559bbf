#include "entity/mobile/vehicle/vh_funcs.h"

#include <algorithm>
#include <memory>

#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "graphics/objects/object_instance.h"
#include "platform/maths/maths_angle.h"

namespace {

// The cockpit attitude is the matrix of the cockpit instance; without one it reads as the
// identity and ignores writes.
t_matrix* cockpit_matrix(t_entity* entity)
{
    t_3d_object* cockpit = get_vehicle_fields(entity).cockpit_instance;
    return cockpit != nullptr ? &cockpit->matrix : nullptr;
}

void get_cockpit_attitude(t_entity* entity, t_matrix& out)
{
    if (const t_matrix* matrix = cockpit_matrix(entity)) {
        out = *matrix;
    } else {
        set_identity_matrix(out);
    }
}

void set_cockpit_attitude(t_entity* entity, const t_matrix& matrix)
{
    if (t_matrix* cockpit = cockpit_matrix(entity)) {
        *cockpit = matrix;
    }
}

void set_cockpit_attitude_from_angles(t_entity* entity, float heading, float pitch, float roll)
{
    if (t_matrix* cockpit = cockpit_matrix(entity)) {
        t_vector3 position = get_matrix_row(*cockpit, ATTITUDE_ROW_POSITION);
        matrix_from_angles_and_position(*cockpit, heading, pitch, roll, position.x, position.y, position.z);
    }
}

void get_cockpit_attitude_angles(t_entity* entity, t_attitude_angles& out)
{
    t_matrix matrix;
    get_cockpit_attitude(entity, matrix);
    out = {get_attitude_heading(matrix), get_attitude_pitch(matrix), get_attitude_roll(matrix)};
}

float* vehicle_float_field(t_entity* entity, t_float_type id)
{
    t_vehicle_fields& fields = get_vehicle_fields(entity);
    switch (id) {
    case FLOAT_TYPE_MASS:
        return &fields.mass;
    case FLOAT_TYPE_SPEED:
        return &fields.speed;
    case FLOAT_TYPE_MAX_ACC:
        return &fields.max_acc;
    case FLOAT_TYPE_MAX_DCC:
        return &fields.max_dcc;
    case FLOAT_TYPE_MAX_SPEED:
        return &fields.max_speed;
    case FLOAT_TYPE_INTERPOLANT:
        return &fields.interpolant;
    case FLOAT_TYPE_MAX_TYRE_ACC:
        return &fields.max_tyre_acc;
    case FLOAT_TYPE_PIT_INTERPOLANT:
        return &fields.pit_interpolant;
    case FLOAT_TYPE_PREV_INTERPOLANT:
        return &fields.prev_interpolant;
    case FLOAT_TYPE_GARAGE_INTERPOLANT:
        return &fields.garage_interpolant;
    case FLOAT_TYPE_FREE_INTERPOLANT:
        return &fields.free_interpolant;
    default:
        invalid_float_type(entity, id);
    }
}

float get_vehicle_float(t_entity* entity, t_float_type id)
{
    float value = *vehicle_float_field(entity, id);
    switch (id) {
    case FLOAT_TYPE_INTERPOLANT:
        return wrap_vehicle_interpolant(value);
    case FLOAT_TYPE_PREV_INTERPOLANT:
        return float_fraction(value + 1.0f);
    default:
        return value;
    }
}

void set_vehicle_float(t_entity* entity, t_float_type id, float value)
{
    *vehicle_float_field(entity, id) = value;
}

int32_t* vehicle_int_field(t_entity* entity, t_int_type id)
{
    t_vehicle_fields& fields = get_vehicle_fields(entity);
    switch (id) {
    case INT_TYPE_PIT_VERTEX:
        return &fields.pit_vertex;
    case INT_TYPE_CURRENT_VERTEX:
        return &fields.current_vertex;
    case INT_TYPE_OBJECT_3D_SHAPE:
        return &fields.shape;
    case INT_TYPE_OBJECT_3D_COCKPIT_INDEX:
        return &fields.cockpit_index;
    default:
        invalid_int_type(entity, id);
    }
}

int32_t get_vehicle_int(t_entity* entity, t_int_type id)
{
    return *vehicle_int_field(entity, id);
}

void set_vehicle_int(t_entity* entity, t_int_type id, int32_t value)
{
    *vehicle_int_field(entity, id) = value;
}

void* get_vehicle_ptr(t_entity* entity, t_ptr_type id)
{
    t_vehicle_fields& fields = get_vehicle_fields(entity);
    switch (id) {
    case PTR_TYPE_OBJECT_3D_INSTANCE_CAR:
        return fields.car_instance;
    case PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT:
        return fields.cockpit_instance;
    default:
        invalid_ptr_type(entity, id);
    }
}

const t_lap_time_table* get_lap_table(t_entity* car)
{
    return static_cast<const t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
}

float sum_row(const std::array<float, CHECKPOINTS_PER_LAP>& row, int32_t n)
{
    float sum = 0.0f;
    for (int32_t column = 0; column < std::min(n, CHECKPOINTS_PER_LAP); ++column) {
        sum += row[static_cast<std::size_t>(column)];
    }
    return sum;
}

}  // namespace

void register_vehicle_entity_class(t_entity_type type)
{
    register_mobile_entity_class(type);
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.get_cockpit_attitude = get_cockpit_attitude;
    ops.set_cockpit_attitude = set_cockpit_attitude;
    ops.set_cockpit_attitude_second = set_cockpit_attitude;
    ops.set_cockpit_attitude_from_angles = set_cockpit_attitude_from_angles;
    ops.set_cockpit_attitude_from_angles_second = set_cockpit_attitude_from_angles;
    ops.get_cockpit_attitude_angles = get_cockpit_attitude_angles;
    ops.get_cockpit_attitude_pointer = cockpit_matrix;
    // The mappings above, applied to a record made for the purpose, give each field's place; the
    // two lap places are wrapped when read.
    const auto probe = std::make_unique<t_vehicle_record>();
    t_entity probe_vehicle{type, probe.get(), nullptr, nullptr};
    for (t_float_type id : vehicle_float_types) {
        install_float_accessors(type, id, {set_vehicle_float, get_vehicle_float, set_vehicle_float});
        const bool plain_get = id != FLOAT_TYPE_INTERPOLANT && id != FLOAT_TYPE_PREV_INTERPOLANT;
        install_float_field(type, id,
                            record_field_offset(probe.get(), vehicle_float_field(&probe_vehicle, id)),
                            plain_get ? FIELD_ACCESS_GET_AND_SET : FIELD_ACCESS_SET);
    }
    for (t_int_type id : vehicle_int_types) {
        install_int_accessors(type, id, {set_vehicle_int, set_vehicle_int, get_vehicle_int});
        install_int_field(type, id, record_field_offset(probe.get(), vehicle_int_field(&probe_vehicle, id)),
                          FIELD_ACCESS_GET_AND_SET);
    }
    for (t_ptr_type id : vehicle_ptr_types) {
        install_ptr_accessors(type, id, {get_vehicle_ptr, nullptr});
    }
}

float wrap_vehicle_interpolant(float value)
{
    return value < 0.0f ? float_fraction(value) + 1.0f : float_fraction(value + 1.0f);
}

float sum_lap_times(t_entity* car, int32_t n)
{
    const t_lap_time_table* table = get_lap_table(car);
    float sum = 0.0f;
    if (table == nullptr) {
        return sum;
    }
    for (int32_t lap = 0; lap < std::min(n, LAP_TABLE_ROWS); ++lap) {
        sum += sum_row((*table)[static_cast<std::size_t>(lap)], CHECKPOINTS_PER_LAP);
    }
    return sum;
}

float sum_split_times(t_entity* car, int32_t lap, int32_t n)
{
    const t_lap_time_table* table = get_lap_table(car);
    if (table == nullptr || n <= 0) {
        return 0.0f;
    }
    int32_t row = std::clamp(lap, 0, LAP_TABLE_ROWS - 1);
    return sum_row((*table)[static_cast<std::size_t>(row)], n);
}

int32_t get_current_checkpoint_index(t_entity* entity)
{
    return get_entity_int(get_entity_parent(entity, LIST_TYPE_CHECKPOINT), INT_TYPE_CHECKPOINT_INDEX);
}

int32_t get_previous_checkpoint_index(t_entity* entity)
{
    int32_t index = get_current_checkpoint_index(entity);
    return index == 0 ? CHECKPOINTS_PER_LAP - 1 : index - 1;
}
