#include "movies/movie_build.h"

#include <array>
#include <cstdio>
#include <string>
#include <system_error>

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

struct t_built_movie {
    const char* name;  // under the game folder
    t_movie_layout layout;
    t_movie_frame_painter paint;
    t_movie_sound_writer sound;
};

constexpr std::array<t_built_movie, 4> MOVIES = {{
    {"graphics/anims/lo25_256.wmv", SMALL_LOGO, paint_studio_logo, write_studio_logo_sound},
    {"graphics/anims/lo25_512.wmv", LARGE_LOGO, paint_studio_logo, write_studio_logo_sound},
    {"graphics/anims/in25_256.wmv", SMALL_TITLE, paint_title_sequence, write_title_sound},
    {"graphics/anims/in25_512.wmv", LARGE_TITLE, paint_title_sequence, write_title_sound},
}};

// The movies are drawn by the builder itself, which is their only input.
bool is_stale(const fs::path& output)
{
    std::error_code error;
    const fs::file_time_type builder_time =
        fs::last_write_time(fs::read_symlink("/proc/self/exe", error), error);
    if (error) {
        return true;
    }
    const fs::file_time_type made = fs::last_write_time(output, error);
    return error || made < builder_time;
}

}  // namespace

bool build_movies(const fs::path& game_folder)
{
    bool all_made = true;
    for (const t_built_movie& movie : MOVIES) {
        const fs::path path = game_folder / movie.name;
        if (!is_stale(path)) {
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
