// Whether the player's game data has changed since it was last saved.
#pragma once

#include <cstdint>

void set_game_data_changed(int32_t changed);
// The flag while saving is enabled, else 0.
int32_t game_data_needs_saving();
void set_saving_enabled(int32_t enabled);
int32_t get_saving_enabled();

// The mode of play: 0 single race, 1 career, 2 time trial, 5 challenge.
enum t_game_type : int32_t {
    GAME_TYPE_SINGLE_RACE = 0,
    GAME_TYPE_CAREER = 1,
    GAME_TYPE_TIME_TRIAL = 2,
    GAME_TYPE_CHALLENGE = 5,
};

inline constexpr int32_t MAX_HUMAN_PLAYERS = 2;

int32_t get_game_type();
void set_game_type(int32_t type);
// 0 in attract-mode and demonstration races, 1, or 2 on a split screen.
int32_t get_human_player_count();
void set_human_player_count(int32_t count);
// The camera sub-type that a player chose (player 0 or 1; other players read 0 and are not
// stored). Storing a different value outside a running game marks the game data changed.
int32_t get_player_camera_view(int32_t player);
void set_player_camera_view(int32_t player, int32_t view);
// 1 for the 16:9 projection.
int32_t is_widescreen();
void set_widescreen(int32_t on);
// Non-zero shows the rear-view mirrors in the cockpit and the proximity panel.
int32_t get_game_display_option_a();
void set_game_display_option_a(int32_t value);
