// Compiles the readable sources under content/ into the game folder.
#include <cstdio>

int main(int argc, char** /*argv*/)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvr_builder CONTENT_FOLDER GAME_FOLDER\n");
        return 2;
    }
    return 0;
}
