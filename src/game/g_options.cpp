#include "game/g_options.h"

namespace {

struct t_game_data_state {
    int32_t changed = 0;
    int32_t saving_enabled = 1;
};

t_game_data_state state;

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
