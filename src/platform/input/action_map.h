// The stored controller action maps, `config/actionmap.ini`, which the configuration program
// writes too: a section per player with the device's GUID and one line per configured action.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t STORED_PLAYER_COUNT = 2;
inline constexpr int32_t STORED_ACTION_COUNT = 14;
inline constexpr int32_t STORED_CONTROL_MAXIMUM = 255;

enum t_stored_binding_kind : uint8_t {
    STORED_BINDING_DEFAULT = 0,  // no line: the device's default
    STORED_BINDING_NONE,         // "none": the user wants no control
    STORED_BINDING_AXIS,
    STORED_BINDING_BUTTON,
};

struct t_stored_binding {
    t_stored_binding_kind kind;
    int32_t control;  // axis or button number
};

struct t_stored_player_map {
    std::string device;  // 32 lower-case hexadecimal digits; empty when none was chosen
    std::string name;    // informative
    std::array<t_stored_binding, STORED_ACTION_COUNT> bindings;
};

struct t_stored_action_map {
    std::array<t_stored_player_map, STORED_PLAYER_COUNT> players;
};

// Unknown keys and sections are passed over; a malformed value counts as no line.
t_stored_action_map parse_action_map(std::string_view text);
std::string format_action_map(const t_stored_action_map& map);

// An absent or unreadable file reads as an empty map. Writing replaces the file whole.
t_stored_action_map read_action_map_file(const char* game_path);
bool write_action_map_file(const char* game_path, const t_stored_action_map& map);
