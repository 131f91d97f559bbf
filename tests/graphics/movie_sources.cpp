#include "movie_sources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

const t_source_movie BARS_WMV = {"bars.wmv", "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi "
                                             "-i sine=frequency=440:sample_rate=22050:duration=2 "
                                             "-c:v wmv2 -q:v 2 -c:a wmav2 -b:a 128k -f asf"};
const t_source_movie BARS_AVI = {"bars.avi", "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi "
                                             "-i sine=frequency=440:sample_rate=22050:duration=2 "
                                             "-c:v mpeg4 -q:v 2 -c:a pcm_s16le -f avi"};
const t_source_movie WIDE_AVI = {
    "wide.avi", "-f lavfi -i color=c=red:size=2064x16:rate=25:duration=0.2 -c:v mpeg4 -f avi"};

namespace {

constexpr const char* FIRST_FRAME_NAME = "bars_first_frame.rgba";

fs::path cache_folder()
{
    const char* root = std::getenv("KVR_TEST_TEMP");
    fs::path folder = (root != nullptr ? fs::path(root) : fs::temp_directory_path()) / "movie-sources";
    fs::create_directories(folder);
    return folder;
}

// Runs the ffmpeg program into a private name and renames the result into place, so that test
// processes running side by side never see a half-written file.
std::string make_cached(const std::string& name, const std::string& arguments)
{
    const fs::path path = cache_folder() / name;
    if (fs::exists(path)) {
        return path.string();
    }
    const fs::path partial = cache_folder() / (name + "." + std::to_string(::getpid()) + ".part");
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + partial.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    std::error_code error;
    if (status == 0) {
        fs::rename(partial, path, error);
    }
    fs::remove(partial, error);
    return path.string();
}

}  // namespace

std::string source_movie_path(const t_source_movie& movie)
{
    return make_cached(movie.name, movie.arguments);
}

std::string install_source_movie(const t_source_movie& movie)
{
    const std::string game_path = std::string("movies/") + movie.name;
    fs::create_directories("movies");
    fs::copy_file(source_movie_path(movie), game_path, fs::copy_options::overwrite_existing);
    return game_path;
}

std::vector<uint8_t> bars_first_frame()
{
    const std::string path = make_cached(
        FIRST_FRAME_NAME,
        "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -frames:v 1 -pix_fmt rgba -f rawvideo");
    return read_file_bytes(path);
}

std::vector<uint8_t> read_file_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
