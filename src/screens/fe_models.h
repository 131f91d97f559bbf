// The front end's 3D object database ("3ddata\\ui"): the models the UI draws in 3D, such as the
// rev dial's needle of the race's HUD. Loaded once with the UI and kept until the game ends.
#pragma once

#include "graphics/objects/object_id.h"

void load_ui_3d_database();
// Every instance made from the database must have been destroyed.
void free_ui_3d_database();
// NO_3D_OBJECT while none is loaded.
t_3d_object_id get_ui_3d_database();
