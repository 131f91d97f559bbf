// The program's entry: everything starts in the shell, which runs the game main on its own thread.
#include <string>

#include "game/game_main.h"
#include "platform/shell.h"

int main(int argc, char** argv)
{
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        command_line += (i > 1 ? " " : "");
        command_line += argv[i];
    }
    return win_main(command_line.c_str(), game_startup);
}
