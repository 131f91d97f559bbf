#include "support/test_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

t_test_folder make_test_folder(const char* purpose)
{
    const char* root = std::getenv("KVR_TEST_TEMP");
    fs::path base = root != nullptr ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    fs::path folder = base / (std::string(purpose) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "xdg-config");
    fs::create_directories(folder / "xdg-runtime");
    ::setenv("XDG_CONFIG_HOME", (folder / "xdg-config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "xdg-runtime").c_str(), 1);
    t_test_folder result{folder.string(), fs::current_path().string()};
    fs::current_path(folder);
    return result;
}

void remove_test_folder(t_test_folder& folder)
{
    fs::current_path(folder.previous);
    std::error_code error;
    fs::remove_all(folder.path, error);
}

void write_test_file(const std::string& relative_path, const std::string& contents)
{
    fs::path path(relative_path);
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary) << contents;
}
