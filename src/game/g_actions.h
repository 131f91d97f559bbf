// The game-flow flags: seven switches that tell the steps between screens where the game stands.
#pragma once

#include <cstdint>

enum t_game_flow_flag : int32_t {
    GAME_FLOW_WEEKEND_BEGUN = 0,
    GAME_FLOW_GRID_SET_UP = 1,
    GAME_FLOW_RACE_INITIALISED = 2,
    GAME_FLOW_CAREER_RUNNING = 3,
    GAME_FLOW_CHAMPIONSHIP_SET_UP = 4,
    GAME_FLOW_OFFERS_MADE = 5,
    GAME_FLOW_NEW_SEASON_SET_UP = 6,
    GAME_FLOW_FLAG_COUNT = 7,
};

void set_game_flow_flag(int32_t flag, int32_t value);
int32_t get_game_flow_flag(int32_t flag);
void clear_game_flow_flags();

// Set by the choice to race the weekend again; while set, the after-weekend step is skipped for
// single races and time trials.
void set_weekend_repeat_flag(int32_t value);
int32_t get_weekend_repeat_flag();
