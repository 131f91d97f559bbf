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

struct t_ui_object;

// The screen that follows `left` on the current game type's path, with the game-rule steps that
// lie between the two screens (weekends begun and ended, seasons ended, transfers, challenge
// events booked, screens with nothing to show passed over). With go 0, or when either screen is
// the race menu, the chosen screen is put on top of the stack at once; otherwise the front end
// moves to it. A game type without a path is fatal.
void game_action_next_screen(t_ui_object* left, int32_t go);

// Ends the race weekend, sets up the grid again and shows the race menu.
void game_action_restart_weekend();

// 1 while the team manager is entered from the season hub ahead of a race at a track the player
// has not raced yet; 0 once the player goes on to the team and car screen.
int32_t get_manager_screen_mode();
void set_manager_screen_mode(int32_t mode);

// The final position (0, 1 or 2) whose picture the victory screen shows.
int32_t get_victory_position();
void set_victory_position(int32_t position);

// The screen that the end of a session returns to instead of the game type's main screen (the
// race menu, remembered by a career test session); null for none.
void set_session_return_screen(t_ui_object* screen);
t_ui_object* get_session_return_screen();
