// The in-game menu: the pause menu of a race session over the HUD. It freezes simulated time,
// offers Continue, Restart race, Save replay and Exit (labelled by the session), asks in the popup
// box before restarting or leaving, and resumes the race when it closes. During replay viewing it
// is the replay's menu.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input/input_events.h"

struct t_ui_object;

inline constexpr int32_t INGAME_MENU_SCREEN_NUMBER = 201;

enum t_ingame_menu_button : int32_t {
    INGAME_MENU_CONTINUE = 0,
    INGAME_MENU_RETURN_TO_PIT_GARAGE = 1,
    INGAME_MENU_RESTART_RACE = 2,
    INGAME_MENU_CAR_SETUP = 3,
    INGAME_MENU_SAVE_REPLAY = 4,
    INGAME_MENU_EXIT = 5,
    INGAME_MENU_BUTTON_COUNT = 6,
};

struct t_ingame_menu {
    t_ui_object* screen;
    t_ui_object* frame;
    t_ui_object* title;
    std::array<t_ui_object*, INGAME_MENU_BUTTON_COUNT> buttons;
    int32_t player;                      // who opened it, 0 or 1
    int32_t opened_by_key;               // the opening key event was a key release
    int32_t replay_viewing;              // opened while a replay plays back
    std::array<int32_t, 2> highlighted;  // each player's highlighted button
    int32_t exit_text;                   // the Exit button's label
};

// Once, when all screens are made; also binds the pause keys of the in-race layer to the menu.
void build_ingame_menu();
const t_ingame_menu& get_ingame_menu();

// From the players' pause keys (null: player 0, from the game itself). Nothing while open.
void show_ingame_menu(t_input_event* event);
// Closes the menu; unless keep_paused, the race resumes.
void close_ingame_menu(int32_t keep_paused);
int32_t is_ingame_menu_open();

// The screen's build callback and the buttons' action (the button's number is its index).
void ingame_menu_build_callback(t_ui_object* screen, int32_t argument);
void on_ingame_menu_button(t_ui_object* button, int32_t argument);
void press_ingame_menu_button(int32_t index);
// The two popup answers.
void on_restart_confirmed(t_ui_object* button, int32_t argument);
void on_exit_confirmed(t_ui_object* button, int32_t argument);

// The menu's keys: the highlight moves over the visible buttons, wrapping.
void move_ingame_menu_highlight(int32_t player, int32_t step);
