// The car 3D object database (3ddata/cars) and the cockpit databases (3ddata/cockpits/<name>)
// as object sources with their textures, ready for the object database writers.
#pragma once

#include <string>
#include <vector>

#include "cars/car_design.h"
#include "objects/object_source.h"
#include "objects/texture_db_files.h"

struct t_car_set {
    std::vector<t_car_design> designs;       // in car type order
    std::vector<std::string> cockpit_names;  // each design's cockpit database (cpit00 ...)
    std::vector<t_team_livery> liveries;     // one per team
};

struct t_built_database {
    t_object_source source;
    std::vector<t_source_texture> textures;  // in the order of source.textures
};

// Names the game looks up in the car database besides the car types.
inline constexpr const char* CAR_BODY_OBJECT = "A1";
inline constexpr const char* ARROW_OBJECT = "ARROW";
inline constexpr const char* CAMERA_OBJECT = "CAMERA";
inline constexpr const char* GENERIC_CAR_OBJECT = "GENERIC_CAR";
inline constexpr const char* STANDARD_TEXTURE_SET = "STANDARD";
// The object of a cockpit database: its database name and this.
inline constexpr const char* COCKPIT_OBJECT_SUFFIX = "_COCKPIT";
inline constexpr const char* COCKPIT_CAMERA = "COCKPIT";

// Fills everything; the textures are drawn on `threads` threads. False with a message when a
// design does not fit the database's limits.
bool make_car_database(const t_car_set& cars, int threads, t_built_database& database, std::string& error);
bool make_cockpit_database(const t_car_design& design, const std::string& name, t_built_database& database,
                           std::string& error);

std::string upper_case(std::string text);
