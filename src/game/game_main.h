// The game main: start-up on the game thread, the frame loop and the end of the game.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SETTINGS_TEXT_SIZE = 256;  // bytes, with the terminating zero

// The settings file written by the configuration program.
struct t_display_settings {
    char adapter[SETTINGS_TEXT_SIZE];
    int32_t width;         // pixels
    int32_t height;        // pixels
    int32_t colour_depth;  // bits per pixel
    int32_t full_screen;   // 1 full screen, 0 a window
    char sound_device[SETTINGS_TEXT_SIZE];
    int32_t detail_flags;  // bits 0 and 1
    int32_t model_detail;
    int32_t visual_range;
};

inline constexpr int32_t DEFAULT_COLOUR_DEPTH = 32;

// What the game runs with where the file is silent.
inline constexpr t_display_settings DEFAULT_STARTUP_SETTINGS = {{}, 640, 480, DEFAULT_COLOUR_DEPTH, 0, {},
                                                                0,  0,   0};

extern t_display_settings startup_settings;

// Reads config/setbench.ini; 0 when it does not exist. Blank lines are passed over; a value the
// file lacks, or holds garbled or out of range, keeps what the record held.
int32_t read_setbench_ini(t_display_settings& settings);

// The game main's steps, in the order it runs them; the test harness runs the same ones.
// The random generators, controllers, music, movies and console of the game thread.
void start_game_thread_services();
// The device in the settings' mode, the renderer and the sound manager.
void start_display(const t_display_settings& settings);
// The five texture fonts of the game.
void create_ui_fonts();
// Every subsystem that the front end and the races use, in its order; config.cfg runs last but
// one, once every console variable exists.
void start_game();
// Releases what start_game made, on the game thread; nothing before start_game.
void shutdown_game();

// Runs the game on the game thread; ends the program through exit_game_thread.
[[noreturn]] void game_startup(int32_t argument_count, char** arguments);
