// Until their owners join them, these calls find nothing to do: no texture database reads
// textures.dxt (every texture handle stays null and the texture table empty), no device buffers
// are made, there is no device to lose and no 3D view is ever current.
#include "graphics/object_database_links.h"

void load_database_textures(t_3d_object_database& database, const char* folder)
{
    (void)database;
    (void)folder;
}

void release_database_textures(t_3d_object_database& database)
{
    database.textures = {};
}

void create_database_device_buffers(t_3d_object_database& database)
{
    (void)database;
}

void release_database_device_buffers(t_3d_object_database& database)
{
    (void)database;
}

void recreate_database_effect_buffers(t_3d_object_database& database)
{
    (void)database;
}

void register_database_focus_change_functions(t_database_focus_function lost,
                                              t_database_focus_function restored)
{
    (void)lost;
    (void)restored;
}

bool get_current_view_detail_factor(float& factor)
{
    factor = 1.0f;
    return false;
}
