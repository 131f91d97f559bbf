#include "graphics/objects/object_names.h"

#include <cstring>

#include "graphics/objects/database_file_reader.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_database_load.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace {

constexpr std::size_t NAME_OFFSET_BYTES = 4;

// The order of the sections in bininfo.bin.
constexpr std::array<t_3d_name_list, NAME_LIST_COUNT> NAME_FILE_SECTIONS = {
    NAME_LIST_OBJECTS, NAME_LIST_SUB_OBJECT_GROUPS,
    NAME_LIST_CAMERAS, NAME_LIST_TEXTURE_SETS,
    NAME_LIST_GROUPS,  NAME_LIST_LIGHTS,
};

char lower_case(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void read_name_section(t_database_file_reader& reader, t_3d_name_table& table)
{
    const uint32_t count = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / NAME_OFFSET_BYTES), "name count");
    table.count = static_cast<int32_t>(count);
    table.names = allocate_database_array<const char*>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = read_file_u32(reader);
        if (offset >= reader.size ||
            std::memchr(reader.data + offset, '\0', reader.size - offset) == nullptr) {
            fail_database_file(reader, "name offset");
        }
        table.names[i] = reinterpret_cast<const char*>(reader.data + offset);
    }
}

t_3d_object_id find_in_list(t_3d_object_id database_id, t_3d_name_list list, const char* name)
{
    const t_3d_object_database& database = *get_3d_object_database(database_id);
    const t_3d_name_table& table = database.name_lists[list];
    for (int32_t i = 0; i < table.count; ++i) {
        if (names_equal_ignoring_case(table.names[i], name)) {
            return make_3d_id(database.id, i);
        }
    }
    return NO_3D_OBJECT;
}

}  // namespace

bool names_equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_case(a[i]) != lower_case(b[i])) {
            return false;
        }
    }
    return true;
}

void load_3d_object_export_info(t_3d_object_database& database, const t_memory_file& file,
                                const char* file_name)
{
    database.name_file = file.data;
    t_database_file_reader reader =
        make_database_file_reader(file.data, static_cast<std::size_t>(file.size), "3DOBJID", file_name);
    for (t_3d_name_list list : NAME_FILE_SECTIONS) {
        read_name_section(reader, database.name_lists[list]);
    }
    if (database.name_lists[NAME_LIST_LIGHTS].count == 0) {
        fatal_error("3DOBJID: Error - there are no light names in the 3d object export (%s)", file_name);
    }
}

void release_3d_object_export_info(t_3d_object_database& database)
{
    for (t_3d_name_table& table : database.name_lists) {
        if (table.names != nullptr) {
            free_memory(table.names);
        }
        table = {};
    }
    if (database.name_file != nullptr) {
        free_file_buffer(database.name_file);
        database.name_file = nullptr;
    }
}

t_3d_object_id find_3d_object_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_OBJECTS, name);
}

t_3d_object_id find_3d_sub_object_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_SUB_OBJECT_GROUPS, name);
}

t_3d_object_id find_3d_texture_set_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_TEXTURE_SETS, name);
}

t_3d_object_id find_3d_group_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_GROUPS, name);
}

t_3d_object_id find_3d_camera_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_CAMERAS, name);
}

t_3d_object_id find_3d_light_by_name(t_3d_object_id database_id, const char* name)
{
    return find_in_list(database_id, NAME_LIST_LIGHTS, name);
}

uint32_t hash_3d_texture_name(std::string_view name)
{
    uint32_t hash = static_cast<uint32_t>(name.size());
    for (char c : name) {
        hash = (hash + static_cast<uint8_t>(c)) * 2u;
    }
    return hash;
}

void link_3d_texture_name(t_3d_texture_table& textures, int32_t index)
{
    t_3d_texture_name_node& node = textures.nodes[index];
    node.hash = hash_3d_texture_name(textures.names[index]);
    node.texture_index = index;
    t_3d_texture_name_node*& head = textures.buckets[node.hash & TEXTURE_NAME_BUCKET_MASK];
    node.next = head;
    head = &node;
}

t_3d_object_id find_3d_texture_by_name(t_3d_object_id database_id, const char* name)
{
    const t_3d_object_database& database = *get_3d_object_database(database_id);
    const t_3d_texture_table& textures = database.textures;
    if (textures.buckets == nullptr) {
        return NO_3D_OBJECT;
    }
    const uint32_t hash = hash_3d_texture_name(name);
    for (const t_3d_texture_name_node* node = textures.buckets[hash & TEXTURE_NAME_BUCKET_MASK];
         node != nullptr; node = node->next) {
        if (node->hash == hash && names_equal_ignoring_case(textures.names[node->texture_index], name)) {
            return make_3d_id(database.id, node->texture_index);
        }
    }
    return NO_3D_OBJECT;
}

const char* get_3d_name(t_3d_object_id id, t_3d_name_list list)
{
    const t_3d_name_table& table = get_3d_object_database(id)->name_lists[list];
    const int32_t index = get_3d_id_index(id);
    return index < table.count ? table.names[index] : nullptr;
}

const char* get_3d_object_name(t_3d_object_id id)
{
    return get_3d_name(id, NAME_LIST_OBJECTS);
}

t_screen* get_3d_texture(t_3d_object_id texture_id)
{
    if (texture_id == NO_3D_OBJECT) {
        return nullptr;
    }
    const t_3d_texture_table& textures = get_3d_object_database(texture_id)->textures;
    const int32_t index = get_3d_id_index(texture_id);
    return index < textures.count ? textures.handles[index] : nullptr;
}
