// What the race engineer says about the player's laps in a time trial, a practice and a
// contract's test session, and about the player's overtakes in a race.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// At the player's line crossing in a time trial that is no test, and in practice without the
// set-up review: a new record or a best lap.
void report_practice_lap_result(t_entity* car, t_entity* engineer);
// At the player's line crossing in a contract's test session: the lap against the team's target.
void report_contract_test_lap(t_entity* car, t_entity* engineer);
// The head-up display's position display saw the player's class position change: gained is 1
// for a place gained, 0 for one lost.
void race_engineer_message(int32_t gained);
