// The race board of the head-up display: the position in the category, the laps still to run,
// the current, best and previous lap times, a contract test's target time, and the split and gap
// texts made at the checkpoints.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

// Draws the board of the player (entity) for the car it views.
void draw_race_board(t_entity* viewed_car, t_entity* player);

// At a checkpoint crossing of the car: the split texts of the car and, in a race, the gap to the
// car one place ahead in its category (group flag 0), or, for the player behind, the gap to the
// car (flag 1). Only at every third checkpoint.
void build_split_texts(t_entity* player, t_entity* car, int32_t lap_row, int32_t group_flag);

// "<name> (<lap time>)" under TXT_FASTEST_LAP, for the player whose camera views the entity.
void show_fastest_lap_message(t_entity* entity, const char16_t* name, float lap_time);

// The ordinal suffix text of a position counted from 1: TXT_SUPERSCRIPT_ST and the others.
int32_t get_ordinal_suffix_text(int32_t position);

// The car's best lap (0 without one) and the time of its lap so far, seconds.
float get_car_best_lap_time(t_entity* car);
float get_car_current_lap_time(t_entity* car);

// The label text and number of the split at a checkpoint index; false where no split is shown.
struct t_split_label {
    int32_t text;    // TXT_LAP_SECTOR or TXT_LAP
    int32_t sector;  // with TXT_LAP_SECTOR
};
bool get_split_label(int32_t checkpoint_index, t_split_label& label);
