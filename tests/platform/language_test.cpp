#include <string>

#include <gtest/gtest.h>

#include "platform/language.h"
#include "support/test_folder.h"

namespace {

constexpr const char* SETTINGS_FILE = "xdg-config/Halvoran/Korvanta/registry.ini";

}  // namespace

TEST(language, stored_numbers_give_language_indices)
{
    t_test_folder folder = make_test_folder("language");
    EXPECT_EQ(read_game_language(), GAME_LANGUAGE_ENGLISH);  // no file

    struct t_case {
        const char* file_text;
        t_game_language language;
    };
    constexpr t_case cases[] = {
        {"Language=7\n", GAME_LANGUAGE_GERMAN},
        {"Language=9\n", GAME_LANGUAGE_ENGLISH},
        {"Language=10\n", GAME_LANGUAGE_SPANISH},
        {"Language=12\n", GAME_LANGUAGE_FRENCH},
        {"Language=16\n", GAME_LANGUAGE_ITALIAN},
        {"Language=22\n", GAME_LANGUAGE_PORTUGUESE},
        {"Language=1046\n", GAME_LANGUAGE_PORTUGUESE},
        {"Language=2070\n", GAME_LANGUAGE_PORTUGUESE},
        // Only the listed numbers count: full identifiers of other languages give English.
        {"Language=1033\n", GAME_LANGUAGE_ENGLISH},
        {"Language=3079\n", GAME_LANGUAGE_ENGLISH},
        {"Other=12\r\n  language = 16 \r\n", GAME_LANGUAGE_ITALIAN},
        {"Language=twelve\n", GAME_LANGUAGE_ENGLISH},
        {"Language=12x\n", GAME_LANGUAGE_ENGLISH},
        {"Language=\n", GAME_LANGUAGE_ENGLISH},
        {"Language=99999999999999999999999\n", GAME_LANGUAGE_ENGLISH},
        {"Languages=12\n", GAME_LANGUAGE_ENGLISH},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.file_text);
        game_language = -1;
        write_test_file(SETTINGS_FILE, c.file_text);
        EXPECT_EQ(read_game_language(), c.language);
        EXPECT_EQ(game_language, c.language);
    }
    remove_test_folder(folder);
}
