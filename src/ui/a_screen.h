// Screen records and their life cycle: how a screen is made, what happens when the screen stack
// shows or hides it, the three screen frames, the background pictures and colours, and the
// change from one screen to another through a black fade that blocks input while it runs.
//
// A screen's build callback (its main action) asks whether the screen is now shown: if so it
// calls build_screen and sets up its own objects and keys, otherwise unbuild_screen.
#pragma once

#include <cstdint>

#include "ui/ui_object.h"

enum t_screen_frame : int32_t {
    SCREEN_FRAME_PLAIN = 0,
    SCREEN_FRAME_TITLE_BAR = 1,
    SCREEN_FRAME_HEADER = 2,
    NUM_SCREEN_FRAMES = 3,
};

// What build_screen is told a screen is; it picks the frame, colour and background.
enum t_screen_kind : int32_t {
    SCREEN_KIND_NO_BACKGROUND = 0,
    SCREEN_KIND_BARE = 1,  // the plain frame: a picture without title
    SCREEN_KIND_MENU = 4,
    SCREEN_KIND_HUB = 5,
    SCREEN_KIND_RACE_MENU = 6,
    SCREEN_KIND_STANDINGS = 7,
    SCREEN_KIND_IN_GAME = 8,
};

inline constexpr int32_t NUM_BACKGROUNDS = 3;
inline constexpr int32_t SCREEN_FADE_NUMBER = 1212;
inline constexpr float SCREEN_FADE_DURATION = 0.4f;  // seconds, each way
inline constexpr int32_t BUTTON_CONFIGURATION_SCREEN = 17;

// Once at the UI's start: the three frames, the fade and the background pictures.
void load_backgrounds();
t_ui_object* create_screen(int32_t number, t_ui_function build_callback);
// Null for an index outside 0..2.
t_texture_graphic* get_background_graphic(int32_t index);
t_ui_object* get_screen_frame(int32_t frame);
t_ui_object* get_screen_fade();

// back_allowed 1 or 0 sets the back-allowed flag; a negative value leaves it.
void build_screen(t_ui_object* screen, int32_t title_text, int32_t background, int32_t kind, int32_t movie,
                  int32_t title_argument, int32_t back_allowed);
void unbuild_screen(t_ui_object* screen);

// Leaves the active screen for `screen` through the fade; during a change the newest target wins.
void go_to_screen(t_ui_object* screen);
void start_screen_fade(t_ui_object* screen, int32_t entering);
void finish_screen_change(t_ui_object* object, int32_t argument);
int32_t is_screen_change_pending();
t_ui_object* get_pending_screen();
t_ui_object* get_previous_screen();

int32_t get_current_screen_kind();
int32_t is_back_allowed();

// The main menu screen, which its module names at creation.
void set_main_menu_screen(t_ui_object* screen);
t_ui_object* get_main_menu_screen();

// Forgets the frames, the fade, the backgrounds and every remembered highlight, for a toolkit
// started afresh (the objects themselves go with the toolkit).
void reset_screen_framework();

// The event that blocks every key while a fade-out runs.
void bind_no_screen_keys();

// Scratch shims.
inline constexpr int32_t UI_MAIN_MENU_SCREEN_NUMBER = 20;
inline int32_t get_screen_back_allowed() { return is_back_allowed(); }
t_ui_object* create_plain_frame();
