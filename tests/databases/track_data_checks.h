// What a loaded track data file must satisfy beyond its layout, as docs/data-formats.md states
// it: even node spacing, left-pointing unit side vectors, corner radii that match the ideal line's
// bends, pit and garage lines that rise from 0 to 1, pit values in their ranges.
#pragma once

#include <string>
#include <vector>

struct t_track_data;

// One text per broken rule (at most a few per rule); empty when the file is sound.
std::vector<std::string> check_track_data(const t_track_data& track);
