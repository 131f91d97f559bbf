#include "support/data/built_databases.h"

#include <filesystem>

#include "databases/db_car.h"
#include "databases/db_load.h"
#include "game/g_options.h"
#include "platform/console.h"

namespace fs = std::filesystem;

namespace {

t_car_shape any_car_shape(const char* /*name*/)
{
    return {true, 7, true, {2.0f, 1.0f, 4.5f}};
}

}  // namespace

void copy_built_folders(std::initializer_list<const char*> folders)
{
    for (const char* folder : folders) {
        fs::copy(fs::path(KVR_DIST_DIR) / folder, folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

void load_built_databases()
{
    set_car_shape_lookup(any_car_shape);
    load_game_databases(1, nullptr);
    init_console();
    init_game_options(0);
}

void free_built_databases()
{
    free_game_databases(1);
    set_car_shape_lookup(nullptr);
}
