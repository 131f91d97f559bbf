#include "entity/mobile/mb_funcs.h"

#include <cmath>
#include <cstddef>

#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"

namespace {

t_vector4* matrix_row_pointer(t_matrix& matrix, t_attitude_row row)
{
    return reinterpret_cast<t_vector4*>(&matrix.element[static_cast<std::size_t>(row) * MATRIX_SIZE]);
}

// Attitude operations.
void get_mobile_attitude(t_entity* entity, t_matrix& out)
{
    out = get_mobile_record(entity).attitude;
}

void set_mobile_attitude(t_entity* entity, const t_matrix& matrix)
{
    get_mobile_record(entity).attitude = matrix;
}

void set_mobile_attitude_from_angles(t_entity* entity, float heading, float pitch, float roll)
{
    t_matrix& attitude = get_mobile_record(entity).attitude;
    t_vector3 position = get_matrix_row(attitude, ATTITUDE_ROW_POSITION);
    matrix_from_angles_and_position(attitude, heading, pitch, roll, position.x, position.y, position.z);
}

void get_mobile_attitude_angles(t_entity* entity, t_attitude_angles& out)
{
    const t_matrix& attitude = get_mobile_record(entity).attitude;
    out = {get_attitude_heading(attitude), get_attitude_pitch(attitude), get_attitude_roll(attitude)};
}

t_matrix* get_mobile_attitude_pointer(t_entity* entity)
{
    return &get_mobile_record(entity).attitude;
}

// Floats: the angles of the attitude; only the heading can be written.
float get_mobile_float(t_entity* entity, t_float_type id)
{
    const t_matrix& attitude = get_mobile_record(entity).attitude;
    switch (id) {
    case FLOAT_TYPE_HEADING:
        return get_attitude_heading(attitude);
    case FLOAT_TYPE_PITCH:
        return get_attitude_pitch(attitude);
    case FLOAT_TYPE_ROLL:
        return get_attitude_roll(attitude);
    default:
        invalid_float_type(entity, id);
    }
}

// Through the type's own set-attitude operation, so that a class overriding it sees the change.
void set_mobile_float(t_entity* entity, t_float_type id, float value)
{
    if (id != FLOAT_TYPE_HEADING) {
        invalid_float_type(entity, id);
    }
    const t_matrix& attitude = get_mobile_record(entity).attitude;
    t_vector3 position = get_matrix_row(attitude, ATTITUDE_ROW_POSITION);
    t_matrix turned;
    matrix_from_angles_and_position(turned, value, get_attitude_pitch(attitude), get_attitude_roll(attitude),
                                    position.x, position.y, position.z);
    get_entity_ops(entity).set_attitude(entity, turned);
}

// Ints.
int32_t get_mobile_int(t_entity* entity, t_int_type id)
{
    const t_mobile_record& mobile = get_mobile_record(entity);
    switch (id) {
    case INT_TYPE_ALIVE:
        return (mobile.flags & MOBILE_FLAG_ALIVE) != 0 ? 1 : 0;
    case INT_TYPE_ENTITY_SUB_TYPE:
        return mobile.sub_type;
    case INT_TYPE_IDENTIFY_MOBILE:
        return 1;
    default:
        invalid_int_type(entity, id);
    }
}

void set_mobile_int(t_entity* entity, t_int_type id, int32_t value)
{
    t_mobile_record& mobile = get_mobile_record(entity);
    switch (id) {
    case INT_TYPE_ALIVE:
        mobile.flags =
            (mobile.flags & ~MOBILE_FLAG_ALIVE) | (static_cast<uint32_t>(value) & MOBILE_FLAG_ALIVE);
        break;
    case INT_TYPE_ENTITY_SUB_TYPE:
        mobile.sub_type = value;
        break;
    default:
        invalid_int_type(entity, id);
    }
}

// Pointer.
void* get_mobile_ptr(t_entity* entity, t_ptr_type id)
{
    if (id != PTR_TYPE_PHYSICS_OBJECT) {
        invalid_ptr_type(entity, id);
    }
    return get_mobile_record(entity).physics_object;
}

void set_mobile_ptr(t_entity* entity, t_ptr_type id, void* pointer)
{
    if (id != PTR_TYPE_PHYSICS_OBJECT) {
        invalid_ptr_type(entity, id);
    }
    get_mobile_record(entity).physics_object = pointer;
}

// Vectors: position, last position and velocity are stored; the axes are rows of the attitude.
t_vector4* get_mobile_vector_pointer(t_entity* entity, t_vector_type id)
{
    t_mobile_record& mobile = get_mobile_record(entity);
    switch (id) {
    case VECTOR_TYPE_POSITION:
        return matrix_row_pointer(mobile.attitude, ATTITUDE_ROW_POSITION);
    case VECTOR_TYPE_LAST_POSITION:
        return &mobile.last_position;
    case VECTOR_TYPE_VELOCITY:
        return &mobile.velocity;
    case VECTOR_TYPE_XV:
        return matrix_row_pointer(mobile.attitude, ATTITUDE_ROW_SIDE);
    case VECTOR_TYPE_YV:
        return matrix_row_pointer(mobile.attitude, ATTITUDE_ROW_UP);
    case VECTOR_TYPE_ZV:
        return matrix_row_pointer(mobile.attitude, ATTITUDE_ROW_FORWARD);
    default:
        invalid_vector_type(entity, id);
    }
}

void get_mobile_vector(t_entity* entity, t_vector_type id, t_vector4& out)
{
    out = *get_mobile_vector_pointer(entity, id);
}

void set_mobile_vector(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    switch (id) {
    case VECTOR_TYPE_POSITION:
    case VECTOR_TYPE_LAST_POSITION:
    case VECTOR_TYPE_VELOCITY:
        *get_mobile_vector_pointer(entity, id) = value;
        break;
    default:
        invalid_vector_type(entity, id);
    }
}

// Lists: the mobile owns the cameras viewing it and its sound effects, and joins an update list.
t_entity* get_mobile_first(t_entity* entity, t_list_type list_type)
{
    t_mobile_record& mobile = get_mobile_record(entity);
    switch (list_type) {
    case LIST_TYPE_CAMERA_VIEWING:
        return mobile.first_viewing_camera;
    case LIST_TYPE_SOUND_EFFECT:
        return mobile.first_sound_effect;
    default:
        invalid_list_type(entity, list_type);
    }
}

void set_mobile_first(t_entity* entity, t_list_type list_type, t_entity* first)
{
    t_mobile_record& mobile = get_mobile_record(entity);
    switch (list_type) {
    case LIST_TYPE_CAMERA_VIEWING:
        mobile.first_viewing_camera = first;
        break;
    case LIST_TYPE_SOUND_EFFECT:
        mobile.first_sound_effect = first;
        break;
    default:
        invalid_list_type(entity, list_type);
    }
}

t_entity_links& get_mobile_update_links(t_entity* entity, t_list_type list_type)
{
    if (list_type != LIST_TYPE_UPDATE) {
        invalid_list_type(entity, list_type);
    }
    return get_mobile_record(entity).update;
}

t_entity* get_mobile_parent(t_entity* entity, t_list_type list_type)
{
    return get_mobile_update_links(entity, list_type).parent;
}
void set_mobile_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    get_mobile_update_links(entity, list_type).parent = link;
}
t_entity* get_mobile_successor(t_entity* entity, t_list_type list_type)
{
    return get_mobile_update_links(entity, list_type).successor;
}
void set_mobile_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    get_mobile_update_links(entity, list_type).successor = link;
}
t_entity* get_mobile_predecessor(t_entity* entity, t_list_type list_type)
{
    return get_mobile_update_links(entity, list_type).predecessor;
}
void set_mobile_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    get_mobile_update_links(entity, list_type).predecessor = link;
}

void install_mobile_attitude_operations(t_entity_type type)
{
    t_entity_class_ops& ops = get_entity_class_ops(type);
    ops.get_attitude = get_mobile_attitude;
    ops.set_attitude = set_mobile_attitude;
    ops.set_attitude_second = set_mobile_attitude;
    ops.set_attitude_from_angles = set_mobile_attitude_from_angles;
    ops.set_attitude_from_angles_second = set_mobile_attitude_from_angles;
    ops.get_attitude_angles = get_mobile_attitude_angles;
    ops.get_attitude_pointer = get_mobile_attitude_pointer;
    install_float_accessors(type, FLOAT_TYPE_HEADING, {set_mobile_float, get_mobile_float, set_mobile_float});
    install_float_accessors(type, FLOAT_TYPE_PITCH, {nullptr, get_mobile_float, nullptr});
    install_float_accessors(type, FLOAT_TYPE_ROLL, {nullptr, get_mobile_float, nullptr});
}

}  // namespace

void register_mobile_entity_class(t_entity_type type)
{
    install_mobile_attitude_operations(type);
    for (t_int_type id : {INT_TYPE_ALIVE, INT_TYPE_ENTITY_SUB_TYPE}) {
        install_int_accessors(type, id, {set_mobile_int, set_mobile_int, get_mobile_int});
    }
    install_int_accessors(type, INT_TYPE_IDENTIFY_MOBILE, {nullptr, nullptr, get_mobile_int});
    for (t_list_type list_type : {LIST_TYPE_CAMERA_VIEWING, LIST_TYPE_SOUND_EFFECT}) {
        install_list_accessors(
            type, list_type,
            {get_mobile_first, set_mobile_first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    }
    install_list_accessors(type, LIST_TYPE_UPDATE,
                           {nullptr, nullptr, get_mobile_parent, set_mobile_parent, get_mobile_successor,
                            set_mobile_successor, get_mobile_predecessor, set_mobile_predecessor});
    // The update walk of every frame reads these links: named by their places in the mobile
    // record, which leads every mobile class's record.
    t_mobile_record probe{};
    install_list_link_field(type, LIST_TYPE_CAMERA_VIEWING, LIST_LINK_FIRST,
                            record_field_offset(&probe, &probe.first_viewing_camera));
    install_list_link_field(type, LIST_TYPE_SOUND_EFFECT, LIST_LINK_FIRST,
                            record_field_offset(&probe, &probe.first_sound_effect));
    install_list_link_field(type, LIST_TYPE_UPDATE, LIST_LINK_PARENT,
                            record_field_offset(&probe, &probe.update.parent));
    install_list_link_field(type, LIST_TYPE_UPDATE, LIST_LINK_SUCCESSOR,
                            record_field_offset(&probe, &probe.update.successor));
    install_list_link_field(type, LIST_TYPE_UPDATE, LIST_LINK_PREDECESSOR,
                            record_field_offset(&probe, &probe.update.predecessor));
    install_ptr_accessors(type, PTR_TYPE_PHYSICS_OBJECT, {get_mobile_ptr, set_mobile_ptr});
    for (t_vector_type id : {VECTOR_TYPE_POSITION, VECTOR_TYPE_LAST_POSITION, VECTOR_TYPE_VELOCITY}) {
        install_vector_accessors(
            type, id, {get_mobile_vector_pointer, set_mobile_vector, get_mobile_vector, set_mobile_vector});
    }
    for (t_vector_type id : {VECTOR_TYPE_XV, VECTOR_TYPE_YV, VECTOR_TYPE_ZV}) {
        install_vector_accessors(type, id, {get_mobile_vector_pointer, nullptr, get_mobile_vector, nullptr});
    }
    // The vectors as stored, named by their places for the direct reads; the axes are not set.
    t_entity probe_mobile{type, &probe, nullptr, nullptr};
    for (t_vector_type id : {VECTOR_TYPE_POSITION, VECTOR_TYPE_LAST_POSITION, VECTOR_TYPE_VELOCITY,
                             VECTOR_TYPE_XV, VECTOR_TYPE_YV, VECTOR_TYPE_ZV}) {
        const bool stored =
            id == VECTOR_TYPE_POSITION || id == VECTOR_TYPE_LAST_POSITION || id == VECTOR_TYPE_VELOCITY;
        install_vector_field(type, id,
                             record_field_offset(&probe, get_mobile_vector_pointer(&probe_mobile, id)),
                             stored ? FIELD_ACCESS_GET_AND_SET : FIELD_ACCESS_GET);
    }
}

float get_attitude_heading(const t_matrix& attitude)
{
    return std::atan2(matrix_element(attitude, ATTITUDE_ROW_FORWARD, 0),
                      matrix_element(attitude, ATTITUDE_ROW_FORWARD, 2));
}

float get_attitude_pitch(const t_matrix& attitude)
{
    return std::asin(std::fmax(-1.0f, std::fmin(1.0f, matrix_element(attitude, ATTITUDE_ROW_FORWARD, 1))));
}

float get_attitude_roll(const t_matrix& attitude)
{
    return std::atan2(-matrix_element(attitude, ATTITUDE_ROW_SIDE, 1),
                      matrix_element(attitude, ATTITUDE_ROW_UP, 1));
}

t_vector3 get_mobile_position(t_entity* entity)
{
    return get_matrix_row(get_mobile_record(entity).attitude, ATTITUDE_ROW_POSITION);
}

t_vector3 get_mobile_axis(t_entity* entity, t_attitude_row row)
{
    return get_matrix_row(get_mobile_record(entity).attitude, row);
}

void set_mobile_position(t_entity* entity, const t_vector3& position)
{
    set_matrix_row(get_mobile_record(entity).attitude, ATTITUDE_ROW_POSITION, position);
}
