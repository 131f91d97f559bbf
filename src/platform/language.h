// The language chosen in the configuration program, as the game's language index.
#pragma once

#include <cstdint>

enum t_game_language : int32_t {
    GAME_LANGUAGE_ENGLISH = 0,
    GAME_LANGUAGE_FRENCH = 2,
    GAME_LANGUAGE_GERMAN = 3,
    GAME_LANGUAGE_ITALIAN = 4,
    GAME_LANGUAGE_SPANISH = 5,
    GAME_LANGUAGE_PORTUGUESE = 9,
};

// Read by the system messages, the game options and the language texts.
extern int32_t game_language;

// Reads the stored value "Language" (a Windows language number), stores its language index in
// game_language and returns it. Never fails: anything unexpected gives English.
int32_t read_game_language();
