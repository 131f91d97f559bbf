#include "game/c_champ.h"

namespace {

struct t_championship_state {
    int32_t race_index = -1;
    int32_t track_index = -1;
    int32_t laps = 0;
    int32_t race_count = 0;
};

t_championship_state state;

}  // namespace

int32_t get_championship_race_index()
{
    return state.race_index;
}

int32_t get_championship_race_track_index()
{
    return state.track_index;
}

int32_t get_championship_race_laps()
{
    return state.laps;
}

int32_t get_championship_race_count()
{
    return state.race_count;
}

void set_championship_race_count(int32_t count)
{
    state.race_count = count;
}

void set_championship_race(int32_t race_index, int32_t track_index, int32_t laps)
{
    state.race_index = race_index;
    state.track_index = track_index;
    state.laps = laps;
}

void start_championship_race(int32_t advance)
{
    if (advance == 1) {
        ++state.race_index;
    }
}
