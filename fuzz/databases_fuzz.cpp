// The tagged-text databases: the first byte chooses the file of data/ that the rest replaces;
// every database then loads from the built data with that one file changed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "databases/db_car.h"
#include "databases/db_load.h"
#include "databases/db_surface.h"
#include "fuzz_support.h"
#include "game/c_champ.h"

namespace {

constexpr std::array<const char*, 12> DATABASE_FILES = {
    "data\\cars\\brakdata.dat", "data\\cars\\tyredata.dat", "data\\cars\\geardata.dat",
    "data\\cars\\engdata.dat",  "data\\cars\\cardata.dat",  "data\\teams.dat",
    "data\\cars\\carsetup.dat", "data\\drivers.dat",        "data\\tracks.dat",
    "data\\radio.dat",          "data\\surface.dat",        "data\\champ.dat",
};

std::array<std::vector<uint8_t>, DATABASE_FILES.size()> originals;

t_car_shape any_car_shape(const char*)
{
    return {true, 7, true, {2.0f, 1.0f, 4.5f}};
}

void free_databases()
{
    free_game_databases(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("databases");
    copy_built_data("data");
    for (std::size_t i = 0; i < DATABASE_FILES.size(); ++i) {
        originals[i] = read_fuzz_file(DATABASE_FILES[i]);
    }
    set_car_shape_lookup(any_car_shape);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chosen = data[0] % DATABASE_FILES.size();
    write_fuzz_file(DATABASE_FILES[chosen], std::span(data + 1, size - 1));
    if (run_fuzz_reader(
            [] {
                load_game_databases(1, nullptr);
                load_surface_database();
            },
            free_databases)) {
        free_databases();
    }
    write_fuzz_file(DATABASE_FILES[chosen], originals[chosen]);
    return 0;
}
