// Compiles the readable sources under content/ into the game folder.
#include <cstdio>

#include "picture_build.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvr_builder CONTENT_FOLDER GAME_FOLDER\n");
        return 2;
    }
    if (!build_pictures(argv[1], argv[2])) {
        return 1;
    }
    return 0;
}
