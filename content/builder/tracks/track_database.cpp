#include "tracks/track_database.h"

#include <bit>
#include <cmath>

#include "objects/object_files.h"
#include "output_staleness.h"
#include "tracks/scenery_textures.h"
#include "tracks/track_ground.h"
#include "tracks/track_scenery.h"
#include "tracks/track_textures.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t NOT_MOVABLE = -1;  // 0xFFFF: a placed piece that is no movable object

int32_t find_name(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t add_group(t_track_database& database, const char* suffix)
{
    return add_track_object(database, track_group_name(database.directory, suffix), 0);
}

}  // namespace

std::string track_group_name(const std::string& directory, const char* suffix)
{
    return directory + "_" + suffix;
}

uint16_t add_track_texture(t_track_database& database, t_source_texture texture)
{
    const int32_t found = find_name(database.objects.textures, texture.name);
    if (found >= 0) {
        return static_cast<uint16_t>(found);
    }
    database.objects.textures.push_back(texture.name);
    database.textures.push_back(std::move(texture));
    return static_cast<uint16_t>(database.textures.size() - 1);
}

int32_t add_track_geometry(t_track_database& database, t_source_geometry geometry)
{
    database.objects.geometries.push_back(std::move(geometry));
    return static_cast<int32_t>(database.objects.geometries.size() - 1);
}

int32_t add_track_object(t_track_database& database, const std::string& name, int32_t geometry)
{
    t_source_object object{};
    object.name = name;
    object.main_geometry = geometry;
    database.objects.names[SOURCE_OBJECT_NAMES].push_back(name);
    database.objects.objects.push_back(std::move(object));
    return static_cast<int32_t>(database.objects.objects.size() - 1);
}

void link_into_track_group(t_track_database& database, int32_t group, int32_t object,
                           const std::array<float, 3>& position, const std::array<float, 3>& angles)
{
    t_source_link link{};
    link.object_name = database.objects.objects[static_cast<std::size_t>(object)].name;
    link.object = object;
    link.values = {NOT_MOVABLE, NOT_MOVABLE};
    for (int i = 0; i < 3; ++i) {
        link.words[static_cast<std::size_t>(i)] =
            std::bit_cast<int32_t>(position[static_cast<std::size_t>(i)]);
        link.words[static_cast<std::size_t>(i + 3)] =
            std::bit_cast<int32_t>(angles[static_cast<std::size_t>(i)]);
    }
    database.objects.objects[static_cast<std::size_t>(group)].links.push_back(link);
}

int32_t find_track_group(const t_track_database& database, const char* suffix)
{
    return find_name(database.objects.names[SOURCE_OBJECT_NAMES],
                     track_group_name(database.directory, suffix));
}

bool make_track_database(const t_track_layout& layout, t_track_weather weather, const std::string& directory,
                         t_track_database& database, std::string& error)
{
    database = t_track_database{};
    database.directory = directory;
    t_object_source& objects = database.objects;
    objects.geometries.push_back({});  // geometry 0 is never used
    objects.names[SOURCE_TEXTURE_SET_NAMES].push_back("STANDARD");
    for (t_source_texture& texture : make_ground_textures(weather)) {
        add_track_texture(database, std::move(texture));
    }
    t_track_ground ground;
    build_track_ground(layout, weather, 0, ground);
    const int32_t road = add_group(database, "CUT_UP");
    const int32_t scenery = add_group(database, "SCENARY");
    for (t_ground_cell& cell : ground.cells) {
        const std::string suffix = "_" + std::to_string(cell.column) + "_" + std::to_string(cell.row);
        const std::array<float, 3> position{cell.centre[0], 0.0f, cell.centre[1]};
        const int32_t piece = add_track_object(database, track_group_name(directory, "CUT_UP") + suffix,
                                               add_track_geometry(database, std::move(cell.ground)));
        link_into_track_group(database, road, piece, position, {0.0f, 0.0f, 0.0f});
        if (!cell.scenery.batches.empty()) {
            const int32_t walls = add_track_object(database, track_group_name(directory, "SCENARY") + suffix,
                                                   add_track_geometry(database, std::move(cell.scenery)));
            link_into_track_group(database, scenery, walls, position, {0.0f, 0.0f, 0.0f});
        }
    }
    // The sky, lights, cameras and everything beside the road, standing on the land; the
    // placed-object group.
    add_track_scenery(layout, weather, directory, objects,
                      [&ground](float x, float z) { return terrain_height_at(ground.terrain, x, z); });
    return append_scenery_texture_entries(objects, weather, database.textures, error);
}

bool write_track_database(const t_track_database& database, const fs::path& folder, std::string& error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (!write_object_database_files(database.objects, folder)) {
        error = "cannot write the database in " + folder.string();
        return false;
    }
    if (!write_output_file(folder / "textures.dxt", make_texture_file(database.textures))) {
        error = "cannot write " + (folder / "textures.dxt").string();
        return false;
    }
    return true;
}
