// The object databases joined to the texture database, the database buffers and the device.
#include "graphics/objects/object_database_links.h"

#include "graphics/device/device.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/texture_database.h"

void load_database_textures(t_3d_object_database& database, const char* folder)
{
    load_texture_database(database, folder);
}

void release_database_textures(t_3d_object_database& database)
{
    free_texture_database(database);
}

void create_database_device_buffers(t_3d_object_database& database)
{
    create_3d_object_device_buffers(database);
}

void release_database_device_buffers(t_3d_object_database& database)
{
    release_3d_object_device_buffers(database);
}

void recreate_database_effect_buffers(t_3d_object_database& database)
{
    rebake_3d_objects(database);
}

void register_database_focus_change_functions(t_database_focus_function lost,
                                              t_database_focus_function restored)
{
    register_focus_change_function(lost, restored);
}

bool get_current_view_detail_factor(float& factor)
{
    const t_3d_view* view = get_current_3d_view();
    if (view == nullptr) {
        factor = 1.0f;
        return false;
    }
    factor = view->detail_factor;
    return true;
}
