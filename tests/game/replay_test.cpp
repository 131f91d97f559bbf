#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_save.h"
#include "game/g_skill.h"
#include "host/host_keys.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "screens/s_main_menu.h"
#include "screens/s_memcrd.h"
#include "screens/screens.h"
#include "support/child_case.h"
#include "support/session/game_harness.h"
#include "ui/a_popup.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int NO_DISPLAY_EXIT = 77;
constexpr int32_t RACE_FRAMES = 30 * 60 * 7;  // seven minutes at 30 frames a second

// Every car's state at the start of a frame, bit for bit.
struct t_fingerprint {
    uint64_t hash;
    int32_t cars;
};

void mix(uint64_t& hash, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ p[i]) * 1099511628211ull;
    }
}

t_fingerprint fingerprint_cars()
{
    t_fingerprint print{1469598103934665603ull, 0};
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return print;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        ++print.cars;
        for (const t_vector_type id : {VECTOR_TYPE_POSITION, VECTOR_TYPE_VELOCITY, VECTOR_TYPE_ZV}) {
            t_vector4 v{};
            get_entity_vector(car, id, v);
            mix(print.hash, &v, sizeof(v));
        }
        for (const t_float_type id : {FLOAT_TYPE_SPEED, FLOAT_TYPE_ENGINE_RPM, FLOAT_TYPE_FUEL_MASS,
                                      FLOAT_TYPE_INTERPOLANT, FLOAT_TYPE_HEADING}) {
            const float value = get_entity_float(car, id);
            mix(print.hash, &value, sizeof(value));
        }
        for (const t_int_type id : {INT_TYPE_ID, INT_TYPE_CAR_RACE_STATE, INT_TYPE_CAR_CURRENT_GEAR}) {
            const int32_t value = get_entity_int(car, id);
            mix(print.hash, &value, sizeof(value));
        }
    }
    return print;
}

struct t_race_story {
    std::vector<t_fingerprint> prints;
    bool collided = false;
    bool pitted = false;
};

void follow_race(t_race_story& story)
{
    story.prints.push_back(fingerprint_cars());
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        story.collided =
            story.collided || get_entity_float(car, FLOAT_TYPE_CAR_TO_CAR_COLLISION_VALUE) != 0.0f;
        story.pitted =
            story.pitted || get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_PIT_SERVICE;
    }
}

[[noreturn]] void fail_child(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

void start_game_or_leave()
{
    t_harness_options options;
    options.frame_step_ns = 1'000'000'000 / 30;
    if (!start_harness_game(options)) {
        ::_exit(NO_DISPLAY_EXIT);
    }
}

std::string exchange_folder()
{
    const char* temp = std::getenv("KVR_TEST_TEMP");
    return std::string(temp != nullptr ? temp : "/tmp") + "/replay-exchange-" + std::to_string(getppid());
}

void write_prints(const std::string& path, const t_race_story& story)
{
    std::ofstream out(path);
    out << story.collided << ' ' << story.pitted << '\n';
    for (const t_fingerprint& print : story.prints) {
        out << print.hash << ' ' << print.cars << '\n';
    }
}

t_race_story read_prints(const std::string& path)
{
    t_race_story story;
    std::ifstream in(path);
    in >> story.collided >> story.pitted;
    t_fingerprint print{};
    while (in >> print.hash >> print.cars) {
        story.prints.push_back(print);
    }
    return story;
}

// A short race with fuel for a few laps, so that computer cars pit, and the player's car
// driven by keys into the cars ahead at the start.
void record_race(const std::string& folder)
{
    start_game_or_leave();
    set_skill_level(SKILL_LEVEL_EXTREME);
    set_mandatory_pit_stops(1);
    t_race_story story;
    t_harness_session session;
    session.draw = false;
    session.laps = 4;
    session.max_ai_cars = 7;
    session.frames = RACE_FRAMES;
    session.keys = {
        {1, KEY_UP, STATE_DOWN},      {120, KEY_LEFT, STATE_DOWN}, {140, KEY_LEFT, STATE_UP},
        {400, KEY_RIGHT, STATE_DOWN}, {430, KEY_RIGHT, STATE_UP},  {900, KEY_UP, STATE_UP},
        {905, KEY_DOWN, STATE_DOWN},  {960, KEY_DOWN, STATE_UP},   {965, KEY_UP, STATE_DOWN},
    };
    session.on_frame = [&](int32_t) { follow_race(story); };
    run_harness_session(session);
    if (get_replay_flag() == 0) {
        fail_child("the race left no replay");
    }
    if (write_save(0, 0, SAVE_TYPE_REPLAY, 0) != 1) {
        fail_child("the replay was not saved");
    }
    fs::copy_file("savedata/replay1/replay1", folder + "/replay1", fs::copy_options::overwrite_existing);
    write_prints(folder + "/recorded.txt", story);
    stop_harness_game();
}

void play_race(const std::string& folder)
{
    start_game_or_leave();
    fs::create_directories("savedata/replay1");
    fs::copy_file(folder + "/replay1", "savedata/replay1/replay1", fs::copy_options::overwrite_existing);
    if (load_save(0, 0, SAVE_TYPE_REPLAY, 0) != 1) {
        fail_child("the saved replay was refused");
    }
    t_race_story story;
    bool ended = false;
    t_harness_session session;
    session.view_replay = true;
    session.draw = false;
    session.frames = RACE_FRAMES + 60;
    session.on_frame = [&](int32_t) {
        follow_race(story);
        ended = ended || replay_end_reached() != 0;
    };
    run_harness_session(session);
    write_prints(folder + "/played.txt", story);
    stop_harness_game();
    if (!ended) {
        fail_child("playback never reached the end of the replay");
    }
}

// As player 0's controller presses the key: whatever the event stack binds to it runs now.
void press_key_now(int32_t key)
{
    t_key_handler_function handler = find_key_handler(0, key, MODIFIER_NONE, STATE_DOWN);
    if (handler == nullptr) {
        fail_child("nothing takes key " + std::to_string(key) + " on this screen");
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.state = STATE_DOWN;
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
}

int32_t ui_frames_left = 0;

void run_ui_frames(int32_t frames)
{
    ui_frames_left = frames;
    set_ui_loop_callback([] {
        if (--ui_frames_left <= 0) {
            end_ui_loop(1);
        }
    });
    run_ui_loop();
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
}

// The saved replay loaded and watched as a player does it: the main menu's replay button, the
// first file, and the "loaded" box's OK, which starts the viewing; it ends on the main menu.
void play_race_from_main_menu(const std::string& folder)
{
    start_game_or_leave();
    fs::create_directories("savedata/replay1");
    fs::copy_file(folder + "/replay1", "savedata/replay1/replay1", fs::copy_options::overwrite_existing);
    push_ui_events_overlay();
    show_ui_screen(s_main_menu);
    run_ui_frames(60);
    for (int32_t step = 0; step < MAIN_MENU_BUTTON_REPLAY; ++step) {
        press_key_now(PAD_KEY_DOWN);
        run_ui_frames(2);
    }
    press_key_now(PAD_KEY_CROSS);
    run_ui_frames(60);
    if (get_active_ui_screen() != s_memcrd) {
        fail_child("the replay button does not open the file screen");
    }
    press_key_now(PAD_KEY_CROSS);
    run_ui_frames(30);
    if (popup_box_is_open() == 0) {
        fail_child("the load shows no box");
    }
    t_race_story story;
    bool ended = false;
    bool playing = true;
    t_harness_session watched;
    watched.draw = false;
    watched.frames = RACE_FRAMES + 60;
    watched.on_frame = [&](int32_t) {
        follow_race(story);
        playing = playing && get_replay_mode() == REPLAY_MODE_PLAYING;
        ended = ended || replay_end_reached() != 0;
        if (replay_end_reached() != 0) {
            set_exit_to_front_end();
        }
    };
    watch_harness_races(&watched);
    press_key_now(PAD_KEY_CROSS);  // the box's OK: the viewing runs
    watch_harness_races(nullptr);
    run_ui_frames(60);
    write_prints(folder + "/played.txt", story);
    if (!playing || !ended) {
        fail_child("the viewing was not the whole replay");
    }
    if (get_active_ui_screen() != s_main_menu) {
        fail_child("the viewing does not end on the main menu");
    }
    stop_harness_game();
}

bool exited_cleanly(int code, const std::string&)
{
    return code == 0;
}

}  // namespace

namespace {

// The race's fingerprints from the first frame it was recorded on, one for each recorded frame.
void expect_same_race(const t_race_story& record, const t_race_story& playback)
{
    // Playback may show the starting grid for a frame more than the recording did; from the
    // first frame of the recorded race on, every frame must match.
    std::size_t start = 0;
    while (start + 1 < playback.prints.size() && (playback.prints[start].hash != record.prints[0].hash ||
                                                  playback.prints[start + 1].hash != record.prints[1].hash)) {
        ++start;
    }
    ASSERT_LT(start + 1, playback.prints.size()) << "the played race never starts like the recorded one";
    ASSERT_GE(playback.prints.size() - start, record.prints.size());
    for (std::size_t frame = 0; frame < record.prints.size(); ++frame) {
        ASSERT_EQ(playback.prints[start + frame].hash, record.prints[frame].hash) << "frame " << frame;
        ASSERT_EQ(playback.prints[start + frame].cars, record.prints[frame].cars);
    }
}

}  // namespace

TEST(replay, a_race_with_collisions_and_pit_stops_plays_back_the_same_in_a_new_process)
{
    const std::string folder = exchange_folder();
    fs::create_directories(folder);
    const std::string recorded = run_case_in_child(
        900, [&] { record_race(folder); }, exited_cleanly);
    if (recorded.starts_with("exit " + std::to_string(NO_DISPLAY_EXIT))) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    ASSERT_EQ(recorded, "");
    const std::string played = run_case_in_child(
        900, [&] { play_race(folder); }, exited_cleanly);
    ASSERT_EQ(played, "");

    const t_race_story record = read_prints(folder + "/recorded.txt");
    const t_race_story playback = read_prints(folder + "/played.txt");
    fs::remove_all(folder);
    EXPECT_TRUE(record.collided) << "no car touched another";
    EXPECT_TRUE(record.pitted) << "no car stopped in the pits";
    ASSERT_GT(record.prints.size(), 100u);
    expect_same_race(record, playback);
}

// The same, with the replay file loaded through the main menu's replay button and watched to its end.
TEST(replay, a_saved_replay_loaded_from_the_main_menu_plays_the_race_to_its_end)
{
    const std::string folder = exchange_folder() + "-menu";
    fs::create_directories(folder);
    const std::string recorded = run_case_in_child(
        900, [&] { record_race(folder); }, exited_cleanly);
    if (recorded.starts_with("exit " + std::to_string(NO_DISPLAY_EXIT))) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    ASSERT_EQ(recorded, "");
    EXPECT_EQ(run_case_in_child(
                  900, [&] { play_race_from_main_menu(folder); }, exited_cleanly),
              "");
    const t_race_story record = read_prints(folder + "/recorded.txt");
    const t_race_story playback = read_prints(folder + "/played.txt");
    fs::remove_all(folder);
    ASSERT_GT(record.prints.size(), 100u);
    expect_same_race(record, playback);
}

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

}  // namespace

// A session longer than the buffer holds: recording ends at a whole frame, and playback ends
// there too, with every row as it was recorded.
TEST(replay_buffer, a_recording_that_fills_the_buffer_ends_cleanly_and_plays_back_to_its_end)
{
    if (!start_harness_game(t_harness_options{})) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    const auto recorded_row = [](int32_t frame) { return 6 + frame % 2; };
    constexpr int32_t FRAMES = 400'000;  // 7 bits each: more than the buffer holds
    ASSERT_EQ(start_replay_recording(), 1);
    for (int32_t frame = 0; frame < FRAMES; ++frame) {
        record_frame_rate_row(recorded_row(frame));
    }
    const int32_t kilobytes = stop_replay_recording();
    ASSERT_EQ(get_replay_flag(), 1);

    enter_replay_viewing();
    start_replay_playback();
    int32_t played = 0;
    for (int32_t row = play_frame_rate_row(); row >= 0; row = play_frame_rate_row()) {
        ASSERT_EQ(row, recorded_row(played)) << "frame " << played;
        ++played;
    }
    stop_replay_playback();
    // The header takes most of the buffer; the frames after it fill the rest.
    EXPECT_LT(played, FRAMES);
    EXPECT_NEAR(played * 7.0 / 8.0 / 1024.0, kilobytes, 1.0);
    EXPECT_GT(kilobytes, 50);
    EXPECT_EQ(play_frame_rate_row(), -1);
    EXPECT_EQ(replay_end_reached(), 1);
    EXPECT_EQ(get_replay_state(), REPLAY_STATE_ENDED);
    stop_replay_recording();
    EXPECT_EQ(get_replay_mode(), REPLAY_MODE_IDLE);
}
