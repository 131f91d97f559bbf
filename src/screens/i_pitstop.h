// The pit-stop choice panel of a player: what the stop services, and whether to go out on an out
// lap or a flying lap. It is built closed at start-up and closed again at every reset; nothing in
// the game opens it yet, as its opening step does nothing.
#pragma once

#include <array>
#include <cstdint>

struct t_ui_object;

inline constexpr int32_t PIT_PANEL_BUTTON_COUNT = 8;
inline constexpr int32_t PIT_PANEL_OPTION_COUNT = 5;  // buttons 2 to 6 toggle these

enum t_pit_panel_button : int32_t {
    PIT_PANEL_OUT_LAP = 0,
    PIT_PANEL_FLYING_LAP = 1,
    PIT_PANEL_FIRST_OPTION = 2,
    PIT_PANEL_ACCEPT = 7,
};

struct t_pit_panel {
    t_ui_object* panel;
    std::array<t_ui_object*, PIT_PANEL_BUTTON_COUNT> buttons;
    std::array<int32_t, PIT_PANEL_OPTION_COUNT> options;  // the service request, 0 or 1 each
    int32_t highlighted;                                  // button index
    int32_t open;
};

void build_pit_stop_panel(t_ui_object* container, int32_t player);
const t_pit_panel& get_pit_panel(int32_t player);

// The opening step, from the HUD while the player's car stands in its garage in practice and from
// the car's pit code: it opens nothing.
void open_player_pit_menu(int32_t player, int32_t flag);
// Shows the panel with its keys; the opening step's decision, were it to open.
void show_player_pit_panel(int32_t player);
// Hides an open panel and removes its keys; a racing player's car gets the chosen service.
void close_player_pit_menu(int32_t player);
int32_t is_player_pit_panel_open(int32_t player);

// The panel's keys, bound while it is open.
void press_pit_panel_button(int32_t player, int32_t button);
void move_pit_panel_highlight(int32_t player, int32_t step);
void toggle_pit_panel_option(int32_t player);
