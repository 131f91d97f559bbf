// Runs the real programs in a temporary game folder under the test's display, and works
// their windows as a user (or a window manager) would.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct t_program_run {
    pid_t pid;
    std::string folder;       // the game folder the program runs in
    std::string stderr_path;  // its standard error
};

// A fresh game folder with the program copied in, an empty settings file and links to the built
// game data (every folder of the built game folder but the player's own: config, savedata, logs).
std::string make_game_folder(const char* purpose, const std::string& program);

// Starts the program in the folder; `with_display` false runs it without a display.
t_program_run start_program(const std::string& folder, const std::string& program_name,
                            const std::vector<std::string>& arguments, bool with_display,
                            const char* stderr_name = "stderr.txt");

// Kills the program if a failed check leaves it running.
struct t_program_guard {
    t_program_run& run;
    ~t_program_guard();
};

// Waits for the end; the wait status, or -1 after the timeout (the program is then killed).
int wait_for_program(t_program_run& run, int timeout_milliseconds);

// A top-level window with exactly this name, polled for up to the timeout; 0 when none.
unsigned long find_window(const char* name, int timeout_milliseconds);
// Every window of that name, at any depth, as they stand now.
std::vector<unsigned long> find_windows(const char* name);
// A top-level dialog window (a message box), polled for up to the timeout; 0 when none.
unsigned long find_dialog_window(int timeout_milliseconds);
bool window_size(unsigned long window, int& width, int& height);

// What a window manager sends when the user clicks the close button.
void request_window_close(unsigned long window);
void press_key(unsigned long window, const char* key_name);
// Only the press (down) or only the release of the key.
void hold_key(unsigned long window, const char* key_name, bool down);

std::string read_text_file(const std::string& path);
bool wait_for_text(const std::string& path, const std::string& text, int timeout_milliseconds);
