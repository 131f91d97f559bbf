#include "host/host_settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "host/host_files.h"

namespace {

constexpr std::string_view SETTINGS_FILE_NAME = "registry.ini";
constexpr std::string_view BLANKS = " \t\r";

std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

bool host_read_setting(std::string_view publisher, std::string_view product, std::string_view name,
                       std::string& value)
{
    std::string path = host_config_folder();
    path.append("/").append(publisher).append("/").append(product).append("/").append(SETTINGS_FILE_NAME);
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text(line);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        if (equals_ignoring_case(trim(text.substr(0, equals)), name)) {
            value = std::string(trim(text.substr(equals + 1)));
            return true;
        }
    }
    return false;
}
