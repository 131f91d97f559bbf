#include "output_staleness.h"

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
