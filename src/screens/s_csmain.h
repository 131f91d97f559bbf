// The car set-up hub: the race engineer, loading and saving a set-up, the set-up pages, and the
// team's default set-up.
#pragma once

#include <cstdint>

inline constexpr int32_t CSMAIN_SCREEN_NUMBER = 5;

enum t_csmain_button : int32_t {
    CSMAIN_BUTTON_RACE_ENGINEER = 0,
    CSMAIN_BUTTON_LOAD = 1,
    CSMAIN_BUTTON_SAVE = 2,
    CSMAIN_BUTTON_ALTER = 3,
    CSMAIN_BUTTON_DEFAULT = 4,
    CSMAIN_BUTTON_COUNT = 5,
};

void create_csmain_screen();
// Shows the hub for player 0 or 1.
void open_car_setup_hub(int32_t player);
int32_t get_car_setup_player();

// The race engineer is offered only when exactly one player plays.
bool is_race_engineer_button_enabled();
// The team's default set-up copied over the player's own.
void restore_default_car_setup(int32_t player);
