#include "platform/files/save_file.h"

#include <cstdio>

#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace {

struct t_save_path {
    char text[FILE_NAME_CAPACITY];
    bool valid;  // false when folder and name do not fit
};

t_save_path make_save_path(const char* folder, const char* file_name)
{
    t_save_path path{};
    const int written = std::snprintf(path.text, sizeof path.text, "%s\\%s", folder, file_name);
    path.valid = written >= 0 && static_cast<std::size_t>(written) < sizeof path.text;
    if (!path.valid) {
        debug_log_printf("memcard: save path too long (%s\\%s)", folder, file_name);
    }
    return path;
}

}  // namespace

int32_t save_file_exists(const char* folder, const char* file_name)
{
    const t_save_path path = make_save_path(folder, file_name);
    return path.valid ? file_exists(path.text) : 0;
}

int32_t read_save_file(std::span<uint8_t> buffer, const char* folder, const char* file_name)
{
    const t_save_path path = make_save_path(folder, file_name);
    if (!path.valid) {
        return SAVE_FILE_READ_FAILED;
    }
    if (file_exists(path.text) == 0) {
        return 0;
    }
    const int32_t size = get_file_size(path.text);
    if (static_cast<std::size_t>(size) > buffer.size()) {
        debug_log_printf("memcard: %s is %d bytes, more than the %zu bytes given", path.text, size,
                         buffer.size());
        return SAVE_FILE_READ_FAILED;
    }
    std::FILE* stream = safe_fopen(path.text, "rb");
    if (stream == nullptr) {
        return SAVE_FILE_READ_FAILED;
    }
    const std::size_t read =
        size > 0 ? safe_fread(buffer.data(), 1, static_cast<std::size_t>(size), stream) : 0;
    safe_fclose(stream);
    if (read != static_cast<std::size_t>(size)) {
        debug_log_printf("memcard: short read of %s (%zu of %d bytes)", path.text, read, size);
        return SAVE_FILE_READ_FAILED;
    }
    return size;
}

int32_t write_save_file(std::span<const uint8_t> data, const char* folder, const char* file_name)
{
    const t_save_path path = make_save_path(folder, file_name);
    if (!path.valid) {
        return 0;
    }
    if (!host_make_folders(folder)) {
        debug_log_printf("memcard: the folder %s cannot be made", folder);
        return 0;
    }
    if (!host_replace_file(path.text, data.data(), data.size())) {
        debug_log_printf("memcard: %s could not be written", path.text);
        return 0;
    }
    return 1;
}

void get_save_file_time(const char* folder, const char* file_name, int32_t* hour, int32_t* minute,
                        int32_t* second, int32_t* day, int32_t* month, int32_t* year)
{
    const t_save_path path = make_save_path(folder, file_name);
    if (!path.valid || file_exists(path.text) == 0) {
        fatal_error("memcard: failed to create file");
    }
    t_host_file_time time{};
    if (!host_get_file_time(path.text, time)) {
        fatal_error("memcard: failed to get file's timestamp");
    }
    if (hour != nullptr) {
        *hour = time.hour;
    }
    if (minute != nullptr) {
        *minute = time.minute;
    }
    if (second != nullptr) {
        *second = time.second;
    }
    *day = time.day;
    *month = time.month;
    *year = time.year;
}

int32_t is_memory_card_busy()
{
    return 0;
}

void set_save_icon_frame_buffer(const uint8_t*) {}
void set_save_icon_file(const char*) {}
void begin_save_icon() {}
void build_save_icon() {}
void end_save_icon() {}
