// The cars of a session: every car of the race entry, with its driver and sound effects, put
// where the session wants it.
//
// The car class is still to come: only the least that the session start calls is here.
#pragma once

#include <cstdint>

void create_grid_cars(int32_t start_checkpoint);
