#include "sb_actionmap.h"

#include <QList>
#include <charconv>
#include <string_view>

namespace {

// The blanks the game passes over around a line, a key and a value.
constexpr std::string_view BLANKS = " \t\r";

std::string trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(BLANKS) - first + 1));
}

bool is_guid(std::string_view text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::optional<int> parse_control_number(std::string_view text)
{
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || number < 0 ||
        number > MAX_CONTROL_NUMBER)
        return std::nullopt;
    return number;
}

std::optional<int> parse_action_key(std::string_view key)
{
    int action = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), action);
    if (error != std::errc{} || end != key.data() + key.size() || key.empty() || action < 0 ||
        action >= ACTION_COUNT)
        return std::nullopt;
    return action;
}

std::string format_binding(const t_binding& binding)
{
    switch (binding.kind) {
    case BINDING_AXIS:
        return "axis:" + std::to_string(binding.number);
    case BINDING_BUTTON:
        return "button:" + std::to_string(binding.number);
    default:
        return "none";
    }
}

}  // namespace

std::optional<t_binding> parse_binding(const std::string& value)
{
    std::string_view text = value;
    if (text == "none")
        return t_binding{BINDING_NONE, 0};
    constexpr std::string_view AXIS = "axis:";
    constexpr std::string_view BUTTON = "button:";
    if (text.starts_with(AXIS)) {
        if (std::optional<int> number = parse_control_number(text.substr(AXIS.size())))
            return t_binding{BINDING_AXIS, *number};
    } else if (text.starts_with(BUTTON)) {
        if (std::optional<int> number = parse_control_number(text.substr(BUTTON.size())))
            return t_binding{BINDING_BUTTON, *number};
    }
    return std::nullopt;
}

t_action_map parse_action_map(const QByteArray& bytes)
{
    t_action_map map;
    int player = -1;
    for (const QByteArray& raw_line : bytes.split('\n')) {
        const std::string line = trim(std::string_view(raw_line.constData(), raw_line.size()));
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            player = line == "[player1]" ? 0 : line == "[player2]" ? 1 : -1;
            continue;
        }
        std::size_t equals = line.find('=');
        if (player < 0 || equals == std::string::npos)
            continue;
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        t_player_map& player_map = map[player];
        if (key == "device") {
            if (is_guid(value))
                player_map.device = value;
        } else if (key == "name") {
            player_map.name = value;
        } else if (std::optional<int> action = parse_action_key(key)) {
            if (std::optional<t_binding> binding = parse_binding(value))
                player_map.bindings[*action] = *binding;
        }
    }
    return map;
}

QByteArray format_action_map(const t_action_map& map)
{
    std::string text = "# Controller action maps, written by setbench.\n";
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        const t_player_map& player_map = map[player];
        text += "[player" + std::to_string(player + 1) + "]\n";
        if (!player_map.device.empty())
            text += "device=" + player_map.device + "\n";
        if (!player_map.name.empty())
            text += "name=" + player_map.name + "\n";
        for (int action = 0; action < ACTION_COUNT; ++action)
            if (player_map.bindings[action].kind != BINDING_DEFAULT)
                text += std::to_string(action) + "=" + format_binding(player_map.bindings[action]) + "\n";
    }
    return QByteArray::fromStdString(text);
}
