#include "tracks/track_database.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

int32_t add_name(std::vector<std::string>& names, const std::string& name)
{
    const int32_t found = find_name(names, name);
    if (found >= 0) {
        return found;
    }
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

std::array<float, 4> colour_of(float value, float alpha = 1.0f)
{
    return {value, value, value, alpha};
}

// The sun of the weather, as a light of the placed objects covering the whole grid.
void add_sun(t_track_database& database, const t_track_ground& ground, t_track_weather weather, int32_t group)
{
    t_object_source& objects = database.objects;
    const float width = static_cast<float>(ground.columns) * 128.0f;
    const float depth = static_cast<float>(ground.rows) * 128.0f;
    const float x0 = ground.origin_x, z0 = ground.origin_z;
    const float x1 = x0 + width, z1 = z0 + depth;
    t_source_region region{"TRACK_AREA", {{x0, z0, x0, z1, x1, z0}, {x1, z0, x0, z1, x1, z1}}};
    // The game's inside test wants each triangle turning one way round (see the object sources).
    for (std::array<float, 6>& t : region.triangles) {
        const float turn = (t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0]);
        if (turn > 0.0f) {
            std::swap(t[2], t[4]);
            std::swap(t[3], t[5]);
        }
    }
    objects.regions.push_back(region);
    const t_track_lighting light = get_track_lighting(weather);
    std::array<float, 3> direction = light.sun_direction;
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (float& d : direction) {
        d /= length;
    }
    t_source_light sun{};
    sun.name = add_name(objects.names[SOURCE_LIGHT_NAMES], "SUNLIGHT");
    sun.region = static_cast<int32_t>(objects.regions.size() - 1);
    sun.vector_a = direction;
    sun.vector_b = {-direction[0] * 3000.0f, -direction[1] * 3000.0f, -direction[2] * 3000.0f};
    const float warm = weather == t_track_weather::DRY ? 1.0f : 0.9f;
    sun.colour_1 = {light.sun * 1.6f * warm, light.sun * 1.55f * warm, light.sun * 1.45f, 1.0f};
    sun.colour_2 = colour_of(light.ambient + light.floodlight * 0.5f);
    sun.radius_squared = (width * width + depth * depth) * 4.0f;
    sun.centre = {0.5f * (x0 + x1), 0.0f, 0.5f * (z0 + z1)};
    objects.objects[static_cast<std::size_t>(group)].lights.push_back(sun);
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

void make_track_database(const t_track_layout& layout, t_track_weather weather, const std::string& directory,
                         t_track_database& database)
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
    const int32_t placed = add_group(database, "OBJECTS");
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
    add_sun(database, ground, weather, placed);
    add_name(objects.names[SOURCE_LIGHT_NAMES], "COCKPIT");
    // The circuit's scenery (sky, buildings, trees, signs, lights, cameras) stands on the land.
    add_track_scenery(layout, weather, directory, objects,
                      [&ground](float x, float z) { return terrain_height_at(ground.terrain, x, z); });
    // The scenery's textures follow the ground's in the texture list; all are ours.
    std::string error;
    if (!append_scenery_texture_entries(objects, weather, database.textures, error)) {
        std::fprintf(stderr, "kvr_builder: %s: %s\n", directory.c_str(), error.c_str());
        std::abort();
    }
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
