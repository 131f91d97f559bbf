// The textures of our circuits: ground, scenery, sky and effect sprites, drawn with Cairo. Each is
// drawn and compressed once per weather however many track folders hold it.
//
// Ground textures, for the road pieces (u runs along the track unless said):
//   TARMAC_ROAD     512 x 512, 8 m a repeat
//   TARMAC_PIT      256 x 256, 4 m a repeat, lighter and smoother
//   TARMAC_GRID     256 x 256, one grid box: white bracket across the lower quarter (v 0.75..0.95)
//   TARMAC_START    256 x 256, chequered band across v 0.4..0.6
//   KERB_RED_WHITE  128 x 128, one red and one white block along u (2 m a repeat), raised ribs
//   KERB_BLUE_WHITE 128 x 128, the same in blue and white
//   CONCRETE_APRON  256 x 256, 4 m panels
//   DIRT_VERGE      256 x 256
//   GRASS_FIELD     512 x 512, 16 m a repeat
//   GRAVEL_TRAP     256 x 256, 4 m a repeat
// Texture names begin with the surface's word, which the surface lookup reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/object_source.h"
#include "objects/texture_db_files.h"
#include "tracks/track_weather.h"

inline constexpr std::size_t TRACK_WEATHER_COUNT = 3;

// Every texture these functions draw, in one fixed order.
const std::vector<std::string>& get_scenery_texture_names();
bool is_scenery_texture(std::string_view name);

// The textures.dxt entries for names (a track database's texture list), drawn for the weather.
// False naming the first name that is not one of ours.
bool make_scenery_texture_entries(const std::vector<std::string>& names, t_track_weather weather,
                                  std::vector<t_source_texture>& entries, std::string& error);
// Appends to entries the entry of every name of the source's texture list past entries' end (the
// textures the scenery added after the builder's own), so that the two lists agree.
bool append_scenery_texture_entries(const t_object_source& source, t_track_weather weather,
                                    std::vector<t_source_texture>& entries, std::string& error);

// Level 0 of one texture as straight RGBA bytes, for looking at it. False for an unknown name.
bool draw_scenery_texture(std::string_view name, t_track_weather weather, std::vector<uint8_t>& rgba,
                          int32_t& width, int32_t& height);

// Draws and compresses every texture of every weather on the given number of threads, so that the
// track folders built afterwards only copy them.
void prepare_scenery_textures(int32_t threads);
