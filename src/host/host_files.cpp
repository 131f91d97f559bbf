#include "host/host_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string to_lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Finds an entry of the folder whose name equals the component without regard to case.
// An exact match wins over others.
bool find_entry_ignoring_case(const fs::path& folder, const std::string& component, std::string& found)
{
    std::error_code error;
    if (fs::exists(folder / component, error)) {
        found = component;
        return true;
    }
    const std::string wanted = to_lower(component);
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (to_lower(name) == wanted) {
            found = std::move(name);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string host_resolve_path(std::string_view game_path)
{
    std::string path(game_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    fs::path resolved;
    std::size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    bool missing = false;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            resolved /= component;
            continue;
        }
        std::string found;
        if (!missing && find_entry_ignoring_case(resolved, component, found)) {
            resolved /= found;
        } else {
            missing = true;
            resolved /= to_lower(component);
        }
    }
    return resolved.empty() ? std::string(".") : resolved.string();
}

bool host_is_folder(std::string_view game_path)
{
    struct stat status {};
    return ::stat(host_resolve_path(game_path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool host_delete_file(std::string_view game_path)
{
    return ::unlink(host_resolve_path(game_path).c_str()) == 0;
}

bool host_replace_file(std::string_view game_path, const void* data, std::size_t size)
{
    const std::string target = host_resolve_path(game_path);
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < size) {
        const ssize_t result = ::write(descriptor, bytes + written, size - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        ok = result > 0;
        if (ok) {
            written += static_cast<std::size_t>(result);
        }
    }
    ok = ok && ::fsync(descriptor) == 0;
    ok = (::close(descriptor) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int folder_descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_descriptor >= 0) {
        ::fsync(folder_descriptor);
        ::close(folder_descriptor);
    }
    return true;
}

bool host_make_folders(std::string_view game_path)
{
    std::error_code error;
    const std::filesystem::path folder = host_resolve_path(game_path);
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

bool host_get_file_time(std::string_view game_path, t_host_file_time& time)
{
    struct stat status {};
    if (::stat(host_resolve_path(game_path).c_str(), &status) != 0) {
        return false;
    }
    std::tm local{};
    if (::localtime_r(&status.st_mtime, &local) == nullptr) {
        return false;
    }
    time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return true;
}

bool host_map_file(std::string_view game_path, t_host_mapping& mapping)
{
    static const unsigned char empty_file = 0;
    mapping = {nullptr, 0, -1};
    const int descriptor = ::open(host_resolve_path(game_path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return false;
    }
    if (status.st_size == 0) {
        mapping = {&empty_file, 0, descriptor};
        return true;
    }
    void* view =
        ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (view == MAP_FAILED) {
        ::close(descriptor);
        return false;
    }
    mapping = {view, static_cast<std::size_t>(status.st_size), descriptor};
    return true;
}

void host_unmap_file(t_host_mapping& mapping)
{
    if (mapping.size > 0) {
        ::munmap(const_cast<void*>(mapping.view), mapping.size);
    }
    if (mapping.descriptor >= 0) {
        ::close(mapping.descriptor);
    }
    mapping = {nullptr, 0, -1};
}

std::string host_program_folder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return "./";
    }
    return program.parent_path().string() + "/";
}

bool host_set_current_folder(std::string_view native_folder)
{
    return ::chdir(std::string(native_folder).c_str()) == 0;
}

std::string host_config_folder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config";
}

int64_t host_memory_in_use()
{
    std::ifstream info("/proc/meminfo");
    std::string key;
    int64_t value = 0;
    int64_t total = 0;
    int64_t available = 0;
    std::string unit;
    while (info >> key >> value >> unit) {
        if (key == "MemTotal:") {
            total = value;
        } else if (key == "MemAvailable:") {
            available = value;
        }
    }
    return (total - available) * 1024;
}
