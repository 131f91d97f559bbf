// Files as the game names them: backslashes or slashes, any letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Turns a game path ("Sounds\\UI\\uiaccept.wav") into a native one. Each component that exists
// is matched without regard to case; components that do not exist yet are taken in lower case,
// so files the game creates have predictable names.
std::string host_resolve_path(std::string_view game_path);

// True when the path names a folder (which opens for reading on this system but is not a file).
bool host_is_folder(std::string_view game_path);

// Removes a file; false when there was none or it could not be removed.
bool host_delete_file(std::string_view game_path);

// Makes the folder and every missing folder above it; true when the folder exists afterwards.
bool host_make_folders(std::string_view game_path);

// Writes the whole file through a temporary file in the same folder, flushed and renamed over
// the old one, so that a failure leaves the old file whole. False on any failure.
bool host_replace_file(std::string_view game_path, const void* data, std::size_t size);

// Last-write time of a file in local time; false when the file or its time cannot be read.
struct t_host_file_time {
    int32_t year;   // e.g. 2026
    int32_t month;  // 1 to 12
    int32_t day;    // 1 to 31
    int32_t hour;   // 0 to 23
    int32_t minute;
    int32_t second;
};
bool host_get_file_time(std::string_view game_path, t_host_file_time& time);

// A read-only view of a whole file. An empty file maps to a non-null address of size 0.
struct t_host_mapping {
    const void* view;
    std::size_t size;
    int descriptor;  // internal to the host
};
bool host_map_file(std::string_view game_path, t_host_mapping& mapping);
void host_unmap_file(t_host_mapping& mapping);

// The folder of the running program, with a trailing slash.
std::string host_program_folder();
bool host_set_current_folder(std::string_view native_folder);

// The user's configuration folder ($XDG_CONFIG_HOME or ~/.config), without a trailing slash.
std::string host_config_folder();

// Bytes of memory in use on the machine, for the out-of-memory message.
int64_t host_memory_in_use();
