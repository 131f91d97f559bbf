#include "game/g_car_shapes.h"

#include "databases/db_car.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_records.h"
#include "graphics/objects/sub_objects.h"

namespace {

t_3d_object_id car_shape_database = NO_3D_OBJECT;

t_car_shape find_car_shape(const char* name)
{
    t_car_shape shape{};
    const t_3d_object_id object = find_3d_object_by_name(car_shape_database, name);
    if (object == NO_3D_OBJECT) {
        return shape;
    }
    shape.found = true;
    shape.object_id = object;
    if (const t_3d_bounding_box* box = get_3d_object_collision_geometry(object)) {
        shape.has_geometry = true;
        shape.extent[0] = box->max_x - box->min_x;
        shape.extent[1] = box->max_y - box->min_y;
        shape.extent[2] = box->max_z - box->min_z;
    }
    return shape;
}

}  // namespace

void set_car_shape_database(t_3d_object_id database)
{
    car_shape_database = database;
    set_car_shape_lookup(database != NO_3D_OBJECT ? find_car_shape : nullptr);
}

t_3d_object_id get_car_shape_database()
{
    return car_shape_database;
}
