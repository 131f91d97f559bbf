// The front end's start-up: the boot picture, the intro, the UI's own start and
// its input layer, and the loading fade between the front end and a race.
//
// The front end itself is still to come: only the least that the game main and the session
// steps call is here, each doing nothing visible yet.
#pragma once

#include <cstdint>

#include "platform/input/input_events.h"

void show_boot_picture(const char* file_name);
void run_intro();
// Voices, UI fonts, UI graphics, backgrounds and all screen records.
void ui_init(int32_t full);
void push_ui_events_overlay();
void run_loading_fade();
// The loading picture stays in use while the game starts and while sessions load.
void mark_loading_picture_in_use();
void release_loading_screen_pictures();
void clear_ui_screen_callback();

// The accept key: presses the highlighted button of the acting controller (the popup box's
// player while a popup with buttons is open).
void press_highlighted_button(t_input_event& event);
// The back key.
void go_back_screen(t_input_event& event);

// The background movie the front end asks for (0 none, 1 to 6). Only stored so far.
void set_background_movie_type(int32_t kind);
int32_t get_background_movie_type();
