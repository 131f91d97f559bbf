#include "output_staleness.h"

#include <fstream>

namespace fs = std::filesystem;

bool is_output_stale(const fs::path& output, const fs::path& source, fs::file_time_type builder_time)
{
    std::error_code error;
    const fs::file_time_type output_time = fs::last_write_time(output, error);
    if (error) {
        return true;
    }
    return output_time < fs::last_write_time(source) || output_time < builder_time;
}

bool is_newer_than_builder(const std::filesystem::path& output)
{
    std::error_code error;
    const std::filesystem::file_time_type made = std::filesystem::last_write_time(output, error);
    if (error) {
        return false;
    }
    const std::filesystem::file_time_type builder =
        std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe", error), error);
    return !error && made >= builder;
}

bool write_output_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}
