// Runs the real game code as the game main does, without the front end: a supplied clock and
// seed, scripted keys, sessions drawn or not, screenshots, and counts of what is left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A key event queued at the start of a frame of the race loop (0 is the first frame).
struct t_scripted_key {
    int32_t frame;
    int32_t key_code;
    int32_t state;
};

struct t_harness_session {
    int32_t track = 0;    // track index 0..11
    int32_t weather = 0;  // t_weather
    int32_t human_players = 1;
    int32_t camera_view = 0;   // the players' camera sub-type: 0 chase, 1 cockpit
    int32_t session_type = 2;  // 0 practice, 1 qualifying, 2 race
    int32_t field_size = -1;   // t_field_size_type of the grid; -1 keeps the options' own
    int32_t frames = 1;        // displayed frames before the session is left
    bool draw = true;          // false: the frames run the simulation only and present nothing drawn
    std::vector<t_scripted_key> keys;
    std::string screenshot;        // a PNG of the last frame, when not empty
    int32_t laps = 0;              // race laps; 0 keeps the game's setting
    int32_t max_ai_cars = -1;      // computer cars on the grid; -1 keeps the game's setting
    bool until_race_over = false;  // leave once every car has finished (frames stays the limit)
    int32_t player_category = 0;   // the category (0 to 2) of the teams the human players drive for
    // A challenge event (0 to 36) to run the first race of, in its own track, weather, field and
    // drivers, the players in its first drivable team (or the first team of its category); -1 runs
    // a single race of the fields above. The normal databases are back after the session.
    int32_t challenge_event = -1;
    // The game's and the simulation's random states at the session's start; -1 carries on from
    // the last session, as the game does.
    int64_t seed = -1;
    // Run at the start of every frame, before its keys are queued.
    std::function<void(int32_t frame)> on_frame;
    // Views the current replay (recorded or loaded) as the replay-viewing runner does: the
    // replay's header sets the race up; of the settings above only frames, draw and on_frame count.
    bool view_replay = false;
};

struct t_harness_counts {
    int32_t live_blocks;     // of the guarded memory manager
    int32_t entity_handles;  // in use
    int32_t device_objects;  // textures, depth buffers and buffers
    int32_t elevation_caches;
};

struct t_harness_options {
    int32_t width = 640;  // pixels
    int32_t height = 480;
    uint32_t seed = 1;          // the game's and the simulation's random state
    int64_t frame_step_ns = 0;  // added to the supplied clock by every frame's input poll
    // The game's sounds and music as the game main starts them (the sound table, the voices, the
    // playlists); without, the race runs silent. Open a loopback output first to hear it.
    bool game_sound = false;
    // Run on the game folder once it is made, before the game starts in it: for files of a test's
    // own, such as pictures the built data does not hold yet.
    std::function<void(const std::string& folder)> prepare_folder = {};
};

// The track data of the second track names this as its wet folder, which does not exist.
inline constexpr const char* HARNESS_MISSING_FOLDER = "no_such_wet_folder";

// A game folder of its own under the test temp folder, holding the built data (the second
// track's wet folder named HARNESS_MISSING_FOLDER), made current. False without a display.
// The game starts once a process: later calls share the running game (width, height and seed of
// the first call stand).
bool start_harness_game(const t_harness_options& options);
// Ends the game: once, at the end of the process.
void stop_harness_game();

// leave_front_end, start_race_session, the race loop for the frames, end_race_session and
// return_to_front_end: the same steps as a session runner, which records a replay of the session.
void run_harness_session(const t_harness_session& session);

// Applies the session's frames, keys and frame hook to the race loops that the game's own session
// runners start, counting frames from the next one; null stops watching. Track, players and
// session type are the runner's: only those fields of the session are read.
void watch_harness_races(const t_harness_session* session);

// A key event (a keyboard code, or a controller's action when `player` is 0 or more) queued by
// the next input poll, whatever loop runs it: as a key pressed while that loop runs.
void press_harness_key_at_next_poll(int32_t key_code, int32_t state, int32_t player = -1);

t_harness_counts count_harness_objects();

// Closes and opens the game controllers again, as the game's start does, for controllers
// attached after the harness started; the harness keeps feeding the input poll.
void restart_harness_controllers();

// The supplied clock, nanoseconds since the harness started.
int64_t harness_clock_now();

// The last frame of a session: its pixels (RGBA rows from the top) when drawn, and what the
// session held then.
struct t_harness_frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    int32_t entity_handles = 0;  // in use at that frame
    int32_t cars = 0;            // in the race's car list
    int32_t frames = 0;          // frames run
    float game_time = 0.0f;      // seconds simulated
    bool race_over = false;      // every car had finished
};
const t_harness_frame& get_harness_frame();
bool save_harness_frame_png(const t_harness_frame& frame, const std::string& path);
