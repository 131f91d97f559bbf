// What every database reader shares: the tag loop's tag read, bounded names and list values, and
// the data errors that refuse a file instead of writing outside a table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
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

// Reads and drops a quoted name.
void skip_data_name(t_memory_file* file);

// A newly allocated copy (free it with free_memory); the 16-bit form is widened.
char* copy_to_new_string(const char* text);
char16_t* copy_to_new_wide_string(const char* text);
char16_t* copy_wide_to_new_string(const char16_t* text);
void free_owned_string(char*& text);
void free_owned_wide_string(char16_t*& text);
// Reads a quoted string into a new copy, freeing the one the field held; the 16-bit form widens.
void read_owned_text(t_memory_file* file, char*& field);
void read_owned_wide(t_memory_file* file, char16_t*& field);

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

// Reads a file of typed records to its end. A type tag selects the record of that type and stamps
// its type; a name tag is read and dropped; every other tag goes to read_field(file, tag, record),
// where record is null until the first type tag.
template <typename Record, std::size_t Count, typename ReadField>
void read_typed_records(t_memory_file* file, std::array<Record, Count>& records, const t_name_list& types,
                        const char* database, const char* type_name, ReadField read_field)
{
    Record* record = nullptr;
    for (;;) {
        const int32_t tag = read_data_tag(file);
        if (tag == FILE_TAG_END) {
            return;
        }
        if (tag == FILE_TAG_TYPE) {
            const int32_t type = read_list_index(file, types, database, type_name);
            record = &records[static_cast<std::size_t>(type)];
            record->type = static_cast<uint8_t>(type);
        } else if (tag == TAG_NAME) {
            skip_data_name(file);
        } else {
            read_field(file, tag, record);
        }
    }
}
