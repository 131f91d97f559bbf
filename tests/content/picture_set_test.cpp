// The builder's pictures for the front end and the HUD: every file the game loads is there, reads
// as a picture and has the shape its drawing code counts on; the race maps agree with the world
// square their tracks give, so that the cars' dots land on the road.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/pictures/psd_image.h"
#include "pictures/picture_sources.h"
#include "platform/memory.h"

namespace fs = std::filesystem;

namespace {

const fs::path GAME = KVR_DIST_DIR;
const fs::path CONTENT = fs::path(KVR_SOURCE_DIR) / "content";

// Loaded by name: the three groups of the front end's table, its on-demand pictures, the
// screens' backgrounds, the boot, loading and victory pictures and the HUD's own.
constexpr auto FIXED_PICTURES = std::to_array<const char*>({
    "ln_vert",
    "ln_horiz",
    "tick",
    "cross",
    "spanner",
    "arrow_up",
    "arrow_rt",
    "buttons/bigarrow",
    "star",
    "cl_beige",
    "cl_grey",
    "bars/list_bar",
    "bars/lb_corn",
    "bars/lb_mid",
    "bars/sld_grad",
    "bars/sld_fill",
    "bars/sld_outl",
    "buttons/bu_big",
    "buttons/bu_title",
    "buttons/bu_titl2",
    "buttons/button",
    "buttons/bu_outln",
    "buttons/bu_outl2",
    "buttons/bu_outl3",
    "buttons/bu_arrow",
    "buttons/bu_larro",
    "buttons/bu_rarro",
    "buttons/bu_sht",
    "buttons/bu_shtol",
    "buttons/bu_shto2",
    "buttons/bu_shtrd",
    "buttons/bu_rnd",
    "buttons/bu_rndol",
    "logos/ic_cats",
    "logos/ic_cats2",
    "logos/ic_cats3",
    "logos/logo",
    "buttons/bu_pc3",
    "buttons/bu_stix",
    "buttons/bu_stix2",
    "bkgs/cv_twopl",
    "faded",
    // group 1
    "game/race",
    "game/career",
    "game/tt",
    "game/chall",
    "game/onepl",
    "game/twopl",
    "game/easy",
    "game/medium",
    "game/hard",
    "game/extreme",
    "game/visual",
    "game/sound",
    "game/controls",
    "game/assists",
    "game/load",
    "game/save",
    "bkgs/bg_team",
    "bkgs/bg_team2",
    "bars/titbart",
    "bars/titbarb",
    "bars/subbart",
    "bars/subbarb",
    "bkgs/pos_scr",
    "flags/langUK",
    "flags/langGER",
    "flags/langFRA",
    "flags/langITA",
    "flags/langESP",
    "flags/austria",
    "flags/germany",
    "flags/italy",
    "flags/japan",
    "flags/uk",
    "flags/usa",
    "bkgs/cv_main",
    "bkgs/cv_onepl",
    "bkgs/cv_drkl",
    "bkgs/cv_drkr",
    "bkgs/unlocked",
    "game/bigcross",
    "bars/rt_grad",
    "bars/rt_fill",
    "bars/rt_outln",
    "bars/rt_grad2",
    "bars/rt_fill2",
    "bars/rt_outl2",
    "bars/snd_grad",
    "bars/snd_fill",
    "game/ic_lock",
    "game/ic_quest",
    "bars/txt_bkg1",
    "bars/txt_bkg2",
    // group 2, the HUD
    "bars/i_subbar",
    "ingame/start0",
    "ingame/start1",
    "ingame/start2",
    "ingame/start3",
    "ingame/start4",
    "ingame/corners",
    "ingame/cornbase",
    "ingame/sector",
    "speedo/digital0",
    "speedo/digital1",
    "ingame/biggears",
    "ingame/medgears",
    "speedo/revnum",
    // on demand, backgrounds, start-up and loading, victory
    "buttons/bu_pc2",
    "buttons/bu_pc",
    "buttons/bu_tit01",
    "bkgs/bg_a",
    "bkgs/start",
    "bkgs/boot1",
    "bkgs/loading",
    "big_logo",
    "bars/ld_grad",
    "bars/ld_fill",
    "bars/ld_outln",
    "game/victory1",
    "game/victory2",
    "game/victory3",
    // loaded by the HUD panels themselves
    "speedo/dialpal",
    "speedo/dialwpal",
    "speedo/abs",
    "speedo/abswd",
    "speedo/tcs",
    "speedo/tcswd",
    "ingame/fuel",
    "ingame/fuelw",
});

constexpr auto SETUP_ICONS =
    std::to_array<const char*>({"tyrecomp", "tyrepres", "gears", "brakes", "wings", "rideht", "rollbar",
                                "suspen", "camber", "toe_in", "fuelmass", "fuelmix", "ballast"});

constexpr auto CHALLENGE_PICTURES = std::to_array<const char*>({
    "chall/cars/auditt",   "chall/gtcup",        "chall/cars/noble",   "chall/ukgerm",
    "chall/cars/quaife",   "chall/eurocup",      "chall/cars/bmwm3",   "chall/germgt",
    "chall/sprint",        "chall/cars/sintura", "chall/gtscup",       "chall/cars/panozesp",
    "chall/storm",         "chall/cars/vemac",   "chall/sebcup",       "chall/cars/lister",
    "chall/atlantic",      "chall/cars/mclaren", "chall/ukcup",        "chall/fareast",
    "chall/cars/bmw",      "chall/procup",       "chall/cars/dome",    "chall/highspd",
    "chall/cars/panoz",    "chall/fastfuri",     "chall/cars/bentley", "chall/traffic",
    "chall/cars/audi",     "chall/audibent",     "chall/cars/pilbeam", "chall/sebring",
    "chall/cars/listerlm", "chall/bonus",        "chall/usjapeur",     "chall/rockov",
    "chall/cars/champcar",
});

// Strips of equal frames side by side, as the HUD and the widgets cut them.
struct t_strip {
    const char* name;
    int32_t frames;
};

constexpr std::array<t_strip, 12> STRIPS = {{
    {"buttons/bu_pc3", 2},
    {"ingame/fuel", 6},
    {"ingame/fuelw", 6},
    {"ingame/fuelntsc", 6},
    {"ingame/fuelwnts", 6},
    {"ingame/biggears", 9},  // R, N, 1 to 7
    {"ingame/medgears", 9},
    {"speedo/revnum", 21},  // 0 to 20 thousand
    {"logos/ic_cats", 3},   // one per category
    {"logos/ic_cats2", 3},
    {"logos/ic_cats3", 3},
    {"ingame/corners", 4},  // four icons a row
}};

// A picture the game reads, with its pixels freed after use.
struct t_read_picture {
    explicit t_read_picture(const fs::path& path) : image(read_psd_file(path.c_str())) {}
    ~t_read_picture() { free_memory(image.pixels); }
    t_read_picture(const t_read_picture&) = delete;
    t_read_picture& operator=(const t_read_picture&) = delete;

    int32_t alpha_at(int32_t x, int32_t y) const
    {
        return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * image.channel_count + 3];
    }
    bool has_visible_pixels() const
    {
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                if (alpha_at(x, y) > 0) {
                    return true;
                }
            }
        }
        return false;
    }

    t_psd_image image;
};

fs::path picture_path(const std::string& name)
{
    return GAME / "graphics" / (name + ".psd");
}

// Present, an RGBA picture the game can read and not blank.
void expect_picture_file(const fs::path& path)
{
    const std::string name = path.string();
    ASSERT_TRUE(fs::exists(path)) << name;
    const t_read_picture picture(path);
    EXPECT_EQ(picture.image.channel_count, 4) << name;
    EXPECT_GT(picture.image.width, 0) << name;
    EXPECT_TRUE(picture.has_visible_pixels()) << name << " is blank";
}

void expect_picture(const std::string& name)
{
    expect_picture_file(picture_path(name));
}

t_picture_sources read_sources()
{
    t_picture_sources sources;
    std::string error;
    EXPECT_TRUE(read_picture_sources(CONTENT, sources, error)) << error;
    return sources;
}

}  // namespace

TEST(picture_set, every_picture_the_front_end_and_the_hud_load_is_built)
{
    for (const char* name : FIXED_PICTURES) {
        expect_picture(name);
    }
    for (const char* name : SETUP_ICONS) {
        expect_picture(std::string("csetup/") + name);
    }
    for (const char* name : CHALLENGE_PICTURES) {
        expect_picture(name);
    }
    for (int32_t digit = 0; digit <= 9; ++digit) {
        expect_picture("numbers/med" + std::to_string(digit));
        expect_picture("numbers/big" + std::to_string(digit));
    }
    for (const char* name : {"ingame/rearview", "trackmap/dot_car", "trackmap/dot_car2"}) {
        expect_picture(name);
    }
    // The race view's sprites over the cars.
    for (const char* name : {"grudge", "oemot", "bemot"}) {
        expect_picture_file(GAME / "sprites" / "emoticon" / (std::string(name) + ".psd"));
    }
    for (const char* name : {"default", "start", "winner"}) {
        EXPECT_GT(fs::file_size(GAME / "graphics" / "anims" / (std::string(name) + ".wmv")), 0u) << name;
    }
}

TEST(picture_set, strips_full_screen_pictures_and_the_driving_aid_icons_have_their_shapes)
{
    for (const t_strip& strip : STRIPS) {
        const t_read_picture picture(picture_path(strip.name));
        EXPECT_EQ(picture.image.width % strip.frames, 0) << strip.name;
    }
    for (const char* name : {"bkgs/bg_a", "bkgs/start", "bkgs/boot1", "bkgs/loading", "game/victory1",
                             "game/victory2", "game/victory3"}) {
        const t_read_picture picture(picture_path(name));
        EXPECT_EQ(picture.image.width, 640) << name;
        EXPECT_EQ(picture.image.height, 480) << name;
    }
    for (const char* name : {"bars/titbart", "bars/titbarb", "buttons/bu_tit01"}) {
        EXPECT_EQ(t_read_picture(picture_path(name)).image.width, 640) << name;
    }
    // 30 square icons, four a row: eight rows, each icon the size of the base it is drawn over.
    const t_read_picture corners(picture_path("ingame/corners"));
    const t_read_picture base(picture_path("ingame/cornbase"));
    const int32_t cell = corners.image.width / 4;
    EXPECT_EQ(corners.image.height, cell * 8);
    EXPECT_EQ(base.image.width, cell);
    EXPECT_EQ(base.image.height, cell);
    // Every one of the 30 cells holds an icon; the two spare cells are empty.
    for (int32_t type = 0; type < 32; ++type) {
        const int32_t left = (type % 4) * cell;
        const int32_t top = (type / 4) * cell;
        bool drawn = false;
        for (int32_t y = top; y < top + cell && !drawn; ++y) {
            for (int32_t x = left; x < left + cell && !drawn; ++x) {
                drawn = corners.alpha_at(x, y) > 0;
            }
        }
        EXPECT_EQ(drawn, type < 30) << "icon " << type;
    }
}

TEST(picture_set, every_track_and_team_has_its_pictures)
{
    const t_picture_sources sources = read_sources();
    ASSERT_EQ(sources.tracks.size(), 12u);
    ASSERT_EQ(sources.teams.size(), 27u);
    for (const t_track_art& track : sources.tracks) {
        expect_picture("logos/tracks/" + track.directory);
        expect_picture("tracks/" + track.directory);
        const t_read_picture one(picture_path("trackmap/" + track.directory));
        const t_read_picture two(picture_path("trackmap/2player/" + track.directory));
        EXPECT_EQ(two.image.width * 2, one.image.width) << track.directory;
        EXPECT_EQ(two.image.height * 2, one.image.height) << track.directory;
        EXPECT_GT(fs::file_size(GAME / "graphics" / "anims" / "tracks" / (track.directory + ".wmv")), 0u);
    }
    for (const t_team_art& team : sources.teams) {
        expect_picture("logos/cars/" + team.file_name);
        for (const char* mood : {"happy", "normal", "mad", "car"}) {
            expect_picture("managers/" + team.file_name + "/" + mood);
        }
    }
}

// The game places a car's dot by mapping its world x and z from the track's world square onto
// the map's pixel rectangle; the map picture must show the road at those places.
TEST(picture_set, the_race_maps_show_the_road_where_the_cars_dots_go)
{
    const t_picture_sources sources = read_sources();
    for (const t_track_art& track : sources.tracks) {
        ASSERT_TRUE(track.has_layout) << track.directory;
        const auto& world = track.map_world;
        const auto& pixels = track.map_pixels;
        const float world_width = world[2] - world[0];
        const float world_height = world[3] - world[1];
        // A square of the world on a square of pixels keeps the circuit's shape.
        EXPECT_NEAR(world_width / world_height, 1.0f, 0.01f) << track.directory;
        EXPECT_NEAR((pixels[2] - pixels[0]) / (pixels[3] - pixels[1]), 1.0f, 0.01f) << track.directory;
        const t_read_picture map(picture_path("trackmap/" + track.directory));
        int32_t misses = 0;
        int32_t tried = 0;
        for (std::size_t i = 0; i < track.layout.samples.size(); i += 25) {
            const auto& position = track.layout.samples[i].position;
            const float u = (position[0] - world[0]) / world_width;
            const float v = (position[2] - world[1]) / world_height;
            ASSERT_TRUE(u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f) << track.directory << " leaves its map";
            const auto x = static_cast<int32_t>(pixels[0] + u * (pixels[2] - pixels[0]));
            const auto y = static_cast<int32_t>(pixels[3] - v * (pixels[3] - pixels[1]));
            ++tried;
            misses += map.alpha_at(x, y) < 128 ? 1 : 0;
        }
        EXPECT_EQ(misses, 0) << track.directory << ": " << misses << " of " << tried
                             << " places off the road";
    }
}
