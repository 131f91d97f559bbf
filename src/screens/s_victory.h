// The congratulations screen after a won championship or challenge: one of three pictures with
// its own piece of music, and the way on.
#pragma once

#include <cstdint>

inline constexpr int32_t VICTORY_SCREEN_NUMBER = 43;
inline constexpr int32_t VICTORY_KIND_COUNT = 3;

void create_victory_screen();

// Which picture and music the next showing takes, 0 to 2; another value is fatal.
void set_victory_kind(int32_t kind);
int32_t get_victory_kind();

// What the screen shows for a kind in the current game type.
struct t_victory_look {
    const char* picture;  // file of the picture
    int32_t music;        // sound id of the piece
    int32_t text;         // text id
    int32_t movie;        // background movie kind
};
t_victory_look get_victory_look(int32_t kind);
