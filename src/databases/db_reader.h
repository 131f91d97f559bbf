// What every database reader shares: the tag loop's tag read, bounded names and list values, and
// the data errors that refuse a file instead of writing outside a table.
#pragma once

#include <cstdint>

#include "platform/memory.h"

// A list of value names for the tagged-text reader: count names and then the list's own counting
// name, which the reader needs as its last entry.
struct t_name_list {
    const char* const* names;
    int32_t count;
};

// Quoted names in the database files hold at most this many characters.
inline constexpr int32_t DATA_NAME_LENGTH = 64;

// The next tag against the game's tag table.
int32_t read_data_tag(t_memory_file* file);

// The index of the next word in the list. The counting name or an empty word is not a value:
// fatal "<database>: value outside the %s list".
int32_t read_list_index(t_memory_file* file, const t_name_list& list, const char* database,
                        const char* list_name);

// A quoted string of at most capacity - 1 characters, always terminated.
void read_data_string(t_memory_file* file, char* destination, int32_t capacity);
// The same, widened into 16-bit characters.
void read_data_wide_string(t_memory_file* file, char16_t* destination, int32_t capacity);

// A newly allocated copy (free it with free_memory); the 16-bit form is widened.
char* copy_to_new_string(const char* text);
char16_t* copy_to_new_wide_string(const char* text);
char16_t* copy_wide_to_new_string(const char16_t* text);
void free_owned_string(char*& text);
void free_owned_wide_string(char16_t*& text);

// Copies at most capacity - 1 units and terminates.
void copy_wide_text(char16_t* destination, const char16_t* source, int32_t capacity);
void widen_text(char16_t* destination, const char* source, int32_t capacity);
bool wide_text_equals(const char16_t* a, const char16_t* b);

// Fatal "<database>: data file index %d out of range" unless 0 <= index < count.
int32_t check_data_index(int32_t index, int32_t count, const char* database);
// Fatal "<database>: data file tag %d before any record" when no record is selected.
void check_record_selected(const void* record, int32_t tag, const char* database);

// The current record of a tag loop, refused while none is selected.
template <typename T> T& selected_record(T* record, int32_t tag, const char* database)
{
    check_record_selected(record, tag, database);
    return *record;
}
