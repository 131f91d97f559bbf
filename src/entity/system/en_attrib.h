// Typed, numbered attributes. For each kind every entity type has a table with one accessor per
// id; a class installs its accessors for the ids that it supports, and every other id keeps a
// default that ignores writes and reads a neutral value (0, 0.0, null, the id's default text, or
// the default vector). Game thread only.
#pragma once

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

float get_entity_float(t_entity* entity, t_float_type id);
void set_entity_float(t_entity* entity, t_float_type id, float value);
int32_t get_entity_int(t_entity* entity, t_int_type id);
void set_entity_int(t_entity* entity, t_int_type id, int32_t value);
void* get_entity_ptr(t_entity* entity, t_ptr_type id);
void set_entity_ptr(t_entity* entity, t_ptr_type id, void* pointer);
const char* get_entity_string(t_entity* entity, t_string_type id);
void set_entity_string(t_entity* entity, t_string_type id, const char* text);
void get_entity_vector(t_entity* entity, t_vector_type id, t_vector4& out);
void set_entity_vector(t_entity* entity, t_vector_type id, const t_vector4& value);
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
