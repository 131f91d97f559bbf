// The front end's start-up and the life around it: the boot picture and its hold before the intro
// movies, the UI's own start (voices, the toolkit's type templates, pictures and colours, every
// screen), the entry into the front end with its frame callback (the attract race after 30 idle
// seconds, the background movie), and the loading fade between the front end and a race.
//
// Until the menu screens exist the front end has nothing to show: its frame callback then runs
// one quick race on the current options and ends the UI loop when the race is left.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"

#include "ui/ui_object.h"

inline constexpr const char* BOOT_PICTURE = "graphics\\bkgs\\boot1.psd";
inline constexpr float BOOT_FADE_SECONDS = 0.25f;
inline constexpr float INTRO_MINIMUM_SECONDS = 0.0f;
inline constexpr float INTRO_MAXIMUM_SECONDS = 5.0f;
inline constexpr float LOADING_FADE_SECONDS = 0.8f;
inline constexpr float ATTRACT_IDLE_SECONDS = 30.0f;

// Loads the picture, fades it in over a quarter of a second and frees it; the last frame stays
// on screen. A key press shows it whole at once.
void show_boot_picture(const char* file_name);
// Holds the current picture until the maximum has passed, or the skip key was pressed and the
// minimum has passed. The keyboard's Return, Space and Escape skip as the controllers' accept does.
void run_intro(float minimum_seconds, float maximum_seconds);
int32_t is_intro_skipped();

// Voices, the toolkit's predefined objects, pictures and colours, and all screen records.
void ui_init(int32_t full);
// Enters the front end: the "UI events" layer, the main menu and the autosave screen, and the
// front end's frame callback.
void push_ui_events_overlay();
// The UI loop's callback while the front end runs.
void front_end_ui_callback();

void request_loading_fade(int32_t pending);
int32_t is_loading_fade_pending();
// When a fade is pending: the loading picture fades in over 0.8 s while music and sounds fade
// out. Returns 1 in every case.
int32_t run_loading_fade();
// The loading pictures, at game shutdown.
void free_loading_pictures();
// The loading picture stays in use while the game starts and while sessions load.
void mark_loading_picture_in_use();
void release_loading_screen_pictures();
void clear_ui_screen_callback();

// The accept key: presses the highlighted button of the acting controller (the popup box's
// player while a popup with buttons is open).
void press_highlighted_button(t_input_event& event);
// The back key.
void go_back_screen(t_input_event& event);

// The background movie behind the front end: kind 0 none, 1 to 6 (see the table in the source).
enum t_background_movie : int32_t {
    BACKGROUND_MOVIE_NONE = 0,
    BACKGROUND_MOVIE_DEFAULT = 1,
    BACKGROUND_MOVIE_START = 2,
    BACKGROUND_MOVIE_TRACK = 3,
    BACKGROUND_MOVIE_WINNER = 4,
    BACKGROUND_MOVIE_WINNER_AGAIN = 5,
    BACKGROUND_MOVIE_DEFAULT_AGAIN = 6,
};
void set_background_movie_type(int32_t kind, t_ui_object* screen);
// Starts the requested movie when allowed: not while a race runs or files still load, and not
// again when it is the one already streaming. An unknown kind is fatal.
void start_background_movie();
int32_t get_requested_background_movie();
// The movie-end action of the predefined area and movie objects: their movie starts again.
void restart_movie_graphic(t_ui_object* object, int32_t argument);

// The display lost its device: a race that takes in-game keys opens its in-game menu, so that the
// player comes back to a paused race.
void on_device_lost();
void clear_device_lost_callback();

// Ends the UI loop and, when a race runs, asks it to return to the front end.
void quit_game_from_menu();
