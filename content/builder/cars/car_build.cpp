#include "cars/car_build.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "objects/object_files.h"
#include "objects/texture_db_files.h"
#include "output_staleness.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CAR_SOURCE_FOLDER = "cars";
constexpr const char* LIVERY_SOURCE = "liveries.txt";
constexpr const char* CAR_DATA_SOURCE = "data/cars/cardata.dat";
constexpr const char* CAR_DATABASE_FOLDER = "3ddata/cars";
constexpr const char* COCKPIT_FOLDER = "3ddata/cockpits";
constexpr const char* TEXTURE_FILE = "textures.dxt";
constexpr std::array<const char*, 5> DATABASE_FILES = {"bininfo.bin", "3dobjs.xbx", "3dobjsp.xbx",
                                                       "3dobjdb.bin", "textures.dxt"};
// The packed-data switches read the same databases from their .xb twins.
constexpr std::array<std::array<const char*, 2>, 2> PACKED_TWINS = {
    {{"3ddata/cars.xb", "cars"}, {"3ddata/cockpits.xb", "cockpits"}}};

std::string read_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Car types and cockpit names in the order of cardata.dat.
std::vector<std::pair<std::string, std::string>> read_car_types(const fs::path& cardata)
{
    std::vector<std::pair<std::string, std::string>> types;
    std::istringstream lines(read_text(cardata));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, value;
        if (!(words >> tag >> value)) {
            continue;
        }
        if (tag == "TYPE") {
            types.push_back({value, ""});
        } else if (tag == "COCKPIT_FILENAME" && !types.empty()) {
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            types.back().second = value;
        }
    }
    return types;
}

int hardware_threads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

fs::file_time_type newest_source(const fs::path& content_folder)
{
    fs::file_time_type newest = fs::last_write_time(content_folder / CAR_DATA_SOURCE);
    for (const fs::directory_entry& entry : fs::directory_iterator(content_folder / CAR_SOURCE_FOLDER)) {
        if (entry.is_regular_file()) {
            newest = std::max(newest, entry.last_write_time());
        }
    }
    return newest;
}

bool outputs_current(const fs::path& folder, fs::file_time_type newest)
{
    for (const char* name : DATABASE_FILES) {
        std::error_code error;
        const fs::file_time_type made = fs::last_write_time(folder / name, error);
        if (error || made < newest) {
            return false;
        }
    }
    return true;
}

void link_packed_twins(const fs::path& game_folder)
{
    for (const auto& [twin, target] : PACKED_TWINS) {
        const fs::path path = game_folder / twin;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(path, error))) {
            continue;
        }
        fs::create_directory_symlink(target, path, error);
        if (error) {
            std::fprintf(stderr, "kvr_builder: cannot link %s: %s\n", path.c_str(), error.message().c_str());
        }
    }
}

}  // namespace

bool read_car_set(const fs::path& content_folder, t_car_set& cars, std::string& error)
{
    std::map<std::string, t_car_design> designs;
    const fs::path folder = content_folder / CAR_SOURCE_FOLDER;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt" ||
            entry.path().filename() == LIVERY_SOURCE) {
            continue;
        }
        t_car_design design;
        if (!parse_car_design(read_text(entry.path()), design, error)) {
            error = entry.path().string() + ": " + error;
            return false;
        }
        designs[design.type] = design;
    }
    for (const auto& [type, cockpit] : read_car_types(content_folder / CAR_DATA_SOURCE)) {
        const auto found = designs.find(type);
        if (found == designs.end()) {
            error = "no design in " + folder.string() + " for car type " + type;
            return false;
        }
        cars.designs.push_back(found->second);
        cars.cockpit_names.push_back(cockpit);
    }
    if (cars.designs.empty()) {
        error = "no car types in " + (content_folder / CAR_DATA_SOURCE).string();
        return false;
    }
    if (!parse_team_liveries(read_text(folder / LIVERY_SOURCE), cars.liveries, error)) {
        error = (folder / LIVERY_SOURCE).string() + ": " + error;
        return false;
    }
    for (const t_team_livery& livery : cars.liveries) {
        if (designs.find(livery.car_type) == designs.end()) {
            error = "livery " + livery.set + " names an unknown car type " + livery.car_type;
            return false;
        }
    }
    return true;
}

bool write_built_database(const t_built_database& database, const fs::path& folder)
{
    return write_object_database_files(database.source, folder) &&
           write_output_file(folder / TEXTURE_FILE, make_texture_file(database.textures));
}

int build_car_databases(const fs::path& content_folder, const fs::path& game_folder,
                        fs::file_time_type builder_time)
{
    if (!fs::is_directory(content_folder / CAR_SOURCE_FOLDER)) {
        return 0;
    }
    const fs::file_time_type newest = std::max(newest_source(content_folder), builder_time);
    t_car_set cars;
    std::string error;
    if (!read_car_set(content_folder, cars, error)) {
        std::fprintf(stderr, "kvr_builder: %s\n", error.c_str());
        return 1;
    }
    // The car database and each cockpit are independent jobs.
    struct t_job {
        fs::path folder;
        int car;  // -1 for the car database
    };
    std::vector<t_job> jobs;
    if (!outputs_current(game_folder / CAR_DATABASE_FOLDER, newest)) {
        jobs.push_back({game_folder / CAR_DATABASE_FOLDER, -1});
    }
    for (std::size_t i = 0; i < cars.designs.size(); ++i) {
        const fs::path folder = game_folder / COCKPIT_FOLDER / cars.cockpit_names[i];
        if (!outputs_current(folder, newest)) {
            jobs.push_back({folder, static_cast<int>(i)});
        }
    }
    std::atomic<int> failures{0};
    if (!jobs.empty()) {
        std::printf("kvr_builder: cars: %zu databases to make\n", jobs.size());
        std::fflush(stdout);
        std::atomic<std::size_t> next{0};
        std::mutex print;
        const int threads = hardware_threads();
        auto worker = [&]() {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                const auto start = std::chrono::steady_clock::now();
                t_built_database database;
                std::string fault;
                const t_job& job = jobs[i];
                const bool made =
                    job.car < 0 ? make_car_database(cars, threads, database, fault)
                                : make_cockpit_database(cars.designs[static_cast<std::size_t>(job.car)],
                                                        cars.cockpit_names[static_cast<std::size_t>(job.car)],
                                                        database, fault);
                const bool written = made && write_built_database(database, job.folder);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::lock_guard<std::mutex> lock(print);
                if (!written) {
                    std::fprintf(stderr, "kvr_builder: %s: %s\n", job.folder.c_str(),
                                 made ? "cannot write" : fault.c_str());
                    ++failures;
                } else {
                    std::printf("kvr_builder: %s (%.1f s)\n", job.folder.c_str(), seconds);
                    std::fflush(stdout);
                }
            }
        };
        std::vector<std::thread> pool;
        for (int i = 1; i < threads; ++i) {
            pool.emplace_back(worker);
        }
        worker();
        for (std::thread& thread : pool) {
            thread.join();
        }
    }
    link_packed_twins(game_folder);
    return failures;
}
