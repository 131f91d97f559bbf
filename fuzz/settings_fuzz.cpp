// The settings files: the input is config/setbench.ini, read by the game and by the
// configuration program, and the stored language value's file, read by the game.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_support.h"
#include "game/game_main.h"
#include "host/host_files.h"
#include "platform/language.h"
#include "sb_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::span bytes(data, size);
    write_fuzz_file("config\\setbench.ini", bytes);
    const std::string registry = host_config_folder() + "/Halvoran/Korvanta/registry.ini";
    write_fuzz_file(registry.c_str(), bytes);
    run_fuzz_reader(
        [bytes] {
            t_display_settings settings = DEFAULT_STARTUP_SETTINGS;
            read_setbench_ini(settings);
            read_game_language();
            parse_tool_settings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        },
        [] {});
    return 0;
}
