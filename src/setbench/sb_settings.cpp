#include "sb_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace {

constexpr int SETTINGS_LINE_COUNT = 10;
constexpr int MAX_SCREEN_SIDE = 16384;  // pixels
constexpr std::array VALID_DEPTHS = {8, 16, 24, 32};

enum t_settings_line : int {
    LINE_ADAPTER,
    LINE_WIDTH,
    LINE_HEIGHT,
    LINE_DEPTH,
    LINE_DEVICE_KIND,
    LINE_WINDOW_MODE,
    LINE_SOUND_DEVICE,
    LINE_DETAIL_FLAGS,
    LINE_MODEL_DETAIL,
    LINE_VISUAL_RANGE,
};

bool is_blank(std::string_view line)
{
    return std::ranges::all_of(line, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The game's reader lets every line end match any run of white space, so it passes over blank lines
// and the fields below them move up. Read the file the same way, so that the pages show what the game
// will use.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty() && static_cast<int>(lines.size()) < SETTINGS_LINE_COUNT) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!is_blank(line))
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view line_at(const std::vector<std::string_view>& lines, int index)
{
    return index < static_cast<int>(lines.size()) ? lines[index] : std::string_view{};
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole line holding one decimal number.
std::optional<int> parse_number(std::string_view line)
{
    line = trim(line);
    int value = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc{} || end != line.data() + line.size() || line.empty())
        return std::nullopt;
    return value;
}

std::optional<int> parse_in_range(std::string_view line, int lowest, int highest)
{
    std::optional<int> value = parse_number(line);
    if (value && (*value < lowest || *value > highest))
        return std::nullopt;
    return value;
}

bool is_plausible_mode(t_screen_mode mode)
{
    return mode.width > 0 && mode.width <= MAX_SCREEN_SIDE && mode.height > 0 &&
           mode.height <= MAX_SCREEN_SIDE &&
           std::ranges::find(VALID_DEPTHS, mode.depth) != VALID_DEPTHS.end();
}

// Text lines hold names; a line with control characters is garbage, not a name.
std::optional<std::string> parse_text(std::string_view line)
{
    if (line.empty() || line == SETTINGS_TEXT_PLACEHOLDER)
        return std::nullopt;
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return std::nullopt;
    return bound_settings_text(line);
}

// Skips %d's leading white space and reads an optionally signed number, as the scan format does.
bool scan_number(std::string_view& text, int& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{})
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool scan_separator(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (text.empty() || (text.front() != 'x' && text.front() != 'X'))
        return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string bound_settings_text(std::string_view text)
{
    std::string bounded;
    for (char c : text)
        if (c != '\n' && c != '\r')
            bounded.push_back(c);
    if (bounded.size() > SETTINGS_TEXT_LIMIT) {
        std::size_t cut = SETTINGS_TEXT_LIMIT;
        // Never leave half of a UTF-8 sequence: back up over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(bounded[cut]) & 0xC0) == 0x80)
            --cut;
        bounded.resize(cut);
    }
    std::string_view trimmed = trim(bounded);
    if (trimmed.empty())
        return std::string(SETTINGS_TEXT_PLACEHOLDER);
    return bounded;
}

std::optional<t_screen_mode> scan_screen_mode(std::string_view text)
{
    t_screen_mode mode{};
    if (!scan_number(text, mode.width) || !scan_separator(text) || !scan_number(text, mode.height) ||
        !scan_separator(text) || !scan_number(text, mode.depth))
        return std::nullopt;
    if (!is_plausible_mode(mode))
        return std::nullopt;
    return mode;
}

std::string format_screen_mode(t_screen_mode mode)
{
    return std::to_string(mode.width) + " x " + std::to_string(mode.height) + " x " +
           std::to_string(mode.depth);
}

t_loaded_settings parse_tool_settings(std::string_view text)
{
    std::vector<std::string_view> lines = split_lines(text);
    t_loaded_settings loaded;
    loaded.adapter = parse_text(line_at(lines, LINE_ADAPTER));

    std::optional<int> width = parse_number(line_at(lines, LINE_WIDTH));
    std::optional<int> height = parse_number(line_at(lines, LINE_HEIGHT));
    std::optional<int> depth = parse_number(line_at(lines, LINE_DEPTH));
    if (width && height && depth && is_plausible_mode({*width, *height, *depth}))
        loaded.mode = t_screen_mode{*width, *height, *depth};

    std::string_view window_mode = trim(line_at(lines, LINE_WINDOW_MODE));
    if (!window_mode.empty())
        loaded.full_screen = window_mode.front() == 'F';

    // The line end before it has already taken the line's leading white space, as in the game.
    std::string_view sound_device = line_at(lines, LINE_SOUND_DEVICE);
    sound_device.remove_prefix(std::min(sound_device.find_first_not_of(" \t\v\f"), sound_device.size()));
    loaded.sound_device = parse_text(sound_device);
    loaded.detail_flags = parse_in_range(line_at(lines, LINE_DETAIL_FLAGS), 0, DETAIL_FLAGS_ALL);
    loaded.model_detail = parse_in_range(line_at(lines, LINE_MODEL_DETAIL), DETAIL_LOW, DETAIL_HIGH);
    loaded.visual_range = parse_in_range(line_at(lines, LINE_VISUAL_RANGE), DETAIL_LOW, DETAIL_HIGH);
    return loaded;
}

std::string format_tool_settings(const t_tool_settings& settings)
{
    std::string text;
    auto add_line = [&text](std::string_view line) {
        text.append(line);
        text.push_back('\n');
    };
    add_line(bound_settings_text(settings.adapter));
    add_line(std::to_string(settings.mode.width));
    add_line(std::to_string(settings.mode.height));
    add_line(std::to_string(settings.mode.depth));
    add_line("HAL");
    add_line(settings.full_screen ? "F" : "W");
    add_line(bound_settings_text(settings.sound_device));
    add_line(std::to_string(settings.detail_flags & DETAIL_FLAGS_ALL));
    add_line(std::to_string(std::clamp(settings.model_detail, int{DETAIL_LOW}, int{DETAIL_HIGH})));
    add_line(std::to_string(std::clamp(settings.visual_range, int{DETAIL_LOW}, int{DETAIL_HIGH})));
    return text;
}
