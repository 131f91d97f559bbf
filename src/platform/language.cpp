#include "platform/language.h"

#include <array>
#include <charconv>
#include <string>

#include "host/host_settings.h"

int32_t game_language = GAME_LANGUAGE_ENGLISH;

namespace {

constexpr const char* PUBLISHER_NAME = "Halvoran";
constexpr const char* PRODUCT_NAME = "Korvanta";
constexpr const char* LANGUAGE_VALUE_NAME = "Language";

struct t_language_number {
    int64_t windows_number;
    t_game_language language;
};

// 22 is the primary number of Portuguese; 1046 and 2070 are the full identifiers of Brazilian
// and European Portuguese. Other full identifiers (1033 US English, 3079 Austrian German) are
// not recognised and give English.
constexpr std::array<t_language_number, 8> language_numbers = {{
    {7, GAME_LANGUAGE_GERMAN},
    {9, GAME_LANGUAGE_ENGLISH},
    {10, GAME_LANGUAGE_SPANISH},
    {12, GAME_LANGUAGE_FRENCH},
    {16, GAME_LANGUAGE_ITALIAN},
    {22, GAME_LANGUAGE_PORTUGUESE},
    {1046, GAME_LANGUAGE_PORTUGUESE},
    {2070, GAME_LANGUAGE_PORTUGUESE},
}};

t_game_language language_from_setting(const std::string& text)
{
    int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty()) {
        return GAME_LANGUAGE_ENGLISH;
    }
    for (const t_language_number& entry : language_numbers) {
        if (entry.windows_number == number) {
            return entry.language;
        }
    }
    return GAME_LANGUAGE_ENGLISH;
}

}  // namespace

int32_t read_game_language()
{
    std::string value;
    game_language = host_read_setting(PUBLISHER_NAME, PRODUCT_NAME, LANGUAGE_VALUE_NAME, value)
                        ? language_from_setting(value)
                        : GAME_LANGUAGE_ENGLISH;
    return game_language;
}
