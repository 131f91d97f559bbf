// The track files: the input is read as a track's data file (centre and racing lines, sectors,
// walls), as its render and surface settings file and as a trigger file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "databases/track/track_config.h"
#include "databases/track/track_data.h"
#include "entity/special/trigger/tr_file.h"
#include "fuzz_support.h"
#include "platform/memory.h"

namespace {

constexpr const char* DATA_FILE = "data\\trk_fuzz.dat";
constexpr const char* CONFIG_FILE = "3ddata\\tracks\\configs\\fuzz.cfg";

t_track_data* loaded;

void free_loaded()
{
    if (loaded != nullptr) {
        free_track_data(loaded);
        loaded = nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("track");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::span bytes(data, size);
    write_fuzz_file(DATA_FILE, bytes);
    write_fuzz_file(CONFIG_FILE, bytes);
    if (run_fuzz_reader([] { loaded = load_track_data_file(DATA_FILE); }, free_loaded)) {
        free_loaded();
    }
    run_fuzz_reader([] { read_track_config("fuzz"); }, [] {});
    // The trigger reader is given the file in memory, as the trigger loader opens it.
    run_fuzz_reader(
        [] {
            t_memory_file* file = open_memory_file(DATA_FILE);
            std::vector<t_trigger> triggers;
            read_trigger_file(file, 0, triggers);
            close_memory_file(file);
        },
        [] {});
    return 0;
}
