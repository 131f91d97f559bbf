// Compiles the readable sources under content/ into the game folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cars/car_build.h"
#include "data_files.h"
#include "fonts/font_build.h"
#include "language_files.h"
#include "movies/movie_build.h"
#include "objects/object_build.h"
#include "output_staleness.h"
#include "pictures/picture_build.h"
#include "pictures/picture_dxg.h"
#include "shader_build.h"
#include "sounds/engineer_speech.h"
#include "sounds/race_sounds.h"
#include "sounds/sound_synth.h"
#include "sounds/wav_writer.h"
#include "tracks/track_build.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SOUND_SOURCE_FOLDER = "sounds";
constexpr const char* SOUND_SCORE_EXTENSION = ".txt";
constexpr const char* MUSIC_SOURCE_FOLDER = "music";

std::string read_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every score under content/sounds becomes a wav of the same name under the game's sounds (a
// music piece keeps the extension the game asks for).
int build_sounds(const fs::path& content, const fs::path& game, fs::file_time_type builder_time)
{
    const fs::path sources = content / SOUND_SOURCE_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    std::vector<fs::path> scores;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.is_regular_file() && entry.path().extension() == SOUND_SCORE_EXTENSION) {
            scores.push_back(entry.path());
        }
    }
    int failures = 0;
    for (const fs::path& score : scores) {
        fs::path output = game / SOUND_SOURCE_FOLDER / fs::relative(score, sources);
        // Music pieces keep the name the game looks them up by; inside they are wav files too.
        output.replace_extension(score.parent_path().filename() == MUSIC_SOURCE_FOLDER ? ".sgt" : ".wav");
        if (!is_output_stale(output, score, builder_time)) {
            continue;
        }
        t_rendered_sound sound;
        std::string error;
        if (!render_sound_score(read_text(score), sound, error)) {
            std::fprintf(stderr, "kvr_builder: %s: %s\n", score.c_str(), error.c_str());
            ++failures;
            continue;
        }
        if (!write_wav_file(output, sound.samples, sound.channels, sound.sample_rate)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--track-maps") {
        return write_track_maps(argv[2], argv[3]) == 0 ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--picture-sheets") {
        return write_picture_sheets(argv[2], argv[3]);
    }
    if (argc == 4 && std::string(argv[1]) == "--preview-cars") {
        return preview_cars(argv[2], argv[3]) == 0 ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvr_builder CONTENT_FOLDER GAME_FOLDER\n"
                             "       kvr_builder --track-maps CONTENT_FOLDER MAP_FOLDER\n"
                             "       kvr_builder --preview-cars CONTENT_FOLDER PICTURE_FOLDER\n"
                             "       kvr_builder --picture-sheets CONTENT_FOLDER SHEET_FOLDER\n");
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path game = argv[2];
    std::error_code error;
    const fs::file_time_type builder_time =
        fs::last_write_time(fs::read_symlink("/proc/self/exe", error), error);
    const fs::file_time_type newest_builder = error ? fs::file_time_type::max() : builder_time;
    int failures = build_sounds(content, game, newest_builder);
    failures += build_race_sounds(game);
    failures += build_engineer_speech(content, game, newest_builder);
    failures += build_object_databases(content, game, newest_builder);
    failures += build_car_databases(content, game, newest_builder);
    failures += build_shaders(content, game);
    failures += build_data_files(content, game, newest_builder);
    failures += build_tracks(content, game, newest_builder);
    failures += build_language_files(content, game, newest_builder);
    if (!build_pictures(argv[1], argv[2])) {
        ++failures;
    }
    if (!build_tile_pictures(game)) {
        ++failures;
    }
    if (!build_fonts(game)) {
        ++failures;
    }
    if (!build_movies(content, game)) {
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
