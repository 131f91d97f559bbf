#include "game/g_options.h"

#include <array>

#include "game/g_race_loop.h"

namespace {

struct t_game_data_state {
    int32_t changed = 0;
    int32_t saving_enabled = 1;
};

t_game_data_state state;

struct t_game_options {
    int32_t game_type = GAME_TYPE_SINGLE_RACE;
    int32_t human_player_count = 1;
    std::array<int32_t, MAX_HUMAN_PLAYERS> camera_views = {0, 0};
    int32_t widescreen = 0;
    int32_t display_option_a = 1;
};

t_game_options game_options;

bool is_player_slot(int32_t player)
{
    return player >= 0 && player < MAX_HUMAN_PLAYERS;
}

}  // namespace

void set_game_data_changed(int32_t changed)
{
    state.changed = changed;
}

int32_t game_data_needs_saving()
{
    return state.saving_enabled != 0 ? state.changed : 0;
}

void set_saving_enabled(int32_t enabled)
{
    state.saving_enabled = enabled;
}

int32_t get_saving_enabled()
{
    return state.saving_enabled;
}

int32_t get_game_type()
{
    return game_options.game_type;
}

void set_game_type(int32_t type)
{
    game_options.game_type = type;
}

int32_t get_human_player_count()
{
    return game_options.human_player_count;
}

void set_human_player_count(int32_t count)
{
    game_options.human_player_count = count;
}

int32_t get_player_camera_view(int32_t player)
{
    return is_player_slot(player) ? game_options.camera_views[static_cast<std::size_t>(player)] : 0;
}

void set_player_camera_view(int32_t player, int32_t view)
{
    if (!is_player_slot(player)) {
        return;
    }
    int32_t& stored = game_options.camera_views[static_cast<std::size_t>(player)];
    if (stored != view && is_game_running() == 0) {
        set_game_data_changed(1);
    }
    stored = view;
}

int32_t is_widescreen()
{
    return game_options.widescreen;
}

void set_widescreen(int32_t on)
{
    game_options.widescreen = on;
}

int32_t get_game_display_option_a()
{
    return game_options.display_option_a;
}

void set_game_display_option_a(int32_t value)
{
    game_options.display_option_a = value;
}
