// The in-game menu. Still to come: only its closing, which the end of a session calls.
#pragma once

#include <cstdint>

// Closes the menu; with resume 0 the race stays paused.
void close_ingame_menu(int32_t without_resume);
