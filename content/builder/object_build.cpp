#include "object_build.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "object_files.h"
#include "object_source.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* OBJECT_SOURCE_FOLDER = "3ddata";
constexpr const char* OBJECT_SOURCE_NAME = "objects.txt";
constexpr const char* OBJECT_OUTPUTS[] = {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx", "3dobjdb.bin"};

bool is_stale(const fs::path& folder, const fs::path& source, fs::file_time_type builder_time)
{
    for (const char* name : OBJECT_OUTPUTS) {
        std::error_code error;
        const fs::file_time_type output_time = fs::last_write_time(folder / name, error);
        if (error || output_time < fs::last_write_time(source) || output_time < builder_time) {
            return true;
        }
    }
    return false;
}

}  // namespace

int build_object_databases(const fs::path& content_folder, const fs::path& game_folder,
                           fs::file_time_type builder_time)
{
    const fs::path sources = content_folder / OBJECT_SOURCE_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    int failures = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().filename() != OBJECT_SOURCE_NAME) {
            continue;
        }
        const fs::path output =
            game_folder / OBJECT_SOURCE_FOLDER / fs::relative(entry.path().parent_path(), sources);
        if (!is_stale(output, entry.path(), builder_time)) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        t_object_source source;
        std::string error;
        if (!parse_object_source(text.str(), source, error)) {
            std::fprintf(stderr, "kvr_builder: %s: %s\n", entry.path().c_str(), error.c_str());
            ++failures;
            continue;
        }
        if (!write_object_database_files(source, output)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}
