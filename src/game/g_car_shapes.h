// The car databases' shapes for the car records: each car's SHAPE name is found in the loaded car
// 3D database, with the extent of its collision geometry. Whoever loads the car database hands it
// over here before the game databases load.
#pragma once

#include "graphics/objects/object_id.h"

// Registers the lookup over the database (NO_3D_OBJECT removes it).
void set_car_shape_database(t_3d_object_id database);
t_3d_object_id get_car_shape_database();
