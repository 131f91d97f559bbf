#include "screens/fe_models.h"

#include "graphics/objects/object_database.h"

namespace {

constexpr const char* UI_3D_FOLDER = "3ddata\\ui";

struct t_ui_models_state {
    t_3d_object_id database = NO_3D_OBJECT;
};

t_ui_models_state ui_models;

}  // namespace

void load_ui_3d_database()
{
    if (ui_models.database == NO_3D_OBJECT) {
        ui_models.database = load_3d_object_database(UI_3D_FOLDER);
    }
}

void free_ui_3d_database()
{
    if (ui_models.database != NO_3D_OBJECT) {
        free_3d_object_database(ui_models.database);
        ui_models.database = NO_3D_OBJECT;
    }
}

t_3d_object_id get_ui_3d_database()
{
    return ui_models.database;
}
