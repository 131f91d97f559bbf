// The controller action map file that the game's controller start-up reads.
#pragma once

#include <QByteArray>
#include <array>
#include <optional>
#include <string>

inline constexpr int ACTION_COUNT = 14;
inline constexpr int PLAYER_COUNT = 2;
inline constexpr int FIRST_BUTTON_ACTION = 4;  // actions below this take an axis
inline constexpr int MAX_CONTROL_NUMBER = 255;

enum t_binding_kind : int { BINDING_DEFAULT, BINDING_NONE, BINDING_AXIS, BINDING_BUTTON };

// One action's line: none at all (the game's default for the device), "none", or an axis or button.
struct t_binding {
    t_binding_kind kind = BINDING_DEFAULT;
    int number = 0;  // axis or button, 0 based
    bool operator==(const t_binding&) const = default;
};

struct t_player_map {
    std::string device;  // SDL joystick GUID, 32 lower-case hexadecimal digits; empty: none chosen
    std::string name;    // informative
    std::array<t_binding, ACTION_COUNT> bindings;
    bool operator==(const t_player_map&) const = default;
};

using t_action_map = std::array<t_player_map, PLAYER_COUNT>;

inline bool action_takes_axis(int action)
{
    return action < FIRST_BUTTON_ACTION;
}

t_action_map parse_action_map(const QByteArray& bytes);
QByteArray format_action_map(const t_action_map& map);
// Empty for a malformed value, which counts as no line.
std::optional<t_binding> parse_binding(const std::string& value);
