// Storage of whole save buffers in the folders that the game flow names ("savedata\\champ1").
// It keeps the shape of a memory-card interface; the steps a card would need do nothing here.
#pragma once

#include <cstdint>
#include <span>

// read_save_file's result for a file that does not fit the buffer or was not read whole.
inline constexpr int32_t SAVE_FILE_READ_FAILED = -1;

// 1 when "folder\\file_name" can be opened for reading.
int32_t save_file_exists(const char* folder, const char* file_name);

// Reads the whole file into the buffer and returns its size in bytes; 0 when the file does not
// exist (or is empty); SAVE_FILE_READ_FAILED when it is larger than the buffer or the read
// comes up short.
int32_t read_save_file(std::span<uint8_t> buffer, const char* folder, const char* file_name);

// Writes the data through a temporary file that is flushed and renamed over the old save, so
// that a failure leaves the old save whole. 1 on success, 0 on failure. A missing slot folder
// is made first.
int32_t write_save_file(std::span<const uint8_t> data, const char* folder, const char* file_name);

// The file's last-write time in local time. hour, minute and second may be null. A file that
// cannot be opened, or whose time cannot be read, is fatal.
void get_save_file_time(const char* folder, const char* file_name, int32_t* hour, int32_t* minute,
                        int32_t* second, int32_t* day, int32_t* month, int32_t* year);

// Always 0: there is no card to wait for.
int32_t is_memory_card_busy();

// The save-icon steps, called in this order when a save type has an icon file. A card would
// store the icon; here they do nothing.
void set_save_icon_frame_buffer(const uint8_t* frame_buffer);
void set_save_icon_file(const char* icon_file_name);
void begin_save_icon();
void build_save_icon();
void end_save_icon();
