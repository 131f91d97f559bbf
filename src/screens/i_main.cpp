#include "screens/i_main.h"

#include "game/g_race_loop.h"

void close_ingame_menu(int32_t /*without_resume*/)
{
    game_run_state.in_game_menu_open = 0;
}
