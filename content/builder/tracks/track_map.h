// A top-down picture of a laid-out circuit, for looking at a design: run-off, road, kerbs, pit
// lane, garages and grid, with the centre line and the racing line.
#pragma once

#include <string>

#include "tracks/track_layout.h"
#include "tracks/track_racing_line.h"

// Writes a PNG about `pixels` wide on its longer side; false when it cannot be written.
bool write_track_map(const t_track_layout& layout, const t_racing_line& line, const std::string& path,
                     int pixels);
