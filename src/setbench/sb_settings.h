// The ten-line settings file that the game reads at start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game reads each text line into 256 bytes, terminator included.
inline constexpr std::size_t SETTINGS_TEXT_LIMIT = 255;  // bytes
// Written in place of an empty text, which the game's reader would skip, shifting every later line up.
inline constexpr std::string_view SETTINGS_TEXT_PLACEHOLDER = "(default)";
inline constexpr std::string_view SETTINGS_FILE_NAME = "setbench.ini";

struct t_screen_mode {
    int width;   // pixels
    int height;  // pixels
    int depth;   // bits per pixel
    bool operator==(const t_screen_mode&) const = default;
};

inline constexpr t_screen_mode DEFAULT_SCREEN_MODE = {640, 480, 16};

enum t_detail_level : int { DETAIL_LOW = 0, DETAIL_MEDIUM = 1, DETAIL_HIGH = 2 };

// Bits of the detail flags line.
enum t_detail_flag : int { DETAIL_FLAG_TEXTURES = 1, DETAIL_FLAG_EFFECTS = 2, DETAIL_FLAGS_ALL = 3 };

// What a settings file held. A value that was missing, garbled or out of range stays empty, and the
// page that shows it takes its default.
struct t_loaded_settings {
    std::optional<std::string> adapter;
    std::optional<t_screen_mode> mode;
    std::optional<bool> full_screen;
    std::optional<std::string> sound_device;
    std::optional<int> detail_flags;
    std::optional<int> model_detail;  // t_detail_level
    std::optional<int> visual_range;  // t_detail_level
};

// What a save writes.
struct t_tool_settings {
    std::string adapter;
    t_screen_mode mode;
    bool full_screen;
    std::string sound_device;
    int detail_flags;
    int model_detail;
    int visual_range;
};

t_loaded_settings parse_tool_settings(std::string_view text);
std::string format_tool_settings(const t_tool_settings& settings);

// Reads "W x H x D" the way the game's writer of old did: spaces around the x are optional.
// Empty when the text does not hold three plausible numbers.
std::optional<t_screen_mode> scan_screen_mode(std::string_view text);
std::string format_screen_mode(t_screen_mode mode);

// One line of text as the file can hold it: no line ends, at most SETTINGS_TEXT_LIMIT bytes cut on
// a character boundary, and the placeholder when nothing is left.
std::string bound_settings_text(std::string_view text);
