#include "game/g_challenge.h"

// The challenge tables are still to come: no challenge is loaded.
int32_t get_challenge_index()
{
    return 0;
}

int32_t count_challenge_entries(int32_t)
{
    return 0;
}

int32_t find_challenge_entry(int32_t, int32_t team_id)
{
    return team_id;
}
