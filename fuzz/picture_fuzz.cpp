// The pictures: the input is a layered picture file as the game's loaders read it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "graphics/pictures/psd_image.h"
#include "platform/memory.h"

namespace {

constexpr const char* PICTURE_FILE = "graphics\\fuzz.psd";

t_psd_image image;

void free_image()
{
    if (image.pixels != nullptr) {
        free_memory(image.pixels);
    }
    image = {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    write_fuzz_file(PICTURE_FILE, std::span(data, size));
    if (run_fuzz_reader([] { image = read_psd_file(PICTURE_FILE); }, free_image)) {
        free_image();
    }
    return 0;
}
