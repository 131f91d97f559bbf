#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "host/host_files.h"
#include "host/host_settings.h"
#include "support/test_folder.h"

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class host_files : public ::testing::Test {
protected:
    void SetUp() override { folder = make_test_folder("host-files"); }
    void TearDown() override { remove_test_folder(folder); }
    t_test_folder folder;
};

}  // namespace

TEST_F(host_files, game_paths_resolve_with_backslashes_and_any_case)
{
    write_test_file("Data/Cars/CarData.dat", "cars");
    write_test_file("Data/Cars/cardata.DAT.bak", "");
    write_test_file("Sounds/UI/uiaccept.wav", "");
    write_test_file("Same/name", "");
    write_test_file("Same/NAME", "");
    struct t_case {
        const char* game_path;
        const char* native_path;
    };
    constexpr t_case cases[] = {
        {"data\\cars\\cardata.dat", "Data/Cars/CarData.dat"},
        {"DATA/CARS/CARDATA.DAT", "Data/Cars/CarData.dat"},
        {"sounds\\ui\\UIACCEPT.WAV", "Sounds/UI/uiaccept.wav"},
        {".\\Data\\\\Cars\\CarData.dat", "Data/Cars/CarData.dat"},
        {"Same\\NAME", "Same/NAME"},  // an exact match wins
        // Components that do not exist yet are taken in lower case.
        {"Data\\NewFolder\\Career.SAV", "Data/newfolder/career.sav"},
        {"SaveData\\Champ1", "savedata/champ1"},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(host_resolve_path(c.game_path), c.native_path) << c.game_path;
    }
    EXPECT_EQ(file_text(host_resolve_path("data\\cars\\cardata.dat")), "cars");
    EXPECT_EQ(host_resolve_path(folder.path + "/DATA"), folder.path + "/Data");
    EXPECT_TRUE(host_is_folder("data\\CARS"));
    EXPECT_FALSE(host_is_folder("data\\cars\\cardata.dat"));
}

TEST_F(host_files, a_replace_that_fails_keeps_the_old_file)
{
    write_test_file("savedata/champ1/champ1", "old save");
    write_test_file("blocker", "not a folder");
    EXPECT_TRUE(host_replace_file("savedata\\champ1\\champ1", "new save", 8));
    EXPECT_EQ(file_text("savedata/champ1/champ1"), "new save");

    // A folder that is a file: nothing can be created there.
    EXPECT_FALSE(host_replace_file("blocker\\champ1", "data", 4));
    EXPECT_EQ(file_text("blocker"), "not a folder");

    // A write that fails half-way (the file-size limit binds root too) leaves the old save.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool replaced = host_replace_file("savedata\\champ1\\champ1", "a much longer save", 18);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(file_text("savedata/champ1/champ1"), "new save");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("savedata/champ1"), {}), 1);  // no leftover
}

TEST_F(host_files, settings_are_read_from_the_configuration_folder)
{
    write_test_file("xdg-config/Halvoran/Korvanta/registry.ini", "# kept\nVolume=3\nLANGUAGE = 12\r\n");
    std::string value;
    EXPECT_TRUE(host_read_setting("Halvoran", "Korvanta", "Language", value));
    EXPECT_EQ(value, "12");
    EXPECT_FALSE(host_read_setting("Halvoran", "Korvanta", "Missing", value));
    EXPECT_FALSE(host_read_setting("Halvoran", "Other", "Language", value));
}
