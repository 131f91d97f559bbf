#include "objects/object_build.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "objects/object_files.h"
#include "objects/object_source.h"
#include "objects/texture_db_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* OBJECT_SOURCE_FOLDER = "3ddata";
constexpr const char* OBJECT_SOURCE_NAME = "objects.txt";
constexpr const char* TEXTURE_SOURCE_NAME = "textures.txt";
constexpr const char* TEXTURE_OUTPUT_NAME = "textures.dxt";
constexpr const char* OBJECT_OUTPUTS[] = {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx", "3dobjdb.bin",
                                          "textures.dxt"};

std::string read_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// textures.txt beside objects.txt: one entry per texture name of the objects, in their order.
bool write_texture_file(const t_object_source& source, const fs::path& source_folder, const fs::path& output,
                        std::string& error)
{
    std::vector<t_source_texture> textures;
    const fs::path path = source_folder / TEXTURE_SOURCE_NAME;
    if (fs::exists(path) && !parse_texture_source(read_text(path), textures, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    if (textures.size() != source.textures.size()) {
        error = path.string() + ": the textures must be those of objects.txt, in its order";
        return false;
    }
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].name != source.textures[i]) {
            error = path.string() + ": " + textures[i].name + " where objects.txt has " + source.textures[i];
            return false;
        }
    }
    const std::vector<uint8_t> bytes = make_texture_file(textures);
    std::ofstream file(output / TEXTURE_OUTPUT_NAME, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + (output / TEXTURE_OUTPUT_NAME).string();
        return false;
    }
    return true;
}

bool is_stale(const fs::path& folder, const fs::path& source, fs::file_time_type builder_time)
{
    std::error_code texture_error;
    const fs::file_time_type texture_time =
        fs::last_write_time(source.parent_path() / TEXTURE_SOURCE_NAME, texture_error);
    for (const char* name : OBJECT_OUTPUTS) {
        std::error_code error;
        const fs::file_time_type output_time = fs::last_write_time(folder / name, error);
        if (error || output_time < fs::last_write_time(source) || output_time < builder_time ||
            (!texture_error && output_time < texture_time)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int build_object_databases(const fs::path& content_folder, const fs::path& game_folder,
                           fs::file_time_type builder_time)
{
    const fs::path sources = content_folder / OBJECT_SOURCE_FOLDER;
    if (!fs::is_directory(sources)) {
        return 0;
    }
    int failures = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().filename() != OBJECT_SOURCE_NAME) {
            continue;
        }
        const fs::path output =
            game_folder / OBJECT_SOURCE_FOLDER / fs::relative(entry.path().parent_path(), sources);
        if (!is_stale(output, entry.path(), builder_time)) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        t_object_source source;
        std::string error;
        if (!parse_object_source(text.str(), source, error)) {
            std::fprintf(stderr, "kvr_builder: %s: %s\n", entry.path().c_str(), error.c_str());
            ++failures;
            continue;
        }
        if (!write_object_database_files(source, output)) {
            std::fprintf(stderr, "kvr_builder: cannot write %s\n", output.c_str());
            ++failures;
            continue;
        }
        if (!write_texture_file(source, entry.path().parent_path(), output, error)) {
            std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("kvr_builder: %s\n", output.c_str());
    }
    return failures;
}
