// The challenge events' team substitutions, as the rest of the race asks about them.
//
// Only the least of it is here yet: with no challenge loaded there are no substitutions.
#pragma once

#include <cstdint>

int32_t get_challenge_index();
// The substitution pairs of challenge n.
int32_t count_challenge_entries(int32_t challenge);
// The team id that challenge n pairs with the given team id; the id itself when none.
int32_t find_challenge_entry(int32_t challenge, int32_t team_id);
