// The name lists of a 3D object database (bininfo.bin) and the lookups by name. Names compare
// without regard to case and the first match wins; an absent name gives NO_3D_OBJECT.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"
#include "platform/memory.h"

struct t_screen;

// Takes over the file's buffer (freed by release_3d_object_export_info). file_name is for
// messages.
void load_3d_object_export_info(t_3d_object_database& database, const t_memory_file& file,
                                const char* file_name);
void release_3d_object_export_info(t_3d_object_database& database);

// Any id of the database, and the name; the result is the database id | the name's index.
t_3d_object_id find_3d_object_by_name(t_3d_object_id database_id, const char* name);
t_3d_object_id find_3d_sub_object_by_name(t_3d_object_id database_id, const char* name);
t_3d_object_id find_3d_texture_set_by_name(t_3d_object_id database_id, const char* name);
t_3d_object_id find_3d_group_by_name(t_3d_object_id database_id, const char* name);
t_3d_object_id find_3d_camera_by_name(t_3d_object_id database_id, const char* name);
t_3d_object_id find_3d_light_by_name(t_3d_object_id database_id, const char* name);
// Through the name hash: stored names are upper-cased and the query is hashed as spelled, so a
// query must be in capitals to be found.
t_3d_object_id find_3d_texture_by_name(t_3d_object_id database_id, const char* name);

// Null when the index is beyond the list.
const char* get_3d_name(t_3d_object_id id, t_3d_name_list list);
const char* get_3d_object_name(t_3d_object_id id);
// Null for NO_3D_OBJECT and for an index beyond the texture table.
t_screen* get_3d_texture(t_3d_object_id texture_id);

// The texture name hash: h := length; h := (h + byte) * 2 for each byte, in 32-bit arithmetic.
uint32_t hash_3d_texture_name(std::string_view name);
inline constexpr uint32_t TEXTURE_NAME_BUCKET_MASK = TEXTURE_NAME_BUCKET_COUNT - 1;
// For the texture database's loader: hashes names[index] and pushes its node at the head of its
// bucket, so that later entries are found first. The table's buckets and nodes must exist.
void link_3d_texture_name(t_3d_texture_table& textures, int32_t index);

bool names_equal_ignoring_case(std::string_view a, std::string_view b);
