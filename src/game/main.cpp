// The program's entry: everything starts in the shell.
#include <string>

#include "platform/shell.h"

int main(int argc, char** argv)
{
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        command_line += (i > 1 ? " " : "");
        command_line += argv[i];
    }
    return win_main(command_line.c_str());
}
