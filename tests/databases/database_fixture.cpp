#include "database_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "databases/db_load.h"
#include "databases/db_surface.h"

namespace fs = std::filesystem;

t_car_shape find_any_car_shape(const char* /*name*/)
{
    return {true, 7, true, {2.0f, 1.0f, 4.5f}};
}

void copy_built_data()
{
    fs::copy(fs::path(KVR_DIST_DIR) / "data", "data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string read_built_data(const std::string& relative_path)
{
    std::ifstream file(fs::path(KVR_DIST_DIR) / "data" / relative_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void built_databases::SetUp()
{
    folder = make_test_folder("databases");
    copy_built_data();
    set_car_shape_lookup(find_any_car_shape);
    load_game_databases(1, nullptr);
    ASSERT_EQ(load_surface_database(), 1);
}

void built_databases::TearDown()
{
    free_game_databases(1);
    set_car_shape_lookup(nullptr);
    remove_test_folder(folder);
}
