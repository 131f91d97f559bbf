// The cars step of the builder: content/cars/*.txt and liveries.txt become 3ddata/cars and
// 3ddata/cockpits/<cockpit> in the game folder, with their .xb twins.
#pragma once

#include <filesystem>
#include <string>

#include "cars/car_database.h"

// Reads the designs in the car type order of data/cars/cardata.dat, with their cockpit names,
// and the team liveries. False with a message on a fault.
bool read_car_set(const std::filesystem::path& content_folder, t_car_set& cars, std::string& error);

// Rebuilds when an output is missing or older than a source or the builder; prints progress.
// Returns the number of failures.
int build_car_databases(const std::filesystem::path& content_folder, const std::filesystem::path& game_folder,
                        std::filesystem::file_time_type builder_time);

// Writes one database's four object files and textures.dxt into the folder.
bool write_built_database(const t_built_database& database, const std::filesystem::path& folder);

// Draws every car (three-quarter view and side, in the works and a team livery) to PNGs in the
// folder, through a small software renderer. Returns the number of failures.
int preview_cars(const std::filesystem::path& content_folder, const std::filesystem::path& output_folder);
