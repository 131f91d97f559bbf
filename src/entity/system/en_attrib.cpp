#include "entity/system/en_attrib.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "entity/system/en_funcs.h"
#include "platform/log.h"

namespace {

template <typename T, std::size_t id_count>
using t_accessor_table = std::array<std::array<T, id_count>, NUM_ENTITY_TYPES>;

constexpr int32_t NO_FIELD = 0;  // a stored place is the offset plus 1

struct t_attribute_tables {
    t_accessor_table<t_float_accessors, NUM_FLOAT_TYPES> floats;
    t_accessor_table<t_int_accessors, NUM_INT_TYPES> ints;
    t_accessor_table<t_ptr_accessors, NUM_PTR_TYPES> ptrs;
    t_accessor_table<t_string_accessors, NUM_STRING_TYPES> strings;
    t_accessor_table<t_vector_accessors, NUM_VECTOR_TYPES> vectors;
};

t_attribute_tables attribute_tables;

void default_set_float(t_entity*, t_float_type, float) {}
float default_get_float(t_entity*, t_float_type)
{
    return 0.0f;
}
void default_set_int(t_entity*, t_int_type, int32_t) {}
int32_t default_get_int(t_entity*, t_int_type)
{
    return 0;
}
void default_set_ptr(t_entity*, t_ptr_type, void*) {}
void* default_get_ptr(t_entity*, t_ptr_type)
{
    return nullptr;
}
void default_set_string(t_entity*, t_string_type, const char*) {}
const char* default_get_string(t_entity*, t_string_type id)
{
    return get_string_type_default_text(id);
}
void default_set_vector(t_entity*, t_vector_type, const t_vector4&) {}
t_vector4* default_get_vector_pointer(t_entity*, t_vector_type)
{
    return nullptr;
}
// Velocity and the axes read as forward; w is left as the caller had it.
void default_get_vector(t_entity*, t_vector_type id, t_vector4& out)
{
    bool forward =
        id == VECTOR_TYPE_VELOCITY || id == VECTOR_TYPE_XV || id == VECTOR_TYPE_YV || id == VECTOR_TYPE_ZV;
    out.x = 0.0f;
    out.y = 0.0f;
    out.z = forward ? 1.0f : 0.0f;
}

constexpr t_float_accessors default_float_accessors = {default_set_float, default_get_float,
                                                       default_set_float};
constexpr t_int_accessors default_int_accessors = {default_set_int, default_set_int, default_get_int};
constexpr t_ptr_accessors default_ptr_accessors = {default_get_ptr, default_set_ptr};
constexpr t_string_accessors default_string_accessors = {default_set_string, default_get_string,
                                                         default_set_string};
constexpr t_vector_accessors default_vector_accessors = {default_get_vector_pointer, default_set_vector,
                                                         default_get_vector, default_set_vector};

template <typename T> void keep_or_replace(T& slot, T replacement)
{
    if (replacement != nullptr) {
        slot = replacement;
    }
}

[[noreturn]] void invalid_id_kind(const char* kind_name)
{
    fatal_error("Overloaded entity function invoked with invalid %s type", kind_name);
}

// The accessors of (entity's type, id); a null entity or an id outside the kind is fatal. Every
// attribute read and write passes here, so the checks are made in line and only a failure calls
// out.
template <typename T, std::size_t id_count>
inline const T& find_accessors(const t_accessor_table<T, id_count>& table, const t_entity* entity, int32_t id,
                               const char* kind_name)
{
    if (entity == nullptr || entity->type < 0 || entity->type >= NUM_ENTITY_TYPES) [[unlikely]] {
        check_entity(entity);
    }
    if (id < 0 || static_cast<std::size_t>(id) >= id_count) [[unlikely]] {
        invalid_id_kind(kind_name);
    }
    return table[static_cast<std::size_t>(entity->type)][static_cast<std::size_t>(id)];
}

template <typename T, std::size_t id_count>
T& slot_to_install(t_accessor_table<T, id_count>& table, t_entity_type type, int32_t id,
                   const char* kind_name)
{
    if (type < 0 || type >= NUM_ENTITY_TYPES || id < 0 || static_cast<std::size_t>(id) >= id_count) {
        fatal_error("EN_ATTRIB: no %s accessor slot for entity type %d, id %d", kind_name, type, id);
    }
    return table[static_cast<std::size_t>(type)][static_cast<std::size_t>(id)];
}

// The get and set places of one (type, id).
struct t_field_slots {
    int32_t& get;
    int32_t& set;
};

t_field_slots float_field_slots(t_entity_type type, int32_t id)
{
    return {entity_field_places.float_get[type][id], entity_field_places.float_set[type][id]};
}

t_field_slots int_field_slots(t_entity_type type, int32_t id)
{
    return {entity_field_places.int_get[type][id], entity_field_places.int_set[type][id]};
}

t_field_slots vector_field_slots(t_entity_type type, int32_t id)
{
    return {entity_field_places.vector_get[type][id], entity_field_places.vector_set[type][id]};
}

void install_field(t_field_slots slots, std::ptrdiff_t offset, t_field_access access, const char* kind_name)
{
    if (offset < 0 || offset >= INT32_MAX) {
        fatal_error("EN_ATTRIB: %s field at %td", kind_name, offset);
    }
    if ((access & FIELD_ACCESS_GET) != 0) {
        slots.get = static_cast<int32_t>(offset) + 1;
    }
    if ((access & FIELD_ACCESS_SET) != 0) {
        slots.set = static_cast<int32_t>(offset) + 1;
    }
}

// A replaced getter or setter takes its field shortcut with it.
template <typename T> void drop_replaced_fields(t_field_slots slots, const T& accessors)
{
    if (accessors.get != nullptr) {
        slots.get = NO_FIELD;
    }
    if (accessors.set != nullptr) {
        slots.set = NO_FIELD;
    }
}

[[noreturn]] void invalid_type(const char* kind_name, const t_entity* entity, const char* id_name,
                               const char* file, int32_t line)
{
    fatal_error("Invalid %s type (entity type = %s, index = %d, %s type = %s, file = %s, line = %d)",
                kind_name, get_entity_type_name(entity != nullptr ? entity->type : ENTITY_TYPE_UNKNOWN),
                get_entity_index(entity), kind_name, id_name, get_source_path(file), line);
}

}  // namespace

t_entity_field_places entity_field_places;

void install_default_entity_accessors()
{
    for (auto& row : attribute_tables.floats) {
        row.fill(default_float_accessors);
    }
    for (auto& row : attribute_tables.ints) {
        row.fill(default_int_accessors);
    }
    for (auto& row : attribute_tables.ptrs) {
        row.fill(default_ptr_accessors);
    }
    for (auto& row : attribute_tables.strings) {
        row.fill(default_string_accessors);
    }
    for (auto& row : attribute_tables.vectors) {
        row.fill(default_vector_accessors);
    }
    entity_field_places = {};
}

void install_float_field(t_entity_type type, t_float_type id, std::ptrdiff_t offset, t_field_access access)
{
    slot_to_install(attribute_tables.floats, type, id, "float");
    install_field(float_field_slots(type, id), offset, access, "float");
}

void install_int_field(t_entity_type type, t_int_type id, std::ptrdiff_t offset, t_field_access access)
{
    slot_to_install(attribute_tables.ints, type, id, "int");
    install_field(int_field_slots(type, id), offset, access, "int");
}

void install_vector_field(t_entity_type type, t_vector_type id, std::ptrdiff_t offset, t_field_access access)
{
    slot_to_install(attribute_tables.vectors, type, id, "vector");
    install_field(vector_field_slots(type, id), offset, access, "vector");
}

void install_ptr_field(t_entity_type type, t_ptr_type id, const t_ptr_field& field)
{
    slot_to_install(attribute_tables.ptrs, type, id, "ptr");
    if (field.place < 0 ||
        (field.kind == PTR_FIELD_TABLE_ELEMENT && (field.table == nullptr || field.stride <= 0))) {
        fatal_error("EN_ATTRIB: ptr field of entity type %d, id %d", type, id);
    }
    entity_field_places.ptr_get[type][id] = field;
}

void install_float_accessors(t_entity_type type, t_float_type id, const t_float_accessors& accessors)
{
    t_float_accessors& slot = slot_to_install(attribute_tables.floats, type, id, "float");
    drop_replaced_fields(float_field_slots(type, id), accessors);
    keep_or_replace(slot.set, accessors.set);
    keep_or_replace(slot.get, accessors.get);
    keep_or_replace(slot.create_set, accessors.create_set);
}

void install_int_accessors(t_entity_type type, t_int_type id, const t_int_accessors& accessors)
{
    t_int_accessors& slot = slot_to_install(attribute_tables.ints, type, id, "int");
    drop_replaced_fields(int_field_slots(type, id), accessors);
    keep_or_replace(slot.create_set, accessors.create_set);
    keep_or_replace(slot.set, accessors.set);
    keep_or_replace(slot.get, accessors.get);
}

void install_ptr_accessors(t_entity_type type, t_ptr_type id, const t_ptr_accessors& accessors)
{
    t_ptr_accessors& slot = slot_to_install(attribute_tables.ptrs, type, id, "ptr");
    if (accessors.get != nullptr) {
        entity_field_places.ptr_get[type][id] = {};  // a replaced getter takes its shortcut with it
    }
    keep_or_replace(slot.get, accessors.get);
    keep_or_replace(slot.set, accessors.set);
}

void install_string_accessors(t_entity_type type, t_string_type id, const t_string_accessors& accessors)
{
    t_string_accessors& slot = slot_to_install(attribute_tables.strings, type, id, "string");
    keep_or_replace(slot.create_set, accessors.create_set);
    keep_or_replace(slot.get, accessors.get);
    keep_or_replace(slot.set, accessors.set);
}

void install_vector_accessors(t_entity_type type, t_vector_type id, const t_vector_accessors& accessors)
{
    t_vector_accessors& slot = slot_to_install(attribute_tables.vectors, type, id, "vector");
    drop_replaced_fields(vector_field_slots(type, id), accessors);
    keep_or_replace(slot.get_pointer, accessors.get_pointer);
    keep_or_replace(slot.set, accessors.set);
    keep_or_replace(slot.get, accessors.get);
    keep_or_replace(slot.create_set, accessors.create_set);
}

float call_entity_float_getter(t_entity* entity, t_float_type id)
{
    return find_accessors(attribute_tables.floats, entity, id, "float").get(entity, id);
}

void call_entity_float_setter(t_entity* entity, t_float_type id, float value)
{
    find_accessors(attribute_tables.floats, entity, id, "float").set(entity, id, value);
}

void create_set_entity_float(t_entity* entity, t_float_type id, float value)
{
    find_accessors(attribute_tables.floats, entity, id, "float").create_set(entity, id, value);
}

int32_t call_entity_int_getter(t_entity* entity, t_int_type id)
{
    return find_accessors(attribute_tables.ints, entity, id, "int").get(entity, id);
}

void call_entity_int_setter(t_entity* entity, t_int_type id, int32_t value)
{
    find_accessors(attribute_tables.ints, entity, id, "int").set(entity, id, value);
}

void create_set_entity_int(t_entity* entity, t_int_type id, int32_t value)
{
    find_accessors(attribute_tables.ints, entity, id, "int").create_set(entity, id, value);
}

void* call_entity_ptr_getter(t_entity* entity, t_ptr_type id)
{
    return find_accessors(attribute_tables.ptrs, entity, id, "ptr").get(entity, id);
}

void set_entity_ptr(t_entity* entity, t_ptr_type id, void* pointer)
{
    find_accessors(attribute_tables.ptrs, entity, id, "ptr").set(entity, id, pointer);
}

const char* get_entity_string(t_entity* entity, t_string_type id)
{
    return find_accessors(attribute_tables.strings, entity, id, "string").get(entity, id);
}

void set_entity_string(t_entity* entity, t_string_type id, const char* text)
{
    find_accessors(attribute_tables.strings, entity, id, "string").set(entity, id, text);
}

void create_set_entity_string(t_entity* entity, t_string_type id, const char* text)
{
    find_accessors(attribute_tables.strings, entity, id, "string").create_set(entity, id, text);
}

void call_entity_vector_getter(t_entity* entity, t_vector_type id, t_vector4& out)
{
    find_accessors(attribute_tables.vectors, entity, id, "vector").get(entity, id, out);
}

void call_entity_vector_setter(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    find_accessors(attribute_tables.vectors, entity, id, "vector").set(entity, id, value);
}

void create_set_entity_vector(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    find_accessors(attribute_tables.vectors, entity, id, "vector").create_set(entity, id, value);
}

t_vector4* get_entity_vector_pointer(t_entity* entity, t_vector_type id)
{
    return find_accessors(attribute_tables.vectors, entity, id, "vector").get_pointer(entity, id);
}

void invalid_float_type(const t_entity* entity, int32_t id, const char* file, int32_t line)
{
    invalid_type("float", entity, get_float_type_name(id), file, line);
}

void invalid_int_type(const t_entity* entity, int32_t id, const char* file, int32_t line)
{
    invalid_type("int", entity, get_int_type_name(id), file, line);
}

void invalid_ptr_type(const t_entity* entity, int32_t id, const char* file, int32_t line)
{
    invalid_type("ptr", entity, get_ptr_type_name(id), file, line);
}

void invalid_string_type(const t_entity* entity, int32_t id, const char* file, int32_t line)
{
    invalid_type("string", entity, get_string_type_name(id), file, line);
}

void invalid_vector_type(const t_entity* entity, int32_t id, const char* file, int32_t line)
{
    invalid_type("vector", entity, get_vector_type_name(id), file, line);
}
