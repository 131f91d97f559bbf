// The font step of the builder: rasterises free fonts into the game's two font files.
#pragma once

#include <filesystem>

// Writes fonts/fontbase.dat and fonts/fontdata.dat under the game folder when they are missing
// or older than the builder. Returns false when a font cannot be read or a file written.
bool build_fonts(const std::filesystem::path& game_folder);
