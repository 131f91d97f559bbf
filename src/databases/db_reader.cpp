#include "databases/db_reader.h"

#include <cstring>

#include "databases/db_tags.h"
#include "platform/files/file_tag.h"
#include "platform/log.h"

int32_t read_data_tag(t_memory_file* file)
{
    return file_tag_get_next_tag(file, file_tag_names.data(), FILE_TAG_MATCHED_COUNT);
}

int32_t read_list_index(t_memory_file* file, const t_name_list& list, const char* database,
                        const char* list_name)
{
    const int32_t index = file_tag_get_next_enum(file, list.names, list.count);
    if (index < 0 || index >= list.count) {
        fatal_error("%s: value outside the %s list", database, list_name);
    }
    return index;
}

void read_data_string(t_memory_file* file, char* destination, int32_t capacity)
{
    file_tag_get_next_string(file, destination, capacity);
    destination[capacity - 1] = '\0';
}

void read_data_wide_string(t_memory_file* file, char16_t* destination, int32_t capacity)
{
    char text[DATA_NAME_LENGTH + 1];
    read_data_string(file, text, static_cast<int32_t>(sizeof(text)));
    widen_text(destination, text, capacity);
}

void skip_data_name(t_memory_file* file)
{
    char name[DATA_NAME_LENGTH + 1];
    read_data_string(file, name, static_cast<int32_t>(sizeof(name)));
}

char* copy_to_new_string(const char* text)
{
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(allocate_memory(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

char16_t* copy_to_new_wide_string(const char* text)
{
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char16_t*>(allocate_memory((length + 1) * sizeof(char16_t)));
    widen_text(copy, text, static_cast<int32_t>(length + 1));
    return copy;
}

char16_t* copy_wide_to_new_string(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length] != u'\0') {
        ++length;
    }
    auto* copy = static_cast<char16_t*>(allocate_memory((length + 1) * sizeof(char16_t)));
    std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    return copy;
}

void read_owned_wide(t_memory_file* file, char16_t*& field)
{
    char text[DATA_NAME_LENGTH + 1];
    read_data_string(file, text, static_cast<int32_t>(sizeof(text)));
    free_owned_wide_string(field);
    field = copy_to_new_wide_string(text);
}

void read_owned_text(t_memory_file* file, char*& field)
{
    char text[DATA_NAME_LENGTH + 1];
    read_data_string(file, text, static_cast<int32_t>(sizeof(text)));
    free_owned_string(field);
    field = copy_to_new_string(text);
}

void free_owned_string(char*& text)
{
    if (text != nullptr) {
        free_memory(text);
        text = nullptr;
    }
}

void free_owned_wide_string(char16_t*& text)
{
    if (text != nullptr) {
        free_memory(text);
        text = nullptr;
    }
}

void copy_wide_text(char16_t* destination, const char16_t* source, int32_t capacity)
{
    int32_t i = 0;
    if (source != nullptr) {
        for (; i < capacity - 1 && source[i] != u'\0'; ++i) {
            destination[i] = source[i];
        }
    }
    destination[i] = u'\0';
}

void widen_text(char16_t* destination, const char* source, int32_t capacity)
{
    int32_t i = 0;
    for (; i < capacity - 1 && source[i] != '\0'; ++i) {
        destination[i] = static_cast<char16_t>(static_cast<unsigned char>(source[i]));
    }
    destination[i] = u'\0';
}

bool wide_text_equals(const char16_t* a, const char16_t* b)
{
    if (a == nullptr || b == nullptr) {
        return false;
    }
    std::size_t i = 0;
    for (; a[i] != u'\0' && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

int32_t check_data_index(int32_t index, int32_t count, const char* database)
{
    if (index < 0 || index >= count) {
        fatal_error("%s: data file index %d out of range", database, index);
    }
    return index;
}

void check_record_selected(const void* record, int32_t tag, const char* database)
{
    if (record == nullptr) {
        fatal_error("%s: data file tag %d before any record", database, tag);
    }
}
