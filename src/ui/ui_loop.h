// The UI loop that the front end runs in, and the UI system's start.
//
// The toolkit is still to come: the loop here draws an empty front-end frame, pumps input and
// sound, and returns once the UI's quit is asked for (or never: a closed window ends the game
// from the input pump).
#pragma once

#include <cstdint>

using t_ui_quit_function = void (*)();

// The object pool's capacity and the function that the UI calls to leave a running race.
void init_ui_system(int32_t object_capacity, t_ui_quit_function quit);
t_ui_quit_function get_ui_quit_function();

void run_ui_loop();
// Ends run_ui_loop after its current pass.
void request_ui_loop_exit();
// The end of a UI frame inside the race loop's drawing pass.
void step_ui_frame();
