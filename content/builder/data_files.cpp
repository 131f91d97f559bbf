#include "data_files.h"

#include <cstdio>
#include <vector>

#include "output_staleness.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DATA_FOLDER = "data";
constexpr const char* DATA_EXTENSION = ".dat";

}  // namespace

int build_data_files(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    const fs::path sources = content / DATA_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.is_regular_file() && entry.path().extension() == DATA_EXTENSION) {
            files.push_back(entry.path());
        }
    }
    int failures = 0;
    for (const fs::path& source : files) {
        const fs::path output = game / DATA_FOLDER / fs::relative(source, sources);
        if (!is_output_stale(output, source, builder_time)) {
            continue;
        }
        std::error_code error;
        fs::create_directories(output.parent_path(), error);
        fs::copy_file(source, output, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "kvr_builder: cannot write %s: %s\n", output.c_str(),
                         error.message().c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}
