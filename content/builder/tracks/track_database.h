// One weather directory's 3D database of a track: the ground pieces of every sector cell in the
// group <D>_CUT_UP, the barriers in <D>_SCENARY, and (from tracks/track_scenery.h)
// sun, then whatever scenery is added, written into 3ddata/tracks/<D>.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "objects/object_source.h"
#include "objects/texture_db_files.h"
#include "tracks/track_layout.h"
#include "tracks/track_weather.h"

// A database being made: objects and, for each name of objects.textures, its texture in order.
struct t_track_database {
    std::string directory;  // D
    t_object_source objects;
    std::vector<t_source_texture> textures;
};

// Names of the groups the game looks for.
std::string track_group_name(const std::string& directory, const char* suffix);  // e.g. "D_CUT_UP"

// Adds a texture (or finds one of the same name); returns its index.
uint16_t add_track_texture(t_track_database& database, t_source_texture texture);

// Adds a geometry; returns its index.
int32_t add_track_geometry(t_track_database& database, t_source_geometry geometry);

// Adds an object with a main geometry; returns its index. Its name must be new.
int32_t add_track_object(t_track_database& database, const std::string& name, int32_t geometry);

// Links an object into a group object (the object index of a group made here) at a position
// with angles (heading, pitch, roll), as a piece that never moves.
void link_into_track_group(t_track_database& database, int32_t group, int32_t object,
                           const std::array<float, 3>& position, const std::array<float, 3>& angles);

// The object index of a group (<D>_CUT_UP, <D>_SCENARY, <D>_OBJECTS), -1 when absent.
int32_t find_track_group(const t_track_database& database, const char* suffix);

// Makes the whole database in memory: the ground and barriers, then the scenery (sky, lights,
// placed objects in <D>_OBJECTS, cameras). False with a reason when a texture cannot be drawn.
bool make_track_database(const t_track_layout& layout, t_track_weather weather, const std::string& directory,
                         t_track_database& database, std::string& error);

// Writes the five files of the database into the folder.
bool write_track_database(const t_track_database& database, const std::filesystem::path& folder,
                          std::string& error);
