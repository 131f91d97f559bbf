#include "platform/input/action_map.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "host/host_files.h"

namespace {

constexpr std::size_t GUID_DIGITS = 32;
constexpr std::string_view AXIS_PREFIX = "axis:";
constexpr std::string_view BUTTON_PREFIX = "button:";
constexpr std::string_view NONE_VALUE = "none";
constexpr std::string_view WHITESPACE = " \t\r";
constexpr std::string_view SECTION_NAMES[STORED_PLAYER_COUNT] = {"[player1]", "[player2]"};
constexpr int32_t NO_SECTION = -1;

std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(WHITESPACE);
    return text.substr(first, last - first + 1);
}

bool is_guid(std::string_view text)
{
    if (text.size() != GUID_DIGITS) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A whole decimal number from minimum to maximum, else -1.
int32_t parse_number(std::string_view text, int32_t maximum)
{
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < 0 ||
        number > maximum) {
        return -1;
    }
    return number;
}

bool parse_binding(std::string_view value, t_stored_binding& binding)
{
    if (value == NONE_VALUE) {
        binding = {STORED_BINDING_NONE, 0};
        return true;
    }
    for (const auto& [prefix, kind] :
         {std::pair{AXIS_PREFIX, STORED_BINDING_AXIS}, std::pair{BUTTON_PREFIX, STORED_BINDING_BUTTON}}) {
        if (value.starts_with(prefix)) {
            const int32_t control = parse_number(value.substr(prefix.size()), STORED_CONTROL_MAXIMUM);
            if (control < 0) {
                return false;
            }
            binding = {kind, control};
            return true;
        }
    }
    return false;
}

std::string format_binding(const t_stored_binding& binding)
{
    switch (binding.kind) {
    case STORED_BINDING_AXIS:
        return std::string(AXIS_PREFIX) + std::to_string(binding.control);
    case STORED_BINDING_BUTTON:
        return std::string(BUTTON_PREFIX) + std::to_string(binding.control);
    default:
        return std::string(NONE_VALUE);
    }
}

void parse_line(std::string_view key, std::string_view value, t_stored_player_map& player)
{
    if (key == "device") {
        if (is_guid(value)) {
            player.device = value;
        }
    } else if (key == "name") {
        player.name = value;
    } else if (const int32_t action = parse_number(key, STORED_ACTION_COUNT - 1); action >= 0) {
        t_stored_binding binding{};
        if (parse_binding(value, binding)) {
            player.bindings[action] = binding;
        }
    }
}

}  // namespace

t_stored_action_map parse_action_map(std::string_view text)
{
    t_stored_action_map map{};
    int32_t section = NO_SECTION;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            section = NO_SECTION;
            for (int32_t player = 0; player < STORED_PLAYER_COUNT; ++player) {
                if (line == SECTION_NAMES[player]) {
                    section = player;
                }
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (section == NO_SECTION || equals == std::string_view::npos) {
            continue;
        }
        parse_line(trim(line.substr(0, equals)), trim(line.substr(equals + 1)), map.players[section]);
    }
    return map;
}

std::string format_action_map(const t_stored_action_map& map)
{
    std::string text = "# Controller action maps: see docs/data-formats.md.\n";
    for (int32_t player = 0; player < STORED_PLAYER_COUNT; ++player) {
        const t_stored_player_map& stored = map.players[player];
        text += std::string(SECTION_NAMES[player]) + "\n";
        if (!stored.device.empty()) {
            text += "device=" + stored.device + "\n";
        }
        if (!stored.name.empty()) {
            text += "name=" + stored.name + "\n";
        }
        for (int32_t action = 0; action < STORED_ACTION_COUNT; ++action) {
            if (stored.bindings[action].kind != STORED_BINDING_DEFAULT) {
                text += std::to_string(action) + "=" + format_binding(stored.bindings[action]) + "\n";
            }
        }
    }
    return text;
}

t_stored_action_map read_action_map_file(const char* game_path)
{
    std::ifstream file(host_resolve_path(game_path), std::ios::binary);
    if (!file) {
        return {};
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return parse_action_map(contents.str());
}

bool write_action_map_file(const char* game_path, const t_stored_action_map& map)
{
    const std::string text = format_action_map(map);
    return host_replace_file(game_path, text.data(), text.size());
}
