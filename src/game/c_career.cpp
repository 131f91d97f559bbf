#include "game/c_career.h"

#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_options.h"

namespace {

struct t_career_state {
    int32_t test_session_running = 0;
    float test_target_lap_time = 0.0f;  // seconds
};

t_career_state state;

}  // namespace

int32_t is_career_test_session()
{
    return state.test_session_running;
}

void set_career_test_session(int32_t running)
{
    state.test_session_running = running;
}

float get_test_target_lap_time()
{
    return state.test_target_lap_time;
}

void set_test_target_lap_time(float seconds)
{
    state.test_target_lap_time = seconds;
}

void make_transfer_offers()
{
    set_game_flow_flag(GAME_FLOW_OFFERS_MADE, 1);
}

void end_transfers()
{
    set_game_data_changed(1);
    set_game_flow_flag(GAME_FLOW_OFFERS_MADE, 0);
    set_transfers_done(1);
}

void new_season()
{
    schedule_championship_season();
    set_game_flow_flag(GAME_FLOW_NEW_SEASON_SET_UP, 1);
}
