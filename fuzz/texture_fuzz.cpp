// The texture graphics the screens draw: the first byte chooses the form of the picture (the
// layered picture, its compressed tiles or its palettised form) and the rest is that file; it
// is loaded onto a real device, as the front end loads its pictures, and freed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_files.h"
#include "host/host_window.h"

namespace {

// The game asks for the layered picture; the loader takes the compressed or palettised file of
// the same name first when it is there.
constexpr const char* ASKED_FILE = "graphics\\fuzz.psd";
constexpr std::array<const char*, 3> PICTURE_FILES = {"graphics\\fuzz.psd", "graphics\\fuzz.dxg",
                                                      "graphics\\fuzz.pag"};
constexpr uint32_t EVERY_GROUP = 0xFFFFFFFFu;
constexpr int32_t WIDTH = 640;  // pixels
constexpr int32_t HEIGHT = 480;
constexpr int32_t DEPTH = 32;  // bits per pixel

t_texture_graphic* graphic;

// A refusal ends the game, whose shutdown frees every screen; the textures made before it go
// that way here.
void free_screens_of_refusal()
{
    graphic = nullptr;
    free_all_screens();
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("texture");
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string reason;
    if (host_start_video(reason) != HOST_VIDEO_READY || !host_create_main_window("KVR fuzz", WIDTH, HEIGHT) ||
        init_graphics() == 0) {
        fail("no display");
    }
    set_display_resolution(WIDTH, HEIGHT, DEPTH, WINDOW_STATUS_WINDOW);
    init_device_state();
    set_texture_graphic_groups(EVERY_GROUP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chosen = data[0] % PICTURE_FILES.size();
    for (std::size_t i = 0; i < PICTURE_FILES.size(); ++i) {
        host_delete_file(PICTURE_FILES[i]);
    }
    write_fuzz_file(PICTURE_FILES[chosen], std::span(data + 1, size - 1));
    if (run_fuzz_reader(
            [] { graphic = load_texture_graphic_file(ASKED_FILE, EVERY_GROUP, TEXTURE_LOAD_SYNCHRONOUS); },
            free_screens_of_refusal)) {
        free_texture_graphic(graphic);
        graphic = nullptr;
    }
    return 0;
}
