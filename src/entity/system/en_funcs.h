// The entity manager: the handle pool, the class table with each class's operations, creation
// from typed attribute lists, destruction of entities and whole families, and the passes that
// register and place the drawable entities. Game thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"

inline constexpr int32_t ENTITY_POOL_CAPACITY = 1500;  // handles the game starts with

// Update phases 1 to 5; entry 0 of the phase-owner table is never used.
inline constexpr int32_t NUM_UPDATE_PHASES = 6;

// The handle pool. Every handle is on exactly one of the two lists.
struct t_entity_pool {
    int32_t capacity;
    t_entity* handles;  // capacity handles; an entity's index is its place here
    t_entity* free_head;
    t_entity* used_head;
};

extern t_entity_pool entity_pool;

// One entry of the list that create_entity applies. Kind codes and ids keep their numbers.
enum t_entity_attribute_kind : int32_t {
    ENTITY_ATTR_END = 0,
    ENTITY_ATTR_ATTITUDE_ANGLES = 1,  // reals 0-2: heading, pitch, roll in radians
    ENTITY_ATTR_CHILD_PRED = 2,       // id: list type; entity: the predecessor
    ENTITY_ATTR_FLOAT_VALUE = 3,      // id: float type; reals 0
    ENTITY_ATTR_INT_VALUE = 4,        // id: int type; int_value
    ENTITY_ATTR_PARENT = 5,           // id: list type; entity: the parent
    ENTITY_ATTR_PTR_VALUE = 6,        // id: ptr type; pointer
    ENTITY_ATTR_STRING = 7,           // id: string type; text
    ENTITY_ATTR_VECTOR = 8,           // id: vector type; reals 0-3
};

struct t_entity_attribute {
    t_entity_attribute_kind kind;
    int32_t id;
    int32_t int_value;
    std::array<double, 4> reals;
    t_entity* entity;
    void* pointer;
    const char* text;
};

using t_entity_attributes = std::span<const t_entity_attribute>;

constexpr t_entity_attribute entity_attr_end()
{
    return {ENTITY_ATTR_END, 0, 0, {}, nullptr, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_attitude_angles(double heading, double pitch, double roll)
{
    return {ENTITY_ATTR_ATTITUDE_ANGLES, 0, 0, {heading, pitch, roll, 0.0}, nullptr, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_child_pred(t_list_type list_type, t_entity* predecessor)
{
    return {ENTITY_ATTR_CHILD_PRED, list_type, 0, {}, predecessor, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_float(t_float_type id, double value)
{
    return {ENTITY_ATTR_FLOAT_VALUE, id, 0, {value, 0.0, 0.0, 0.0}, nullptr, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_int(t_int_type id, int32_t value)
{
    return {ENTITY_ATTR_INT_VALUE, id, value, {}, nullptr, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_parent(t_list_type list_type, t_entity* parent)
{
    return {ENTITY_ATTR_PARENT, list_type, 0, {}, parent, nullptr, nullptr};
}
constexpr t_entity_attribute entity_attr_ptr(t_ptr_type id, void* pointer)
{
    return {ENTITY_ATTR_PTR_VALUE, id, 0, {}, nullptr, pointer, nullptr};
}
constexpr t_entity_attribute entity_attr_string(t_string_type id, const char* text)
{
    return {ENTITY_ATTR_STRING, id, 0, {}, nullptr, nullptr, text};
}
constexpr t_entity_attribute entity_attr_vector(t_vector_type id, double x, double y, double z, double w)
{
    return {ENTITY_ATTR_VECTOR, id, 0, {x, y, z, w}, nullptr, nullptr, nullptr};
}

// Heading, pitch and roll in radians.
struct t_attitude_angles {
    float heading;
    float pitch;
    float roll;
};

using t_entity_get_matrix_op = void (*)(t_entity* entity, t_matrix& out);
using t_entity_set_matrix_op = void (*)(t_entity* entity, const t_matrix& matrix);
using t_entity_get_angles_op = void (*)(t_entity* entity, t_attitude_angles& out);
using t_entity_set_angles_op = void (*)(t_entity* entity, float heading, float pitch, float roll);
using t_entity_matrix_pointer_op = t_matrix* (*)(t_entity* entity);
// Returns the new entity, or null when the pool has no free handle.
using t_entity_create_op = t_entity* (*)(t_entity_type type, t_entity_attributes attributes);
using t_entity_op = void (*)(t_entity* entity);

// A class's operations. The four attitude operations that come twice have one meaning; callers
// use the first set_attitude and the second set_attitude_from_angles.
struct t_entity_class_ops {
    t_entity_get_matrix_op get_attitude;
    t_entity_set_angles_op set_cockpit_attitude_from_angles;
    t_entity_get_angles_op get_attitude_angles;
    t_entity_set_angles_op set_cockpit_attitude_from_angles_second;
    t_entity_set_matrix_op set_attitude;
    t_entity_set_angles_op set_attitude_from_angles;
    t_entity_set_matrix_op set_cockpit_attitude;
    t_entity_get_angles_op get_cockpit_attitude_angles;
    t_entity_set_angles_op set_attitude_from_angles_second;  // keeps the position row
    t_entity_matrix_pointer_op get_cockpit_attitude_pointer;
    t_entity_matrix_pointer_op get_attitude_pointer;
    t_entity_get_matrix_op get_cockpit_attitude;
    t_entity_set_matrix_op set_attitude_second;
    t_entity_set_matrix_op set_cockpit_attitude_second;
    t_entity_create_op create;
    t_entity_op place;                 // places the 3D object from the attitude
    t_entity_op register_for_drawing;  // a class that keeps the default is not drawable
    t_entity_op kill;
    t_entity_op destroy;
    t_entity_op destroy_family;
    t_entity_op update;
};

// A class's two registrars: its operations and accessors, and its message handlers. A class
// registrar calls its base class's registrar first, so what it installs itself wins.
struct t_entity_class_registration {
    t_entity_type type;
    void (*register_class)();
    void (*register_messages)();
};

// The classes that init_entity_system registers, in the game's fixed class order whatever their
// order here. The table must outlive the entity system.
void set_entity_class_registrations(std::span<const t_entity_class_registration> classes);

// Called once at start-up with ENTITY_POOL_CAPACITY, and once at exit.
void init_entity_system(int32_t capacity);
void shutdown_entity_system();

// Installs the defaults of every table for all types, then runs the class registrars.
void register_entity_classes();

// The operation table of a type, for its class registrar to fill.
t_entity_class_ops& get_entity_class_ops(t_entity_type type);
const t_entity_class_ops& get_entity_ops(const t_entity* entity);
void set_entity_class_record_size(t_entity_type type, std::size_t size);
std::size_t get_entity_class_record_size(t_entity_type type);

t_entity* create_entity(t_entity_type type, t_entity_attributes attributes);
t_entity* create_entity(t_entity_type type, std::initializer_list<t_entity_attribute> attributes = {});
void apply_entity_attributes(t_entity* entity, t_entity_attributes attributes);
void destroy_entity(t_entity* entity);
void kill_entity(t_entity* entity);
void destroy_entity_family(t_entity* entity);
// Destroys the family of each member of the entity's list until the list is empty.
void destroy_entity_list_members(t_entity* entity, t_list_type list_type);
void update_entity(t_entity* entity);

// The pool, for create and destroy operations only.
t_entity* alloc_entity_handle();
void free_entity_handle(t_entity* entity);
// The usual first and last steps of those operations: a handle of the type with a zero-filled
// record of the class's size (null when the pool is empty), and freeing both.
t_entity* alloc_entity(t_entity_type type);
void free_entity(t_entity* entity);

// The position of the handle in the pool, or -1 for a pointer that is not a pool handle.
int32_t get_entity_index(const t_entity* entity);
int32_t count_used_entities();

// Inserts the entity into the list of that type under the parent and after the predecessor that
// its creation attributes stored; does nothing when no parent was given.
void link_entity_to_stored_parent(t_entity* entity, t_list_type list_type);

// The owners of the update phases, kept by the update class; null where none exists.
void set_update_phase_list(int32_t phase, t_entity* entity);
t_entity* get_update_phase_list(int32_t phase);

void register_drawable_entities();
void place_drawable_entities();
bool class_has_draw_registration(const t_entity* entity);

void empty_entity_callback();
void empty_entity_operation(t_entity* entity);

// The entity's own operations through its class table.
void get_entity_attitude(t_entity* entity, t_matrix& out);
void set_entity_attitude(t_entity* entity, const t_matrix& matrix);
void set_entity_attitude_from_angles(t_entity* entity, float heading, float pitch, float roll);
void get_entity_attitude_angles(t_entity* entity, t_attitude_angles& out);
t_matrix* get_entity_attitude_pointer(t_entity* entity);

// The registration of a type's class, or null when none was given.
const t_entity_class_registration* get_entity_class_registration(t_entity_type type);

// Fatal for a null handle or one whose type is no class number.
void check_entity(const t_entity* entity);
// The source path from the layer folder on, as failure texts print it.
const char* get_source_path(const char* file);
