#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/g_csetup.h"
#include "game/c_champ.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "game/g_save.h"
#include "game/g_save_blocks.h"
#include "game/g_skill.h"
#include "support/child_case.h"
#include "support/session/game_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr int NO_DISPLAY_EXIT = 77;

struct t_kind {
    int32_t save_type;
    std::span<const t_save_block> (*blocks)();
    const char* dump_name;
};

const std::array<t_kind, 3> PACKED_KINDS = {{
    {SAVE_TYPE_AUTOSAVE, get_autosave_blocks, "autosave.bin"},
    {SAVE_TYPE_CHAMPIONSHIP, get_championship_save_blocks, "champ.bin"},
    {SAVE_TYPE_SETUP, get_setup_save_blocks, "setup.bin"},
}};

// The state a kind of save holds, as its blocks pack it now.
std::vector<uint8_t> dump_state(std::span<const t_save_block> blocks)
{
    auto stream = std::make_unique<t_bit_pack_buffer>();
    std::fill(std::begin(stream->data), std::end(stream->data), uint8_t{0});
    init_bit_pack_buffer(stream.get());
    const int32_t bytes = pack_save_blocks(blocks, *stream);
    return {stream->data, stream->data + bytes};
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void fail_child(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

void start_game_or_leave()
{
    if (!start_harness_game(t_harness_options{})) {
        ::_exit(NO_DISPLAY_EXIT);
    }
}

// Progress, options, a career in its second race and a changed set-up: none of it the game's
// state at start-up.
void play_a_little()
{
    set_number_of_laps(7);
    set_player_name(0, u"Tessa Quill");
    set_player_camera_view(0, 1);
    unlock_extreme_skill();
    unlock_team(3);
    unlock_track(7);
    set_skill_level(SKILL_LEVEL_HARD);
    set_game_type(GAME_TYPE_CHAMPIONSHIP);
    set_player_driver(0, 0);
    schedule_championship_season();
    start_championship_race(1);
    setup_race_grid();
    set_session_type(SESSION_TYPE_QUALIFYING);
    get_driver(5)->emotions[EMOTION_AGGRESSION] = 0.75f;
    get_team_car_setup(0, 0, 1)->ballast_mass = 12.5f;
}

std::string exchange_folder()
{
    const char* temp = std::getenv("KVR_TEST_TEMP");
    return std::string(temp != nullptr ? temp : "/tmp") + "/save-exchange-" + std::to_string(getppid());
}

void save_everything(const std::string& folder)
{
    start_game_or_leave();
    play_a_little();
    for (const t_kind& kind : PACKED_KINDS) {
        if (write_save(0, 0, kind.save_type, 1) != 1) {
            fail_child("save type " + std::to_string(kind.save_type) + " was not written");
        }
        write_bytes(folder + "/" + kind.dump_name, dump_state(kind.blocks()));
    }
    fs::copy("savedata", folder + "/savedata",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    stop_harness_game();
}

void load_everything(const std::string& folder)
{
    start_game_or_leave();
    fs::copy(folder + "/savedata", "savedata",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const t_kind& kind : PACKED_KINDS) {
        const std::vector<uint8_t> saved = read_bytes(folder + "/" + kind.dump_name);
        const std::string name = "save type " + std::to_string(kind.save_type);
        if (dump_state(kind.blocks()) == saved) {
            fail_child(name + ": a fresh game already holds the saved state");
        }
        if (load_save(0, 0, kind.save_type, 1) != 1) {
            fail_child(name + " was refused");
        }
        if (dump_state(kind.blocks()) != saved) {
            fail_child(name + ": the loaded state differs from the saved one");
        }
    }
    if (is_extreme_skill_enabled() == 0) {
        fail_child("the extreme skill level is locked again");
    }
    if (load_save_description(0, 0, SAVE_TYPE_CHAMPIONSHIP, 1) != 1 ||
        get_save_description().game_type != GAME_TYPE_CHAMPIONSHIP ||
        std::u16string_view(get_save_description().player_names[0]) != u"Tessa Quill") {
        fail_child("the career's description is not what was saved");
    }
    stop_harness_game();
}

bool exited_cleanly(int code, const std::string&)
{
    return code == 0;
}

class save_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game(t_harness_options{})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

// The game runs from the first test that starts it to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

std::string data_path(int32_t save_type, int32_t slot)
{
    char folder[SAVE_PATH_CAPACITY];
    char name[SAVE_PATH_CAPACITY];
    make_save_path(save_type, slot, folder);
    make_save_file_name(save_type, slot, name);
    return std::string(folder) + "\\" + name;
}

}  // namespace

TEST(save_processes, every_kind_of_save_loads_in_a_new_process_as_it_was_saved)
{
    const std::string folder = exchange_folder();
    fs::create_directories(folder);
    const std::string saved = run_case_in_child(
        300, [&] { save_everything(folder); }, exited_cleanly);
    if (saved.starts_with("exit " + std::to_string(NO_DISPLAY_EXIT))) {
        fs::remove_all(folder);
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    EXPECT_EQ(saved, "");
    EXPECT_EQ(run_case_in_child(
                  300, [&] { load_everything(folder); }, exited_cleanly),
              "");
    fs::remove_all(folder);
}

namespace {

constexpr rlim_t CUT_FILE_BYTES = 65536;  // a file limit well inside a championship save

// The child plays on the exchange folder's saves, as a game of its own would on its savedata.
void use_exchange_saves(const std::string& folder)
{
    start_game_or_leave();
    fs::remove_all("savedata");
    fs::create_directory_symlink(folder + "/savedata", "savedata");
}

// A save of another state, cut off at CUT_FILE_BYTES: with the default action of SIGXFSZ the
// process dies in the middle of its write; with the signal ignored the write fails as it would
// on a full disk, and the failure is reported.
void cut_save(const std::string& folder, bool killed)
{
    use_exchange_saves(folder);
    set_number_of_laps(3);
    unlock_track(9);
    std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    const rlimit limit{CUT_FILE_BYTES, CUT_FILE_BYTES};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (write_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0) != 0) {
        fail_child("a save cut short was reported as written");
    }
    if (killed) {
        fail_child("the write went through the file limit");
    }
    // Still in the failing process: the slot holds the previous save whole.
    const std::vector<uint8_t> saved = read_bytes(folder + "/champ.bin");
    if (load_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0) != 1 ||
        dump_state(get_championship_save_blocks()) != saved) {
        fail_child("the previous save no longer loads as it was");
    }
    ::_exit(0);
}

}  // namespace

// A process killed in the middle of a save, and a save that fails for want of room, leave the
// slot's previous save; it loads whole in a new process.
TEST(save_processes, a_save_killed_midway_or_cut_short_keeps_the_previous_one)
{
    const std::string folder = exchange_folder() + "-cut";
    fs::remove_all(folder);
    fs::create_directories(folder + "/savedata");
    const std::string saved = run_case_in_child(
        300,
        [&] {
            use_exchange_saves(folder);
            play_a_little();
            if (write_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0) != 1) {
                fail_child("the first save was not written");
            }
            write_bytes(folder + "/champ.bin", dump_state(get_championship_save_blocks()));
            ::_exit(0);
        },
        exited_cleanly);
    if (saved.starts_with("exit " + std::to_string(NO_DISPLAY_EXIT))) {
        fs::remove_all(folder);
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    ASSERT_EQ(saved, "");
    const std::vector<uint8_t> first = read_bytes(folder + "/savedata/champ1/champ1");

    EXPECT_EQ(run_case_in_child(
                  300, [&] { cut_save(folder, true); }, exited_cleanly),
              "signal " + std::to_string(SIGXFSZ));
    // The kill came while the save was being written: its temporary file stops at the limit.
    int32_t cut_files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder + "/savedata/champ1")) {
        if (entry.path().filename().string().starts_with("champ1.tmp")) {
            EXPECT_EQ(entry.file_size(), CUT_FILE_BYTES);
            ++cut_files;
        }
    }
    EXPECT_EQ(cut_files, 1);
    EXPECT_EQ(read_bytes(folder + "/savedata/champ1/champ1"), first);

    EXPECT_EQ(run_case_in_child(
                  300, [&] { cut_save(folder, false); }, exited_cleanly),
              "");
    EXPECT_EQ(read_bytes(folder + "/savedata/champ1/champ1"), first);

    EXPECT_EQ(run_case_in_child(
                  300,
                  [&] {
                      use_exchange_saves(folder);
                      if (load_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0) != 1 ||
                          dump_state(get_championship_save_blocks()) != read_bytes(folder + "/champ.bin")) {
                          fail_child("the previous save does not load as it was saved");
                      }
                      ::_exit(0);
                  },
                  exited_cleanly),
              "");
    fs::remove_all(folder);
}

TEST_F(save_files, slots_have_their_folders_names_titles_and_sizes)
{
    EXPECT_EQ(data_path(SAVE_TYPE_CHAMPIONSHIP, 0), "savedata\\champ1\\champ1");
    EXPECT_EQ(data_path(SAVE_TYPE_REPLAY, 2), "savedata\\replay3\\replay3");
    EXPECT_EQ(data_path(SAVE_TYPE_AUTOSAVE, 4), "savedata\\autosave\\autosave");

    struct t_title_case {
        int32_t save_type;
        const char* title;
        int32_t first_part;
    };
    for (const t_title_case& c : {t_title_case{SAVE_TYPE_AUTOSAVE, "KVRGame Options", 3},
                                  t_title_case{SAVE_TYPE_CHAMPIONSHIP, "KVR Career 2", 12},
                                  t_title_case{SAVE_TYPE_REPLAY, "KVR Replay 2", 12},
                                  t_title_case{SAVE_TYPE_SETUP, "KVRCar Setup 2", 3}}) {
        char title[64];
        int32_t first_part = 0;
        get_save_title(title, c.save_type, 1, &first_part);
        EXPECT_STREQ(title, c.title);
        EXPECT_EQ(first_part, c.first_part);
    }
    EXPECT_EQ(get_save_file_bytes(SAVE_TYPE_CHAMPIONSHIP), 178338);
    EXPECT_EQ(get_save_file_bytes(SAVE_TYPE_SETUP), 24 + 4 + 18468);
    EXPECT_EQ(get_save_file_bytes(SAVE_TYPE_REPLAY), 284456);
    EXPECT_EQ(get_save_size_kilobytes(SAVE_TYPE_AUTOSAVE), 16);
}

TEST_F(save_files, a_championship_file_begins_with_its_size_and_the_format_word)
{
    ASSERT_EQ(write_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 0), 1);
    const std::vector<uint8_t> file = read_bytes("savedata/champ1/champ1");
    ASSERT_EQ(file.size(), 178338u);
    int32_t size = 0;
    std::memcpy(&size, file.data(), sizeof(size));
    EXPECT_EQ(size, 178338);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 24, file.begin() + 28),
              (std::vector<uint8_t>{0xE4, 0, 0, 0}));
    EXPECT_EQ(read_bytes("savedata/champ1/header").size(), 24u + 4 + 288);
}

// A damaged file is refused whole: nothing of it reaches the game.
TEST_F(save_files, a_truncated_garbled_or_foreign_file_is_refused_and_changes_nothing)
{
    set_skill_level(SKILL_LEVEL_EASY);
    ASSERT_EQ(write_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 3), 1);
    const std::vector<uint8_t> good = read_bytes("savedata/champ4/champ4");
    set_skill_level(SKILL_LEVEL_HARD);
    set_session_type(get_session_type() == SESSION_TYPE_RACE ? SESSION_TYPE_PRACTICE : SESSION_TYPE_RACE);
    get_driver(7)->emotions[EMOTION_CONFIDENCE] = 0.25f;
    const std::vector<uint8_t> before = dump_state(get_championship_save_blocks());

    // Stream offsets: the weekend record first, then the skill level.
    constexpr std::size_t STREAM = 24 + 4;
    constexpr std::size_t WEEKEND_COUNTS = STREAM + 4;
    constexpr std::size_t SKILL = STREAM + sizeof(race_weekend_record);
    struct t_damage {
        const char* what;
        std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    };
    const std::array<t_damage, 5> damages = {{
        {"cut short",
         [](std::vector<uint8_t> f) {
             f.resize(f.size() - 100);
             return f;
         }},
        {"a size word too small",
         [](std::vector<uint8_t> f) {
             f[0] = 28;
             f[1] = f[2] = f[3] = 0;
             return f;
         }},
        {"another format word",
         [](std::vector<uint8_t> f) {
             f[STREAM] = 0xE5;
             return f;
         }},
        // Bytes are stored bit-reversed: 0x90 is 9, a skill level that does not exist.
        {"a skill level of 9",
         [](std::vector<uint8_t> f) {
             f[SKILL] = 0x90;
             return f;
         }},
        // The weekend's car count (0x0F reversed: 240 cars).
        {"a car count of 240",
         [](std::vector<uint8_t> f) {
             f[WEEKEND_COUNTS] = 0x0F;
             return f;
         }},
    }};
    for (const t_damage& d : damages) {
        SCOPED_TRACE(d.what);
        const std::vector<uint8_t> damaged = d.damage(good);
        std::ofstream("savedata/champ4/champ4", std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged.data()),
                   static_cast<std::streamsize>(damaged.size()));
        EXPECT_EQ(load_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 3), 0);
        EXPECT_EQ(dump_state(get_championship_save_blocks()), before);
    }
    // The good file still loads, also with bytes after the length its size word gives.
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + 8, 0xAA);
    write_bytes("savedata/champ4/champ4", longer);
    EXPECT_EQ(load_save(0, 0, SAVE_TYPE_CHAMPIONSHIP, 3), 1);
    EXPECT_EQ(get_skill_level(), SKILL_LEVEL_EASY);
}

// A damaged replay file leaves the replay held before as it was.
TEST_F(save_files, a_damaged_replay_file_is_refused_and_the_current_replay_stays)
{
    ASSERT_EQ(start_replay_recording(), 1);
    for (int32_t frame = 0; frame < 100; ++frame) {
        record_frame_rate_row(6 + frame % 3);
    }
    stop_replay_recording();
    ASSERT_EQ(write_save(0, 0, SAVE_TYPE_REPLAY, 4), 1);
    const std::vector<uint8_t> good = read_bytes("savedata/replay5/replay5");
    ASSERT_EQ(good.size(), 284456u);
    start_replay_recording();
    record_frame_rate_row(9);
    stop_replay_recording();
    const int32_t events = get_replay_event_count();

    constexpr std::size_t STREAM = 1308;
    constexpr std::size_t WEEKEND_CAR_COUNT = STREAM + 4;
    struct t_damage {
        const char* what;
        std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    };
    const std::array<t_damage, 4> damages = {{
        {"cut short",
         [](std::vector<uint8_t> f) {
             f.resize(f.size() / 2);
             return f;
         }},
        {"another size word",
         [](std::vector<uint8_t> f) {
             f[0] = 0;
             return f;
         }},
        {"a mode of 7",
         [](std::vector<uint8_t> f) {
             f[12] = 7;
             return f;
         }},
        {"a weekend of 240 cars",
         [](std::vector<uint8_t> f) {
             f[WEEKEND_CAR_COUNT] = 0x0F;
             return f;
         }},
    }};
    for (const t_damage& d : damages) {
        SCOPED_TRACE(d.what);
        write_bytes("savedata/replay5/replay5", d.damage(good));
        EXPECT_EQ(load_save(0, 0, SAVE_TYPE_REPLAY, 4), 0);
        EXPECT_EQ(get_replay_event_count(), events);
        EXPECT_EQ(get_replay_mode(), REPLAY_MODE_IDLE);
    }
    write_bytes("savedata/replay5/replay5", good);
    EXPECT_EQ(load_save(0, 0, SAVE_TYPE_REPLAY, 4), 1);
    EXPECT_EQ(get_replay_mode(), REPLAY_MODE_PLAYING);
    EXPECT_NE(get_replay_event_count(), events);
    stop_replay_recording();
}

TEST_F(save_files, a_failed_write_is_reported_and_keeps_the_previous_save)
{
    set_number_of_laps(9);
    ASSERT_EQ(write_save(0, 0, SAVE_TYPE_SETUP, 2), 1);
    const std::vector<uint8_t> first = read_bytes("savedata/setup3/setup3");
    const std::vector<uint8_t> first_header = read_bytes("savedata/setup3/header");

    // The temporary file cannot be made: a folder stands in its place.
    get_team_car_setup(0, 0, 0)->ballast_mass = 3.0f;
    const std::string blocker = "savedata/setup3/setup3.tmp" + std::to_string(getpid());
    fs::create_directories(blocker);
    EXPECT_EQ(write_save(0, 0, SAVE_TYPE_SETUP, 2), 0);
    fs::remove_all(blocker);
    EXPECT_EQ(read_bytes("savedata/setup3/setup3"), first);
    EXPECT_EQ(read_bytes("savedata/setup3/header"), first_header);
    EXPECT_EQ(load_save(0, 0, SAVE_TYPE_SETUP, 2), 1);
    EXPECT_NE(get_team_car_setup(0, 0, 0)->ballast_mass, 3.0f);

    // A slot whose folder cannot be made.
    std::ofstream("savedata/setup5") << "not a folder";
    EXPECT_EQ(write_save(0, 0, SAVE_TYPE_SETUP, 4), 0);
    fs::remove("savedata/setup5");
    // A missing slot folder is made.
    fs::remove_all("savedata/setup4");
    EXPECT_EQ(write_save(0, 0, SAVE_TYPE_SETUP, 3), 1);
    EXPECT_TRUE(fs::is_regular_file("savedata/setup4/setup4"));
}
