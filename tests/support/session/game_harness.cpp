#include "support/session/game_harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "databases/db_driver.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/track/track_elevation.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_session.h"
#include "game/game_main.h"
#include "game/run_flags.h"
#include "graphics/device/device.h"
#include "host/host_clock.h"
#include "host/host_files.h"
#include "host/host_gpu.h"
#include "host/host_window.h"
#include "platform/console.h"
#include "platform/files/files.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/input/keyboard.h"
#include "platform/log.h"
#include "platform/maths/random.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/sound/music.h"
#include "platform/timers.h"
#include "screens/fe_sounds.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t CLOCK_STEP_PER_READ_NS = 10000;  // each read moves the supplied clock 10 us on

struct t_pending_key {
    int32_t key_code;
    int32_t state;
    int32_t player;  // -1 for the keyboard
};

struct t_harness_state {
    bool started = false;
    bool video = false;
    t_harness_options options;
    std::string folder;
    std::string previous_folder;
    int64_t now_ns = 0;
    const t_harness_session* session = nullptr;
    int32_t frame = 0;
    std::vector<t_pending_key> pending_keys;
    t_harness_frame last_frame;
};

t_harness_state harness;

int64_t read_harness_clock()
{
    harness.now_ns += CLOCK_STEP_PER_READ_NS;
    return harness.now_ns;
}

void sleep_on_harness_clock(uint32_t milliseconds)
{
    harness.now_ns += static_cast<int64_t>(milliseconds) * 1000000;
}

// The race is over once the race says so or no car is still running.
bool every_car_finished()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return false;
    }
    if (get_entity_int(race, INT_TYPE_RACE_STATE) == RACE_STATE_ALL_FINISHED) {
        return true;
    }
    t_entity* car = get_entity_first(race, LIST_TYPE_CAR);
    for (; car != nullptr; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != 0) {
            return false;
        }
    }
    return get_entity_first(race, LIST_TYPE_CAR) != nullptr;
}

// Run at the start of every process_input_events: the frame's scripted keys, and the end of the
// session once its frames have run.
void poll_harness_input()
{
    // The idle clock as the controllers' poll keeps it: the frame's time added, and back to 0 with
    // any key.
    input_idle_time = harness.pending_keys.empty() ? input_idle_time + frame_timer.frame_time : 0.0f;
    for (const t_pending_key& key : harness.pending_keys) {
        if (key.player < 0) {
            queue_key_event(key.key_code, key.state);
        } else {
            queue_action_event(key.player, key.key_code - KEY_SLOT_FIRST_ACTION, key.state);
        }
    }
    harness.pending_keys.clear();
    const t_harness_session* session = harness.session;
    if (session == nullptr || game_run_state.running == 0) {
        return;
    }
    harness.now_ns += harness.options.frame_step_ns;
    if (session->on_frame) {
        session->on_frame(harness.frame);
    }
    for (const t_scripted_key& key : session->keys) {
        if (key.frame == harness.frame) {
            queue_key_event(key.key_code, key.state);
            input_idle_time = 0.0f;
        }
    }
    const bool race_over = session->until_race_over && every_car_finished();
    if (harness.frame >= session->frames || race_over) {
        harness.last_frame.frames = harness.frame;
        harness.last_frame.game_time = game_run_state.game_time;
        harness.last_frame.race_over = race_over;
        harness.last_frame.entity_handles = count_used_entities();
        harness.last_frame.cars = 0;
        if (t_entity* race = get_race_entity()) {
            for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR); car != nullptr;
                 car = get_entity_successor(car, LIST_TYPE_CAR)) {
                ++harness.last_frame.cars;
            }
        }
        if (session->draw) {
            host_gpu_read_frame(harness.last_frame.pixels, harness.last_frame.width,
                                harness.last_frame.height);
        }
        set_exit_to_front_end();
    }
    ++harness.frame;
}

// The built data, with one weather folder missing.
void make_game_folder(const std::string& folder)
{
    const fs::path dist = KVR_DIST_DIR;
    fs::remove_all(folder);
    fs::create_directories(fs::path(folder) / "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(dist)) {
        if (entry.path().filename() != "data") {
            fs::create_directory_symlink(entry.path(), fs::path(folder) / entry.path().filename());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dist / "data")) {
        if (entry.path().filename() != "tracks.dat") {
            fs::create_symlink(entry.path(), fs::path(folder) / "data" / entry.path().filename());
        }
    }
    std::ifstream in(dist / "data" / "tracks.dat");
    std::stringstream text;
    text << in.rdbuf();
    std::string tracks = text.str();
    // The second track's wet folder is one that the data does not hold.
    const std::string key = "TRACK_DIRECTORY_WET \"";
    const std::size_t first = tracks.find(key);
    const std::size_t second = tracks.find(key, first + key.size());
    const std::size_t value = second + key.size();
    tracks.replace(value, tracks.find('"', value) - value, HARNESS_MISSING_FOLDER);
    std::ofstream(fs::path(folder) / "data" / "tracks.dat") << tracks;
    fs::create_directories(fs::path(folder) / "logfile");
}

// As a race whose qualifying was not run has it: every computer driver gets a time by his
// place in the entry, human players none, so they start from the back.
void fill_missing_qualifying()
{
    constexpr float BASE_LAP_TIME = 70.0f;  // seconds
    for (int32_t category = 0; category < RACE_ENTRY_CATEGORY_COUNT; ++category) {
        for (int32_t row = 0; row < race_weekend.category_counts[category]; ++row) {
            t_result_row* result = get_session_result(SESSION_TYPE_QUALIFYING, category, row);
            if (result == nullptr || is_driver_in_race(result->driver_index) != 0) {
                continue;
            }
            result->best_lap_splits[0] = BASE_LAP_TIME + static_cast<float>(12 * category + row + 1);
        }
    }
    classify_session(SESSION_TYPE_QUALIFYING);
    set_results_valid(SESSION_TYPE_QUALIFYING, 1);
}

}  // namespace

bool start_harness_game(const t_harness_options& options)
{
    if (harness.started) {
        // The game starts once a process, as it does for a player; later callers share it.
        harness.options.frame_step_ns = options.frame_step_ns;
        return true;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    harness = t_harness_state{};
    harness.options = options;
    const char* temp = std::getenv("KVR_TEST_TEMP");
    harness.folder =
        std::string(temp != nullptr ? temp : "/tmp") + "/harness-game-" + std::to_string(getpid());
    make_game_folder(harness.folder);
    if (options.prepare_folder) {
        options.prepare_folder(harness.folder);
    }
    harness.previous_folder = fs::current_path().string();
    host_set_current_folder(harness.folder);
    host_set_clock_source(read_harness_clock);
    host_set_sleep_function(sleep_on_harness_clock);

    std::string reason;
    if (host_start_video(reason) != HOST_VIDEO_READY) {
        return false;
    }
    harness.video = true;
    if (!host_create_main_window("KVR harness", options.width, options.height)) {
        return false;
    }
    init_debug_log(1);
    init_input_events();
    init_file_tables();
    startup_settings = DEFAULT_STARTUP_SETTINGS;
    startup_settings.width = options.width;
    startup_settings.height = options.height;
    run_flags = DEFAULT_RUN_FLAGS;
    start_game_thread_services();
    set_input_poll_function(poll_harness_input);
    set_random_seed(options.seed);
    get_game_random_state() = options.seed;
    init_timers();
    start_display(startup_settings);
    create_ui_fonts();
    if (options.game_sound) {
        init_game_sound();
        init_music();
    }
    start_game();
    harness.started = true;
    return true;
}

void restart_harness_controllers()
{
    shutdown_controllers();
    init_controllers(1);
    set_input_poll_function(poll_harness_input);
}

void stop_harness_game()
{
    if (harness.folder.empty()) {
        return;
    }
    if (harness.started) {
        shutdown_game();
        run_shutdown_functions();
    }
    if (graphics_state.device != 0) {
        shutdown_render_device();
    }
    shutdown_direct3d();
    if (harness.video) {
        host_destroy_main_window();
        host_stop_video();
    }
    set_input_poll_function(nullptr);
    host_set_sleep_function(nullptr);
    host_set_clock_source(nullptr);
    host_set_current_folder(harness.previous_folder);
    fs::remove_all(harness.folder);
    harness = t_harness_state{};
}

namespace {

// The team a player of a challenge event drives for, as the team screen would offer it.
const t_team_record* challenge_team(int32_t event, int32_t player)
{
    const int32_t drivable = count_challenge_drivable_teams(event);
    if (drivable > 0) {
        return get_team_by_id(get_challenge_drivable_team(event, player % drivable));
    }
    const int32_t category = get_challenge_category(event);
    return get_team(category >= 0 && category < TEAM_CATEGORY_COUNT ? category : 0, player);
}

// The race entry as the weekend's screens leave it: every qualifying row of the grid.
void fill_race_entry_from_grid()
{
    clear_race_entry();
    for (int32_t category = 0; category < RACE_ENTRY_CATEGORY_COUNT; ++category) {
        for (int32_t row = 0; row < race_weekend.category_counts[category]; ++row) {
            const t_result_row* result = get_session_result(SESSION_TYPE_QUALIFYING, category, row);
            if (result != nullptr) {
                add_race_entry(category, result->driver_index);
            }
        }
    }
}

void view_harness_replay(const t_harness_session& session)
{
    reset_simulation_random_seed();
    enter_replay_viewing();
    fill_race_entry_from_grid();
    harness.session = &session;
    harness.frame = 0;
    leave_front_end();
    start_race_session();
    // Playback starts where its recording did: on the session just started.
    start_replay_playback();
    set_race_loop_drawing(session.draw ? 1 : 0);
    run_race_loop(0);
    set_race_loop_drawing(1);
    end_race_session();
    return_to_front_end();
    harness.session = nullptr;
}

}  // namespace

void run_harness_session(const t_harness_session& session)
{
    if (session.view_replay) {
        view_harness_replay(session);
        return;
    }
    if (session.seed >= 0) {
        set_random_seed(static_cast<uint32_t>(session.seed));
        get_game_random_state() = static_cast<uint32_t>(session.seed);
        reset_simulation_random_seed();
    }
    const bool challenge = session.challenge_event >= 0;
    set_human_player_count(session.human_players);
    if (challenge) {
        set_game_type(GAME_TYPE_CHALLENGE);
        start_challenge_event(session.challenge_event);
        load_challenge_drivers();
    } else {
        set_selected_track(get_track(session.track));
        set_weather_setting(session.weather);
        set_game_type(GAME_TYPE_SINGLE_RACE);
    }
    if (session.laps > 0) {
        set_number_of_laps(session.laps);
    }
    if (session.max_ai_cars >= 0) {
        set_console_line(("set max_ai_cars " + std::to_string(session.max_ai_cars)).c_str());
        run_console_line();
    }
    // Each human player drives for a team of the session's category (the first, as the team
    // screen leaves it).
    for (int32_t player = 0; player < session.human_players; ++player) {
        const t_team_record* team = challenge ? challenge_team(session.challenge_event, player)
                                              : get_team(session.player_category, player);
        const t_driver_record* driver = get_team_driver(team, 0);
        if (driver != nullptr) {
            set_player_driver(player, get_driver_index(driver));
            set_player_team(player, !challenge && session.player_category == 0 ? player : find_team_id(team));
        }
        set_player_camera_view(player, session.camera_view);
    }
    if (session.field_size >= 0) {
        set_race_option_flag(session.field_size);
    }
    clear_race_weekend();
    setup_race_grid();
    if (session.session_type == SESSION_TYPE_RACE) {
        fill_missing_qualifying();
    }
    fill_race_entry_from_grid();
    set_session_type(session.session_type);
    harness.session = &session;
    harness.frame = 0;
    leave_front_end();
    start_race_session();
    // The runner records every session from its start.
    start_replay_recording();
    set_race_loop_drawing(session.draw ? 1 : 0);
    run_race_loop(0);
    set_race_loop_drawing(1);
    end_race_session();
    return_to_front_end();
    harness.session = nullptr;
    if (challenge) {
        free_game_databases(0);
        load_game_databases(0, nullptr);
        set_game_type(GAME_TYPE_SINGLE_RACE);
    }
    if (session.draw && !session.screenshot.empty()) {
        save_harness_frame_png(harness.last_frame, session.screenshot);
    }
}

void press_harness_key_at_next_poll(int32_t key_code, int32_t state, int32_t player)
{
    harness.pending_keys.push_back({key_code, state, player});
}

void watch_harness_races(const t_harness_session* session)
{
    harness.session = session;
    harness.frame = 0;
}

t_harness_counts count_harness_objects()
{
    return {memory_statistics.live_blocks, count_used_entities(), host_gpu_live_object_count(),
            get_live_elevation_cache_count()};
}

int64_t harness_clock_now()
{
    return harness.now_ns;
}

const t_harness_frame& get_harness_frame()
{
    return harness.last_frame;
}

bool save_harness_frame_png(const t_harness_frame& frame, const std::string& path)
{
    if (frame.pixels.empty()) {
        return false;
    }
    const std::string raw = path + ".rgba";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(frame.pixels.data()),
               static_cast<std::streamsize>(frame.pixels.size()));
    const std::string command = "convert -size " + std::to_string(frame.width) + "x" +
                                std::to_string(frame.height) + " -depth 8 rgba:" + raw + " -alpha off " +
                                path;
    const bool saved = std::system(command.c_str()) == 0;
    fs::remove(raw);
    return saved;
}
