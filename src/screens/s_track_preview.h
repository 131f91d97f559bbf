// The track preview before a career race: the track's logo and map, the team manager's word on
// the track when there is one, the class lap records and the lap length.
#pragma once

#include <cstdint>

#include "databases/db_track.h"

inline constexpr int32_t TRACK_PREVIEW_SCREEN_NUMBER = 21;
inline constexpr int32_t TRACK_PREVIEW_ROWS = 4;  // three lap records, then the length

void create_track_preview_screen();

// The value text of a row for a track: a record's time ("-" when none) or the length "%.2f %s"
// in the first player's unit.
void format_track_preview_value(char16_t (&text)[64], const t_track_record& track, int32_t row);
