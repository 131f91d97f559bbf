#include "movies/movie_build.h"

#include <array>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "movies/movie_backgrounds.h"
#include "movies/movie_intro.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t INTRO_FRAME_RATE = 25;      // frames per second
constexpr int32_t INTRO_SAMPLE_RATE = 22050;  // samples per second
constexpr int32_t LOGO_FRAMES = 3 * INTRO_FRAME_RATE;
constexpr int32_t TITLE_FRAMES = 4 * INTRO_FRAME_RATE;

// Each intro comes in two sizes: one for devices whose textures stop at 256 pixels, one for
// the rest. Both are 4:3.
constexpr t_movie_layout SMALL_LOGO = {256, 192, INTRO_FRAME_RATE, LOGO_FRAMES, INTRO_SAMPLE_RATE};
constexpr t_movie_layout LARGE_LOGO = {512, 384, INTRO_FRAME_RATE, LOGO_FRAMES, INTRO_SAMPLE_RATE};
constexpr t_movie_layout SMALL_TITLE = {256, 192, INTRO_FRAME_RATE, TITLE_FRAMES, INTRO_SAMPLE_RATE};
constexpr t_movie_layout LARGE_TITLE = {512, 384, INTRO_FRAME_RATE, TITLE_FRAMES, INTRO_SAMPLE_RATE};

// The front end's background loops play behind the menus, where the music plays: silent. The
// front end asks for them as .pss; the movie player opens the .wmv of the same name.
constexpr int32_t LOOP_FRAME_RATE = 25;
constexpr int32_t LOOP_FRAMES = 4 * LOOP_FRAME_RATE;
constexpr t_movie_layout BACKGROUND_LOOP = {320, 240, LOOP_FRAME_RATE, LOOP_FRAMES, 0};

struct t_built_movie {
    std::string name;  // under the game folder
    t_movie_layout layout;
    t_movie_frame_painter paint;
    t_movie_sound_writer sound;
};

const std::array<t_built_movie, 4> INTRO_MOVIES = {{
    {"graphics/anims/lo25_256.wmv", SMALL_LOGO, paint_studio_logo, write_studio_logo_sound},
    {"graphics/anims/lo25_512.wmv", LARGE_LOGO, paint_studio_logo, write_studio_logo_sound},
    {"graphics/anims/in25_256.wmv", SMALL_TITLE, paint_title_sequence, write_title_sound},
    {"graphics/anims/in25_512.wmv", LARGE_TITLE, paint_title_sequence, write_title_sound},
}};

// A movie is current when it is newer than the builder and than the data it is drawn from.
bool is_stale(const fs::path& output, fs::file_time_type inputs)
{
    std::error_code error;
    const fs::file_time_type made = fs::last_write_time(output, error);
    return error || made < inputs;
}

fs::file_time_type newest_input(const std::vector<fs::path>& files)
{
    std::error_code error;
    fs::file_time_type newest = fs::last_write_time(fs::read_symlink("/proc/self/exe", error), error);
    if (error) {
        return fs::file_time_type::max();
    }
    for (const fs::path& file : files) {
        const fs::file_time_type time = fs::last_write_time(file, error);
        if (!error && time > newest) {
            newest = time;
        }
    }
    return newest;
}

void silent(std::span<float>, const t_movie_layout&, int64_t) {}

std::vector<t_built_movie> list_movies(const t_picture_sources& sources)
{
    std::vector<t_built_movie> movies(INTRO_MOVIES.begin(), INTRO_MOVIES.end());
    movies.push_back({"graphics/anims/default.wmv", BACKGROUND_LOOP, paint_default_loop, silent});
    movies.push_back({"graphics/anims/start.wmv", BACKGROUND_LOOP, paint_start_loop, silent});
    movies.push_back({"graphics/anims/winner.wmv", BACKGROUND_LOOP, paint_winner_loop, silent});
    for (const t_track_art& track : sources.tracks) {
        movies.push_back({"graphics/anims/tracks/" + track.directory + ".wmv", BACKGROUND_LOOP,
                          [&track](cairo_t* cairo, const t_movie_layout& layout, int32_t index) {
                              paint_track_preview(cairo, layout, index, track);
                          },
                          silent});
    }
    return movies;
}

}  // namespace

bool build_movies(const fs::path& content_folder, const fs::path& game_folder)
{
    t_picture_sources sources;
    std::string reason;
    if (!read_picture_sources(content_folder, sources, reason)) {
        std::fprintf(stderr, "kvr_builder: %s\n", reason.c_str());
        return false;
    }
    const fs::file_time_type inputs = newest_input(sources.files);
    bool all_made = true;
    for (const t_built_movie& movie : list_movies(sources)) {
        const fs::path path = game_folder / movie.name;
        if (!is_stale(path, inputs)) {
            continue;
        }
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        std::string error;
        if (!write_movie_file(path, movie.layout, movie.paint, movie.sound, error)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s: %s\n", path.c_str(), error.c_str());
            fs::remove(path, ignored);
            all_made = false;
            continue;
        }
        std::printf("kvr_builder: %s\n", path.c_str());
    }
    return all_made;
}
