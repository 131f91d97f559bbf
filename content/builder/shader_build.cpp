#include "shader_build.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {
constexpr const char* SHADER_FOLDER = "shaders";
constexpr const char* SHADER_EXTENSION = ".pcs";
}  // namespace

int build_shaders(const fs::path& content_folder, const fs::path& game_folder)
{
    const fs::path sources = content_folder / SHADER_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    const fs::path output = game_folder / SHADER_FOLDER;
    std::error_code error;
    fs::create_directories(output, error);
    int failures = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().extension() != SHADER_EXTENSION) {
            continue;
        }
        const fs::path target = output / entry.path().filename();
        std::error_code stale;
        if (fs::last_write_time(target, stale) >= entry.last_write_time() && !stale) {
            continue;
        }
        if (!fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error)) {
            std::fprintf(stderr, "kvr_builder: cannot copy %s: %s\n", entry.path().c_str(),
                         error.message().c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", target.c_str());
    }
    return failures;
}
