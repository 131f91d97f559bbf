// The track code on the builder's test track (content/3ddata/tracks/testtrack) and its broken
// siblings (content/3ddata/test/tracks).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_surface.h"
#include "databases/track/track_config.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr float CELL = 64.0f;
constexpr float ORIGIN = -128.0f;

// The world position of a point given relative to the centre of cell (column, row).
struct t_point {
    float x;
    float z;
};
t_point in_cell(int32_t column, int32_t row, float dx, float dz)
{
    return {ORIGIN + CELL * (static_cast<float>(column) + 0.5f) + dx,
            ORIGIN + CELL * (static_cast<float>(row) + 0.5f) + dz};
}

void copy_folder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

class track : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("track");
        const fs::path dist(KVR_DIST_DIR);
        copy_folder(dist / "3ddata/tracks/testtrack", "3ddata/tracks/testtrack");
        for (const fs::directory_entry& bad : fs::directory_iterator(dist / "3ddata/test/tracks")) {
            copy_folder(bad.path(), fs::path("3ddata/tracks") / bad.path().filename());
        }
        init_track_module();
        // The file layer makes its tables at the first mapped file and keeps them.
        free_3d_object_database(load_3d_object_database("3ddata\\tracks\\testtrack"));
        blocks_before = memory_statistics.live_blocks;
    }
    void TearDown() override
    {
        unload_track();
        remove_test_folder(folder);
    }

    t_test_folder folder;
    int32_t blocks_before = 0;
};

struct t_ground_case {
    const char* where;
    t_point point;
    int32_t found;
    float height;
    float normal_y;  // when found
};

const t_ground_case ground_cases[] = {
    {"flat road", in_cell(0, 0, 3.0f, -7.0f), 1, 0.0f, 1.0f},
    {"bottom of the slope", in_cell(1, 1, 5.0f, -31.0f), 1, 0.125f, 0.99227786f},
    {"top of the slope", in_cell(1, 1, -5.0f, 30.0f), 1, 7.75f, 0.99227786f},
    {"kerb top", in_cell(2, 1, -20.0f, 12.0f), 1, 0.2f, 1.0f},
    {"on the kerb's upright side", in_cell(2, 1, -22.0f, 12.0f), 1, 0.2f, 1.0f},
    {"under a roof that faces down", in_cell(2, 1, 20.0f, 20.0f), 1, 0.0f, 1.0f},
    {"flat half of the fold", in_cell(2, 1, 6.0f, 4.0f), 1, 1.0f, 1.0f},
    {"over the fold's upright half", in_cell(2, 1, 2.0f, -2.0f), 1, 1.0f, 1.0f},
    {"the hole beside the fold", in_cell(2, 1, -4.0f, -4.0f), 0, 0.0f, 0.0f},
    {"beyond a piece cut short", in_cell(3, 0, 24.0f, 0.0f), 0, 0.0f, 0.0f},
    {"cell without road", in_cell(3, 3, 0.0f, 0.0f), 0, 0.0f, 0.0f},
    {"beyond the grid", {400.0f, 0.0f}, 0, 0.0f, 0.0f},
};

}  // namespace

TEST_F(track, loads_the_grid_and_sorts_every_placed_object)
{
    load_track("testtrack");
    const t_track_grid& grid = track_sectors.grid;
    EXPECT_FLOAT_EQ(grid.cell_size, CELL);
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.rows, 4);
    EXPECT_FLOAT_EQ(grid.origin_x, ORIGIN);
    EXPECT_FLOAT_EQ(grid.origin_z, ORIGIN);
    int32_t road_pieces = 0;
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        const t_3d_object* road = grid.cells[c].road_piece;
        if (road != nullptr) {
            ++road_pieces;
            const t_vector3 at = get_matrix_row(road->matrix, 3);
            EXPECT_EQ(find_track_sector_at(at.x, at.z), &grid.cells[c]) << c;
            EXPECT_EQ(road->attachment, grid.cells[c].road_attachment);
        }
    }
    EXPECT_EQ(road_pieces, 15);
    EXPECT_EQ(get_track_sector(3, 3)->road_piece, nullptr);
    EXPECT_NE(get_track_sector(3, 3)->scenery_piece, nullptr);
    // One puddle in its cell; the one beyond the last column has none and is left out.
    int32_t reflections = 0;
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        reflections += grid.cells[c].reflection_piece != nullptr ? 1 : 0;
    }
    EXPECT_EQ(reflections, 1);
    EXPECT_NE(get_track_sector(2, 2)->reflection_piece, nullptr);

    // Near: the tree at 300 m and the one at exactly 768 m; the tree beyond the grid is not built.
    EXPECT_EQ(get_track_sector(2, 0)->near_object_count, 1);
    EXPECT_EQ(get_track_sector(1, 2)->near_object_count, 1);
    int32_t near_objects = 0;
    for (int32_t c = 0; c < grid.cell_count; ++c) {
        near_objects += grid.cells[c].near_object_count;
        EXPECT_GT(grid.cells[c].radius, 0.0f);
        EXPECT_TRUE(std::isfinite(grid.cells[c].radius));
    }
    EXPECT_EQ(near_objects, 2);
    EXPECT_GE(get_track_sector(2, 0)->radius, 10.0f);  // the tree's crown stands 9 m tall
    // Far: the hoarding beyond 768 m and the board without distances.
    EXPECT_EQ(track_sectors.far_object_count, 2);
    // Movable: the two cones, placed and linked into their cell.
    ASSERT_EQ(get_track_object_count(), 2);
    const t_3d_object_id cone = find_3d_object_by_name(track_load_state.database, "CONE");
    for (int32_t i = 0; i < 2; ++i) {
        const t_track_object_instance& entry = get_track_objects()[i];
        EXPECT_EQ(entry.object_id, cone);
        EXPECT_EQ(entry.sector, find_track_sector_at(i == 0 ? 5.0f : -5.0f, 5.0f));
        EXPECT_FLOAT_EQ(matrix_element(entry.instance->matrix, 3, 2), 5.0f);
    }
    const t_track_sector* cone_cell = find_track_sector_at(5.0f, 5.0f);
    ASSERT_NE(cone_cell->dynamic_head, nullptr);

    // Three camera flashes, armed within 3.1 s.
    EXPECT_EQ(track_sectors.camera_flash_count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_GE(track_sectors.camera_flash_entries[i].timer, 0.0f);
        EXPECT_LE(track_sectors.camera_flash_entries[i].timer, 3.1f);
    }
    ASSERT_NE(find_track_sector_at(0.0f, 0.0f)->camera_flashes, nullptr);
    EXPECT_EQ(find_track_sector_at(0.0f, 0.0f)->camera_flashes->count, 2);

    // Frames 1 and 2 of ANIMATED1; none of the others exist.
    EXPECT_EQ(track_sectors.animated[0].frame_count, 2);
    EXPECT_EQ(track_sectors.animated[1].object_index, -1);

    // The placed objects' SUNLIGHT gives the sun; the sky dome's the flare and the cockpit light.
    const t_track_lighting& lighting = track_load_state.lighting;
    EXPECT_FLOAT_EQ(lighting.sun_direction.y, -0.8f);
    EXPECT_EQ(lighting.sun_light_colour, 0xFFFFF2D8u);
    EXPECT_EQ(lighting.ambient_colour, 0xFF595966u);
    const float sun = std::sqrt(1000.0f * 1000.0f + 2000.0f * 2000.0f + 500.0f * 500.0f);
    EXPECT_NEAR(lighting.sun_flare_direction.y, -2000.0f / sun, 1e-6f);
    EXPECT_NEAR(lighting.sun_flare_direction.z, 500.0f / sun, 1e-6f);
    EXPECT_FLOAT_EQ(lighting.cockpit_light_colour[0], 0.6f);
    EXPECT_FLOAT_EQ(lighting.cockpit_light_colour[2], 0.4f);

    // TARMAC_ROAD, KERB_RED and GRASS_FIELD name surfaces; the other textures do not.
    EXPECT_EQ(get_surface_texture_count(), 3);
    EXPECT_EQ(get_surface_texture_pair(1)->surface_type, SURFACE_KERB);
    // No configuration file: the defaults.
    EXPECT_FLOAT_EQ(track_config.fog_end, 750.0f);
    EXPECT_EQ(track_config.car_headlight_colour, 0xFFFFFFFFu);
}

TEST_F(track, unloading_leaves_no_block_and_every_load_has_a_new_stamp)
{
    load_track("testtrack");
    const int32_t first_stamp = track_load_state.id_stamp;
    EXPECT_GT(memory_statistics.live_blocks, blocks_before);
    load_track("testtrack");
    EXPECT_EQ(track_load_state.id_stamp, first_stamp + 1);
    unload_track();
    EXPECT_EQ(memory_statistics.live_blocks, blocks_before);
    EXPECT_EQ(track_load_state.database, NO_3D_OBJECT);
    EXPECT_EQ(find_track_sector_at(0.0f, 0.0f), nullptr);
    unload_track();  // harmless without a track

    track_load_state.id_stamp = TRACK_ID_STAMP_LIMIT;
    load_track("testtrack");
    EXPECT_EQ(track_load_state.id_stamp, 1);
}

TEST_F(track, the_console_command_loads_from_the_packed_folders_when_asked)
{
    fs::rename("3ddata/tracks/testtrack", "3ddata/testtrack");
    copy_folder("3ddata/testtrack", "3ddata/tracks.xb/testtrack");
    set_packed_track_folders(1);
    set_console_line("track testtrack");
    run_console_line();
    set_packed_track_folders(0);
    EXPECT_NE(track_load_state.database, NO_3D_OBJECT);
    EXPECT_EQ(track_sectors.grid.cell_count, 16);
}

TEST_F(track, cells_are_found_by_truncation_toward_zero)
{
    load_track("testtrack");
    struct t_cell_case {
        float x;
        int32_t inside;
        int32_t column;
    };
    const t_cell_case cases[] = {
        {ORIGIN + 4.0f * CELL, 0, 4},  // the far edge is outside
        {ORIGIN + 4.0f * CELL - 0.01f, 1, 3},
        {ORIGIN - 0.5f, 1, 0},   // just below the origin truncates to column 0
        {ORIGIN - CELL, 0, -1},  // a whole cell below is outside
        {std::numeric_limits<float>::quiet_NaN(), 0, -1},
        {1e30f, 0, -1},
    };
    for (const t_cell_case& c : cases) {
        int32_t column = 0;
        int32_t row = 0;
        EXPECT_EQ(get_track_sector_cell(c.x, 0.0f, column, row), c.inside) << c.x;
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, 2);
    }
}

TEST_F(track, ground_is_found_under_the_road_whatever_the_cache_holds)
{
    load_track("testtrack");
    t_elevation_cache* cache = create_elevation_cache();
    for (const t_ground_case& c : ground_cases) {
        for (int32_t pass = 0; pass < 3; ++pass) {
            // Fresh cache, then the same cache again (its own strip), then the default cache.
            t_elevation_cache* used = pass == 2 ? nullptr : cache;
            if (pass == 0) {
                reset_elevation_cache(cache);
            }
            float height = -99.0f;
            t_vector4 normal{};
            const int32_t found = get_track_elevation(c.point.x, c.point.z, height, normal, used);
            EXPECT_EQ(found, c.found) << c.where << " pass " << pass;
            EXPECT_TRUE(std::isfinite(height)) << c.where;
            EXPECT_NEAR(height, c.height, 1e-4f) << c.where << " pass " << pass;
            if (c.found != 0) {
                EXPECT_NEAR(normal.y, c.normal_y, 1e-5f) << c.where;
            }
        }
    }
    // A new cache that finds nothing gives its zero normal.
    t_elevation_cache* fresh = create_elevation_cache();
    float height = 1.0f;
    t_vector4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(get_track_elevation(400.0f, 0.0f, height, normal, fresh), 0);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(normal.y, 0.0f);
    destroy_elevation_cache(fresh);
    destroy_elevation_cache(cache);
    check_elevation_caches_released();
}

// One cache walked along lines across every piece agrees with a fresh search at every step.
TEST_F(track, cached_and_uncached_heights_agree)
{
    load_track("testtrack");
    t_elevation_cache* walker = create_elevation_cache();
    t_elevation_cache* fresh = create_elevation_cache();
    int32_t hits = 0;
    for (float z = -127.0f; z < 128.0f; z += 9.25f) {
        for (float x = -127.0f; x < 128.0f; x += 0.37f) {
            float walked = 0.0f;
            float searched = 0.0f;
            t_vector4 walked_normal{};
            t_vector4 searched_normal{};
            reset_elevation_cache(fresh);
            const int32_t a = get_track_elevation(x, z, walked, walked_normal, walker);
            const int32_t b = get_track_elevation(x, z, searched, searched_normal, fresh);
            ASSERT_EQ(a, b) << x << ", " << z;
            ASSERT_TRUE(std::isfinite(walked)) << x << ", " << z;
            if (a != 0) {
                ++hits;
                ASSERT_NEAR(walked, searched, 1e-4f) << x << ", " << z;
                ASSERT_NEAR(walked_normal.y, searched_normal.y, 1e-5f) << x << ", " << z;
            }
        }
    }
    EXPECT_GT(hits, 15000);
    destroy_elevation_cache(fresh);
    destroy_elevation_cache(walker);
}

// The fold's upright triangle comes first in its strip: a cache holding the strip skips it.
TEST_F(track, an_upright_triangle_in_a_cached_strip_gives_a_finite_height)
{
    load_track("testtrack");
    t_elevation_cache* cache = create_elevation_cache();
    float height = 0.0f;
    t_vector4 normal{};
    const t_point flat = in_cell(2, 1, 6.0f, 4.0f);
    ASSERT_EQ(get_track_elevation(flat.x, flat.z, height, normal, cache), 1);
    const uint8_t* strip = cache->strip;
    for (float along : {0.5f, 1.0f, 2.0f, 3.5f}) {
        const t_point upright = in_cell(2, 1, along, -along);
        ASSERT_EQ(get_track_elevation(upright.x, upright.z, height, normal, cache), 1) << along;
        EXPECT_EQ(cache->strip, strip);
        EXPECT_FLOAT_EQ(height, 1.0f) << along;
        EXPECT_FLOAT_EQ(normal.y, 1.0f) << along;
    }
    destroy_elevation_cache(cache);
}

TEST_F(track, the_last_hit_names_its_surface)
{
    load_track("testtrack");
    t_elevation_cache* cache = create_elevation_cache();
    EXPECT_EQ(get_elevation_cache_object_id(cache), -1);
    EXPECT_EQ(get_elevation_cache_surface_colour(cache), -1);
    float height = 0.0f;
    t_vector4 normal{};
    const t_point road = in_cell(0, 2, 0.0f, 0.0f);
    ASSERT_EQ(get_track_elevation(road.x, road.z, height, normal, cache), 1);
    const t_3d_object_id database = track_load_state.database;
    EXPECT_EQ(get_elevation_cache_object_id(cache), make_3d_id(database, 0));  // TARMAC_ROAD
    EXPECT_EQ(static_cast<uint32_t>(get_elevation_cache_surface_colour(cache)), 0xFFD2D2D7u);
    const t_point kerb = in_cell(2, 1, -20.0f, 0.0f);
    ASSERT_EQ(get_track_elevation(kerb.x, kerb.z, height, normal, cache), 1);
    EXPECT_EQ(get_elevation_cache_object_id(cache), make_3d_id(database, 1));  // KERB_RED
    EXPECT_EQ(static_cast<uint32_t>(get_elevation_cache_surface_colour(cache)), 0xFFC82828u);
    destroy_elevation_cache(cache);
}

TEST_F(track, loading_a_track_reads_the_surface_values)
{
    write_test_file("data/surface.dat",
                    "TYPE SURFACE_DIRT FRICTION 0.55 DRAG 0.8 A 0.01 B 3 C 0.02 D 0.7\nEND\n");
    load_track("testtrack");
    const t_surface_data* dirt = get_surface_data(SURFACE_DIRT);
    EXPECT_EQ(dirt->type, SURFACE_DIRT);
    EXPECT_FLOAT_EQ(dirt->friction, 0.55f);
    EXPECT_FLOAT_EQ(dirt->drag, 0.8f);
    EXPECT_FLOAT_EQ(dirt->cooling_factor, 0.7f);
}

TEST_F(track, caches_of_another_track_and_caches_left_alive_are_fatal)
{
    load_track("testtrack");
    t_elevation_cache* cache = create_elevation_cache();
    float height = 0.0f;
    t_vector4 normal{};
    ASSERT_EQ(get_track_elevation(10.0f, 10.0f, height, normal, cache), 1);
    --cache->track_stamp;
    EXPECT_DEATH(get_track_elevation(10.5f, 10.0f, height, normal, cache),
                 "ERROR: TRACKELE: elevation cache from a different track\\?");
    t_elevation_cache* second = create_elevation_cache();
    destroy_elevation_cache(second);
    ASSERT_EQ(get_live_elevation_cache_count(), 1);
    EXPECT_DEATH(check_elevation_caches_released(), "ERROR: TRACKELE: 1 Elevation Caches Undestroyed");
    destroy_elevation_cache(cache);
}

TEST_F(track, broken_exports_are_refused_with_their_message)
{
    struct t_bad_track {
        const char* name;
        const char* message;
    };
    const t_bad_track bad_tracks[] = {
        {"noroad", "TRACKINI: Track noroad does not have the correct track name in the export"},
        {"emptyroad", "TRACKINI: Track emptyroad has no road pieces"},
        {"asymmetric", "TRACKINI: Track asymmetric has no road piece symmetric in x to give the sector size"},
        {"flashoff", "Unable to find a track sector to put camera flashes"},
        {"glassreflection", "Unable to have translucent textures on a track sector reflection object"},
        {"nobox", "TRACKINI: Unable to get bounding box for MARKER"},
        {"missing", "FILES: Unable to read in file 3ddata.tracks.missing"},
    };
    for (const t_bad_track& bad : bad_tracks) {
        EXPECT_DEATH(load_track(bad.name), std::string("ERROR: ") + bad.message) << bad.name;
    }
    EXPECT_DEATH(load_track(nullptr), "ERROR: TRACKINI: Load Track called with NULL Track Parameter");
}

// Every cut of the object definitions either loads or stops with the database's message.
TEST_F(track, a_truncated_export_stops_with_a_message)
{
    const fs::path file = "3ddata/tracks/testtrack/3dobjdb.bin";
    const std::uintmax_t size = fs::file_size(file);
    std::vector<char> bytes(size);
    {
        std::ifstream in(file, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(size));
    }
    for (std::uintmax_t cut = 4; cut < size; cut += size / 9) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(cut));
        EXPECT_EXIT(
            {
                load_track("testtrack");
                std::fprintf(stderr, "LOADED\n");
                std::exit(0);
            },
            [](int status) {
                return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
            },
            "(LOADED|ERROR: 3DOBJDB: Damaged)")
            << "cut at " << cut;
    }
}

TEST_F(track, animations_step_every_quarter_second_and_flashes_rearm)
{
    load_track("testtrack");
    t_3d_object_database& database = *get_3d_object_database(track_load_state.database);
    const int32_t animated = get_3d_id_index(find_3d_object_by_name(track_load_state.database, "ANIMATED1"));
    const int32_t second = get_3d_id_index(find_3d_object_by_name(track_load_state.database, "ANIMATED1_2"));
    update_track_animations(0.2f);
    EXPECT_EQ(track_sectors.animated[0].frame, 0);
    update_track_animations(0.1f);
    EXPECT_EQ(track_sectors.animated[0].frame, 1);
    EXPECT_EQ(database.objects[animated].main_geometry, database.objects[second].main_geometry);
    update_track_animations(0.25f);
    EXPECT_EQ(track_sectors.animated[0].frame, 0);  // back to the first of two frames

    update_track_animations(4.0f);
    for (int32_t i = 0; i < track_sectors.camera_flash_count; ++i) {
        EXPECT_GE(track_sectors.camera_flash_entries[i].timer, 1.1f);
        EXPECT_LE(track_sectors.camera_flash_entries[i].timer, 3.1f);
    }
}

namespace {

std::vector<uint32_t> flash_colours;
t_vector3 flare_position;

struct t_view_from_above {
    t_matrix camera;
    t_3d_view* view;
};

// A wide view straight down from `height` over the point.
t_view_from_above look_down(t_point above, float height)
{
    t_view_from_above result{};
    set_identity_matrix(result.camera);
    set_matrix_row(result.camera, 1, {0.0f, 0.0f, 1.0f});
    set_matrix_row(result.camera, 2, {0.0f, -1.0f, 0.0f});
    set_matrix_row(result.camera, 3, {above.x, height, above.z});
    result.view = create_3d_view();
    set_3d_view_viewport(result.view, 0, 0, 640, 480);
    set_3d_view_clip_range(result.view, 10000.0f, 0.25f, 1.0f, 0.0f);
    set_3d_view_centre(result.view, 320.0f, 240.0f);
    set_3d_view_projection(result.view, 640.0f, 480.0f, 2.4f, 2.2f, APPROXIMATION_FINEST);
    return result;
}

void make_current(t_view_from_above& view)
{
    set_3d_view_camera(view.view, &view.camera);
    set_current_3d_view(view.view);
}

void release(t_view_from_above& view)
{
    set_current_3d_view(nullptr);
    free_memory(view.view);
}

}  // namespace

// From a camera over cell (1, 1) looking down, every cell is in view: the rings decide.
TEST_F(track, visible_cells_are_gathered_ring_by_ring)
{
    load_track("testtrack");
    t_track_scene_hooks hooks{};
    hooks.queue_deferred_draw = [](int32_t kind, uint32_t colour, const t_vector3&, float size) {
        EXPECT_EQ(kind, DEFERRED_DRAW_CAMERA_FLASH);
        EXPECT_FLOAT_EQ(size, 2.0f);
        flash_colours.push_back(colour);
    };
    set_track_scene_hooks(hooks);
    const t_point above = in_cell(1, 1, 0.0f, 0.0f);
    t_view_from_above view = look_down(above, 120.0f);
    make_current(view);
    reset_render_lists();
    set_current_render_list(allocate_render_list());

    t_track_sector* visible[32];
    const t_vector3 position{above.x, 120.0f, above.z};
    struct t_ring_case {
        int32_t radius;
        int32_t cells;
    };
    // R 2: the limit 6 leaves out the corner (+2, +2); the cells at -2 lie beyond the grid.
    for (const t_ring_case& c :
         {t_ring_case{0, 1}, t_ring_case{1, 9}, t_ring_case{2, 15}, t_ring_case{3, 16}}) {
        EXPECT_EQ(gather_visible_track_sectors(c.radius, position, visible, 32), c.cells) << c.radius;
    }
    EXPECT_EQ(visible[0], get_track_sector(1, 1));
    EXPECT_EQ(gather_visible_track_sectors(3, position, visible, 4), 4);  // never past the output

    // A flash in its last tenth of a second is queued, brightening toward 255.
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    flash_colours.clear();
    track_sectors.camera_flash_entries[0].timer = 0.05f;
    for (int32_t i = 1; i < track_sectors.camera_flash_count; ++i) {
        track_sectors.camera_flash_entries[i].timer = 1.0f;
    }
    const int32_t count = gather_visible_track_sectors(3, position, visible, 32);
    ASSERT_EQ(flash_colours.size(), 1u);
    EXPECT_EQ(flash_colours[0], 0x7F7F7F7Fu);
    // Road and scenery pieces while gathering, then near, movable and far objects.
    EXPECT_EQ(get_render_list_usage().entries, 16);
    add_track_sectors_to_render_list(visible, count);
    EXPECT_EQ(get_render_list_usage().entries, 16 + 2 + 2 + 2);

    reset_render_lists();
    release(view);
    set_track_scene_hooks({});
}

// A shadow 4 x 8 m across the corner of four cells falls on the road pieces of all four.
TEST_F(track, a_car_shadow_falls_on_every_road_piece_under_it)
{
    load_track("testtrack");
    t_track_scene_hooks hooks{};
    hooks.queue_deferred_draw = [](int32_t kind, uint32_t, const t_vector3& position, float) {
        if (kind == DEFERRED_DRAW_SUN_FLARE) {
            flare_position = position;
        }
    };
    int32_t shadow_texture = 0;  // any address names the texture here
    hooks.shadow_texture = reinterpret_cast<t_screen*>(&shadow_texture);
    set_track_scene_hooks(hooks);
    t_3d_object* car = create_3d_object(find_3d_object_by_name(track_load_state.database, "SHADOW_CASTER"));
    matrix_from_angles_and_position(car->matrix, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f);
    project_car_shadow_on_track({car, {0.5f, 0.0f, 1.0f}, 0.5f, 1}, 0);
    destroy_3d_object(car);
    for (int32_t column : {1, 2}) {
        for (int32_t row : {1, 2}) {
            const t_track_sector& sector = *get_track_sector(column, row);
            EXPECT_NE(sector.road_piece->draw_flags & OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS, 0);
            EXPECT_EQ(sector.road_piece->attachment, sector.road_attachment);
            ASSERT_NE(sector.road_attachment->projections, nullptr);
            EXPECT_EQ(sector.road_attachment->projections->texture, hooks.shadow_texture);
            // Black at the car's own darkness: 0.5 of full.
            EXPECT_EQ(sector.road_attachment->projections->colour, 0x7F000000U);
        }
    }
    EXPECT_EQ(get_track_sector(0, 1)->road_attachment->projections, nullptr);
    // The shadow's texture spans the 4 x 8 m under the caster: its centre and its side edge.
    const t_texture_projection& projection = *get_track_sector(1, 1)->road_attachment->projections;
    t_matrix world_to_texture{};
    multiply_matrices(world_to_texture, projection.world_to_projector, projection.projector_to_texture);
    struct t_spot {
        t_vector4 world;
        float u;
        float v;
    };
    for (const t_spot& spot :
         {t_spot{{0.5f, 0.0f, 1.0f, 1.0f}, 0.5f, 0.5f}, t_spot{{2.5f, 0.0f, 1.0f, 1.0f}, 1.0f, 0.5f},
          t_spot{{0.5f, 0.0f, 5.0f, 1.0f}, 0.5f, 0.0f}}) {
        t_vector4 texture{};
        transform_vector4(texture, world_to_texture, spot.world);
        EXPECT_NEAR(texture.x / texture.z, spot.u, 1e-4f);
        EXPECT_NEAR(texture.y / texture.z, spot.v, 1e-4f);
    }

    // Gathering the cells starts the next frame's projections afresh.
    t_view_from_above view = look_down(in_cell(1, 1, 0.0f, 0.0f), 120.0f);
    make_current(view);
    reset_render_lists();
    set_current_render_list(allocate_render_list());
    t_track_sector* visible[16];
    ASSERT_EQ(gather_visible_track_sectors(3, {-32.0f, 120.0f, -32.0f}, visible, 16), 16);
    EXPECT_EQ(get_track_sector(1, 1)->road_attachment->projections, nullptr);
    EXPECT_EQ(get_track_sector(1, 1)->road_piece->draw_flags & OBJECT_DRAW_FLAG_RECEIVES_PROJECTIONS, 0);
    // The sun flare sits 3000 m from the camera toward the sun.
    queue_sun_flare();
    const t_vector4& toward = track_load_state.lighting.sun_flare_direction;
    EXPECT_NEAR(flare_position.y, 120.0f - 3000.0f * toward.y, 1e-2f);
    reset_render_lists();
    release(view);
    set_track_scene_hooks({});
}

TEST(track_queues, never_grow_past_their_capacity)
{
    t_screen* textures[20];
    t_track_texture_list list{0, 12, textures};
    t_screen* offered[30];
    int32_t names[15];  // any address names a texture here
    for (int32_t i = 0; i < 30; ++i) {
        offered[i] = reinterpret_cast<t_screen*>(&names[i % 15]);
    }
    add_unique_track_textures(list, offered, 30);  // 15 distinct, twice
    EXPECT_EQ(list.count, 12);
    EXPECT_EQ(list.textures[11], offered[11]);
    add_unique_track_textures(list, offered, 5);
    EXPECT_EQ(list.count, 12);

    clear_track_draw_queue();
    t_3d_object items[TRACK_DRAW_QUEUE_CAPACITY + 1]{};
    for (t_3d_object& item : items) {
        add_to_track_draw_queue(&item);
    }
    EXPECT_EQ(track_sectors.draw_queue_count, TRACK_DRAW_QUEUE_CAPACITY);
    EXPECT_EQ(track_sectors.draw_queue[TRACK_DRAW_QUEUE_CAPACITY - 1], &items[TRACK_DRAW_QUEUE_CAPACITY - 1]);
    clear_track_draw_queue();
}

TEST(track_config_file, lines_set_their_values)
{
    struct t_config_case {
        const char* name;
        const char* text;
        float fog_start;
        float fog_end;
        uint32_t fog_colour;
        int32_t pc_fog;
        uint32_t headlights;
        float wetness;
    };
    const t_config_case cases[] = {
        {"lower_case", "track_wetness: 0.6\n", 50.0f, 750.0f, 0u, 0, 0xFFFFFFFFu, 0.6f},
        {"fog", "FOG: 10 200 0.5 255 128 0\n", 10.0f, 200.0f, 0x7FFF8000u, 0, 0xFFFFFFFFu, 0.0f},
        {"pc_fog", "PC_FOG: 10 200 0.5 255 128 0\n", 10.0f, 200.0f, 0x7FFF8000u, 1, 0xFFFFFFFFu, 0.0f},
        {"headlights", "CAR_HEADLIGHT_STRENGTH: 0.5\n", 50.0f, 750.0f, 0u, 0, 0x7F7F7F7Fu, 0.0f},
        {"not_a_key", "TYRES: 3\n// a remark\n\n", 50.0f, 750.0f, 0u, 0, 0xFFFFFFFFu, 0.0f},
        // A fog line cut short keeps the colour bytes it does not give.
        {"fog_cut_short", "PC_FOG: 1 2 0.25 10 20 30\nFOG: 5 6 1.0 40\n", 5.0f, 6.0f, 0xFF28141Eu, 1,
         0xFFFFFFFFu, 0.0f},
    };
    for (const t_config_case& c : cases) {
        t_test_folder folder = make_test_folder("track_config");
        write_test_file("3ddata/tracks/configs/" + std::string(c.name) + ".cfg", c.text);
        read_track_config(c.name);
        EXPECT_FLOAT_EQ(track_config.fog_start, c.fog_start) << c.name;
        EXPECT_FLOAT_EQ(track_config.fog_end, c.fog_end) << c.name;
        EXPECT_EQ(track_config.fog_colour, c.fog_colour) << c.name;
        EXPECT_EQ(track_config.pc_fog, c.pc_fog) << c.name;
        EXPECT_EQ(track_config.car_headlight_colour, c.headlights) << c.name;
        EXPECT_FLOAT_EQ(track_config.track_wetness, c.wetness) << c.name;
        remove_test_folder(folder);
    }
}
