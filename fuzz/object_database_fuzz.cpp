// The 3D object databases: the first byte chooses which of a database's five files the rest
// replaces; the others are the built test database's. Every object of a database that loads is
// instanced, searched and freed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"

namespace {

constexpr const char* DATABASE_FOLDER = "3ddata\\test";
constexpr std::array<const char*, 5> DATABASE_FILES = {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx",
                                                       "3dobjdb.bin", "textures.dxt"};
constexpr int32_t SEARCHED_GROUPS = 4;
constexpr int32_t SEARCHED_ITEMS = 3;

std::array<std::vector<uint8_t>, DATABASE_FILES.size()> originals;
t_3d_object_id loaded;
bool database_loaded;

std::string file_path(std::size_t index)
{
    return std::string(DATABASE_FOLDER) + "\\" + DATABASE_FILES[index];
}

// Everything a caller may do with a loaded database.
void use_database()
{
    loaded = load_3d_object_database(DATABASE_FOLDER);
    database_loaded = true;
    const t_3d_object_database& record = *get_3d_object_database(loaded);
    for (int32_t i = 0; i < record.object_record_count; ++i) {
        const t_3d_object_id id = make_3d_id(loaded, i);
        t_3d_object* instance = create_3d_object(id);
        build_3d_object_texture_lists(*instance);
        for (int32_t group = 0; group < SEARCHED_GROUPS; ++group) {
            for (int32_t n = 0; n < SEARCHED_ITEMS; ++n) {
                t_3d_sub_object_query query{instance, nullptr, n, make_3d_id(loaded, group), nullptr, {}};
                if (find_3d_sub_object(query) == SUB_OBJECT_FOUND && query.state->movable != nullptr) {
                    query.state->movable->angles.x += 1.0f;
                }
            }
        }
        get_3d_object_collision_geometry(id);
        destroy_3d_object(instance);
    }
}

void free_database()
{
    if (database_loaded) {
        free_3d_object_database(loaded);
        database_loaded = false;
    }
}

// A refused database leaves its slot half filled; the blocks in it are freed with the others
// that the read left, so the slots are only emptied.
void forget_databases()
{
    database_loaded = false;
    for (t_3d_object_database& database : object_databases) {
        database = {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("objects");
    copy_built_data("3ddata/test");
    set_3d_object_database_device_callbacks();
    for (std::size_t i = 0; i < DATABASE_FILES.size(); ++i) {
        originals[i] = read_fuzz_file(file_path(i).c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chosen = data[0] % DATABASE_FILES.size();
    write_fuzz_file(file_path(chosen).c_str(), std::span(data + 1, size - 1));
    if (run_fuzz_reader(use_database, forget_databases)) {
        free_database();
    }
    write_fuzz_file(file_path(chosen).c_str(), originals[chosen]);
    return 0;
}
