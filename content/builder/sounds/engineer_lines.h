// What the race engineer says: for each radio message kind, two phrasings in each of the five
// languages. The clips of a kind are these phrasings, and the same again after a short radio
// opener, so that no two clips of a kind sound alike.
#pragma once

#include <array>
#include <string_view>

inline constexpr int ENGINEER_LANGUAGE_COUNT = 5;

// The sound folders and speech voices, in the game's language order.
struct t_engineer_language {
    const char* folder;
    const char* voice;
    std::array<const char*, 2> openers;
};

inline constexpr std::array<t_engineer_language, ENGINEER_LANGUAGE_COUNT> engineer_languages = {{
    {"english", "en-gb", {"Copy that.", "Okay, listen."}},
    {"french", "fr-fr", {"Bien reçu.", "Écoute bien."}},
    {"german", "de", {"Verstanden.", "Hör zu."}},
    {"italian", "it", {"Ricevuto.", "Ascolta."}},
    {"spanish", "es", {"Recibido.", "Escucha."}},
}};

// The words of a kind, or of one clip group when two kinds share a group's numbers.
struct t_engineer_line {
    const char* key;  // the radio message kind's name, or a clip stem ("15race03")
    std::array<std::array<const char*, 2>, ENGINEER_LANGUAGE_COUNT> words;
};

// The lines of a kind or clip stem; null when there are none.
const t_engineer_line* find_engineer_line(std::string_view key);
