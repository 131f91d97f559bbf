// Where the object databases reach the modules that are joined to them later: the texture
// database (textures.dxt), the database device buffers, the device's loss and restore list and
// the current 3D view. Each is one call, so that its owner fills in one body.
#pragma once

#include "graphics/objects/object_records.h"

using t_database_focus_function = void (*)();

// Reads the folder's textures.dxt into database.textures (the texture database's loader).
void load_database_textures(t_3d_object_database& database, const char* folder);
void release_database_textures(t_3d_object_database& database);

// The vertex and index buffers of every geometry (the database vertex buffers).
void create_database_device_buffers(t_3d_object_database& database);
void release_database_device_buffers(t_3d_object_database& database);
// The effect buffers of the geometries linked to track sectors, after a device reset.
void recreate_database_effect_buffers(t_3d_object_database& database);

// Joins the pair to the device's focus-change list.
void register_database_focus_change_functions(t_database_focus_function lost,
                                              t_database_focus_function restored);

// False while no 3D view is current; else the view's detail factor.
bool get_current_view_detail_factor(float& factor);
