// Typed, numbered attributes. For each kind every entity type has a table with one accessor per
// id; a class installs its accessors for the ids that it supports, and every other id keeps a
// default that ignores writes and reads a neutral value (0, 0.0, null, the id's default text, or
// the default vector). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

using t_float_setter = void (*)(t_entity* entity, t_float_type id, float value);
using t_float_getter = float (*)(t_entity* entity, t_float_type id);
using t_int_setter = void (*)(t_entity* entity, t_int_type id, int32_t value);
using t_int_getter = int32_t (*)(t_entity* entity, t_int_type id);
// The pointee's type is fixed per id by the classes that store it.
using t_ptr_setter = void (*)(t_entity* entity, t_ptr_type id, void* pointer);
using t_ptr_getter = void* (*)(t_entity* entity, t_ptr_type id);
using t_string_setter = void (*)(t_entity* entity, t_string_type id, const char* text);
using t_string_getter = const char* (*)(t_entity* entity, t_string_type id);
using t_vector_setter = void (*)(t_entity* entity, t_vector_type id, const t_vector4& value);
using t_vector_getter = void (*)(t_entity* entity, t_vector_type id, t_vector4& out);
// The four floats stored in the record, or null.
using t_vector_pointer_getter = t_vector4* (*)(t_entity* entity, t_vector_type id);

// What a class installs for one id. A null member keeps the accessor already there, so a derived
// class may replace some of its base's and keep the rest. The creation-time setters serve only
// the attribute list of create_entity.
struct t_float_accessors {
    t_float_setter set;
    t_float_getter get;
    t_float_setter create_set;
};
struct t_int_accessors {
    t_int_setter create_set;
    t_int_setter set;
    t_int_getter get;
};
struct t_ptr_accessors {
    t_ptr_getter get;
    t_ptr_setter set;  // also serves creation
};
struct t_string_accessors {
    t_string_setter create_set;
    t_string_getter get;
    t_string_setter set;
};
struct t_vector_accessors {
    t_vector_pointer_getter get_pointer;
    t_vector_setter set;
    t_vector_getter get;
    t_vector_setter create_set;
};

void install_float_accessors(t_entity_type type, t_float_type id, const t_float_accessors& accessors);
void install_int_accessors(t_entity_type type, t_int_type id, const t_int_accessors& accessors);
void install_ptr_accessors(t_entity_type type, t_ptr_type id, const t_ptr_accessors& accessors);
void install_string_accessors(t_entity_type type, t_string_type id, const t_string_accessors& accessors);
void install_vector_accessors(t_entity_type type, t_vector_type id, const t_vector_accessors& accessors);

// Puts the defaults in every table of every type.
void install_default_entity_accessors();

// A float or int attribute that is a plain field of the class's record, read or written as it
// stands with no other effect, may name the field's place in the record (bytes from its start):
// get and set then reach the field without calling the accessor, which matters for the few
// attributes read many times in every frame. Installing an accessor for the id afterwards drops
// the shortcut of each accessor that it replaces. The creation-time setters always call.
enum t_field_access : uint8_t {
    FIELD_ACCESS_GET = 1,
    FIELD_ACCESS_SET = 2,
    FIELD_ACCESS_GET_AND_SET = 3,
};
void install_float_field(t_entity_type type, t_float_type id, std::ptrdiff_t offset, t_field_access access);
void install_int_field(t_entity_type type, t_int_type id, std::ptrdiff_t offset, t_field_access access);
// The same for a vector kept as four floats; get copies all four.
void install_vector_field(t_entity_type type, t_vector_type id, std::ptrdiff_t offset, t_field_access access);

// A pointer attribute that the class reads from its record without other effect may name how:
// a pointer stored in a field, the address of a field, or the element of a fixed table of
// records chosen by an int field of the record (an index outside the table's count is left to
// the accessor, which reports it). Installing a getter for the id afterwards drops it.
enum t_ptr_field_kind : int32_t {
    PTR_FIELD_NONE,
    PTR_FIELD_STORED,
    PTR_FIELD_ADDRESS,
    PTR_FIELD_TABLE_ELEMENT,
};
struct t_ptr_field {
    t_ptr_field_kind kind;
    int32_t place;   // bytes from the record's start: of the pointer, the field or the index
    int32_t count;   // of the table's records
    int32_t stride;  // bytes from one record of the table to the next
    char* table;     // the table's first record
};
void install_ptr_field(t_entity_type type, t_ptr_type id, const t_ptr_field& field);

// The place of a field in a record, from the address that an accessor's mapping gives for it.
inline std::ptrdiff_t record_field_offset(const void* record, const void* field)
{
    return static_cast<const char*>(field) - static_cast<const char*>(record);
}

// The accessor calls behind the float, int and vector getters and setters below.
float call_entity_float_getter(t_entity* entity, t_float_type id);
void call_entity_float_setter(t_entity* entity, t_float_type id, float value);
int32_t call_entity_int_getter(t_entity* entity, t_int_type id);
void call_entity_int_setter(t_entity* entity, t_int_type id, int32_t value);
void call_entity_vector_getter(t_entity* entity, t_vector_type id, t_vector4& out);
void call_entity_vector_setter(t_entity* entity, t_vector_type id, const t_vector4& value);
void* call_entity_ptr_getter(t_entity* entity, t_ptr_type id);

// The field places that install_float_field and install_int_field have named, each stored plus
// 1: 0, as before any class registers, has the accessor called. The getters and setters read
// them in line, which is why they are seen here; only en_attrib writes them.
struct t_entity_field_places {
    int32_t float_get[NUM_ENTITY_TYPES][NUM_FLOAT_TYPES];
    int32_t float_set[NUM_ENTITY_TYPES][NUM_FLOAT_TYPES];
    int32_t int_get[NUM_ENTITY_TYPES][NUM_INT_TYPES];
    int32_t int_set[NUM_ENTITY_TYPES][NUM_INT_TYPES];
    int32_t vector_get[NUM_ENTITY_TYPES][NUM_VECTOR_TYPES];
    int32_t vector_set[NUM_ENTITY_TYPES][NUM_VECTOR_TYPES];
    t_ptr_field ptr_get[NUM_ENTITY_TYPES][NUM_PTR_TYPES];
};
extern t_entity_field_places entity_field_places;

// The place of the plain field of (entity, id) in a table above, or -1; an entity or id out of
// range is left to the accessor call, which reports it.
template <std::size_t id_count>
inline int32_t entity_field_place(const int32_t (&table)[NUM_ENTITY_TYPES][id_count], const t_entity* entity,
                                  int32_t id)
{
    if (entity == nullptr || static_cast<uint32_t>(entity->type) >= NUM_ENTITY_TYPES ||
        static_cast<uint32_t>(id) >= id_count) [[unlikely]] {
        return -1;
    }
    return table[entity->type][id] - 1;
}

template <typename T> T& entity_record_field(t_entity* entity, int32_t place)
{
    return *reinterpret_cast<T*>(static_cast<char*>(entity->data) + place);
}

inline float get_entity_float(t_entity* entity, t_float_type id)
{
    const int32_t place = entity_field_place(entity_field_places.float_get, entity, id);
    return place >= 0 ? entity_record_field<float>(entity, place) : call_entity_float_getter(entity, id);
}

inline void set_entity_float(t_entity* entity, t_float_type id, float value)
{
    if (const int32_t place = entity_field_place(entity_field_places.float_set, entity, id); place >= 0) {
        entity_record_field<float>(entity, place) = value;
    } else {
        call_entity_float_setter(entity, id, value);
    }
}

inline int32_t get_entity_int(t_entity* entity, t_int_type id)
{
    const int32_t place = entity_field_place(entity_field_places.int_get, entity, id);
    return place >= 0 ? entity_record_field<int32_t>(entity, place) : call_entity_int_getter(entity, id);
}

inline void set_entity_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (const int32_t place = entity_field_place(entity_field_places.int_set, entity, id); place >= 0) {
        entity_record_field<int32_t>(entity, place) = value;
    } else {
        call_entity_int_setter(entity, id, value);
    }
}

inline void get_entity_vector(t_entity* entity, t_vector_type id, t_vector4& out)
{
    if (const int32_t place = entity_field_place(entity_field_places.vector_get, entity, id); place >= 0) {
        out = entity_record_field<t_vector4>(entity, place);
    } else {
        call_entity_vector_getter(entity, id, out);
    }
}

inline void set_entity_vector(t_entity* entity, t_vector_type id, const t_vector4& value)
{
    if (const int32_t place = entity_field_place(entity_field_places.vector_set, entity, id); place >= 0) {
        entity_record_field<t_vector4>(entity, place) = value;
    } else {
        call_entity_vector_setter(entity, id, value);
    }
}

inline void* get_entity_ptr(t_entity* entity, t_ptr_type id)
{
    if (entity != nullptr && static_cast<uint32_t>(entity->type) < NUM_ENTITY_TYPES &&
        static_cast<uint32_t>(id) < NUM_PTR_TYPES) [[likely]] {
        const t_ptr_field& field = entity_field_places.ptr_get[entity->type][id];
        switch (field.kind) {
        case PTR_FIELD_STORED:
            return entity_record_field<void*>(entity, field.place);
        case PTR_FIELD_ADDRESS:
            return &entity_record_field<char>(entity, field.place);
        case PTR_FIELD_TABLE_ELEMENT:
            if (const int32_t index = entity_record_field<int32_t>(entity, field.place);
                index >= 0 && index < field.count) {
                return field.table + static_cast<std::ptrdiff_t>(index) * field.stride;
            }
            break;
        case PTR_FIELD_NONE:
            break;
        }
    }
    return call_entity_ptr_getter(entity, id);
}
void set_entity_ptr(t_entity* entity, t_ptr_type id, void* pointer);
const char* get_entity_string(t_entity* entity, t_string_type id);
void set_entity_string(t_entity* entity, t_string_type id, const char* text);
t_vector4* get_entity_vector_pointer(t_entity* entity, t_vector_type id);

// The creation-time tables, for apply_entity_attributes.
void create_set_entity_float(t_entity* entity, t_float_type id, float value);
void create_set_entity_int(t_entity* entity, t_int_type id, int32_t value);
void create_set_entity_string(t_entity* entity, t_string_type id, const char* text);
void create_set_entity_vector(t_entity* entity, t_vector_type id, const t_vector4& value);

// A class's accessor reached with an id that it does not handle calls the failure of its kind,
// which names the class, the index, the id and the accessor's place in the source.
[[noreturn]] void invalid_float_type(const t_entity* entity, int32_t id, const char* file = __builtin_FILE(),
                                     int32_t line = __builtin_LINE());
[[noreturn]] void invalid_int_type(const t_entity* entity, int32_t id, const char* file = __builtin_FILE(),
                                   int32_t line = __builtin_LINE());
[[noreturn]] void invalid_ptr_type(const t_entity* entity, int32_t id, const char* file = __builtin_FILE(),
                                   int32_t line = __builtin_LINE());
[[noreturn]] void invalid_string_type(const t_entity* entity, int32_t id, const char* file = __builtin_FILE(),
                                      int32_t line = __builtin_LINE());
[[noreturn]] void invalid_vector_type(const t_entity* entity, int32_t id, const char* file = __builtin_FILE(),
                                      int32_t line = __builtin_LINE());
