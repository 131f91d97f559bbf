// Replays: a session is reproduced by running the simulation again from the same starting state
// with the same inputs. Recording packs the game state the simulation depends on into a header,
// then, frame by frame, only the changes of each human player's controls and of the frame-rate
// row. Playback restores that state and feeds the recorded changes back in.
#pragma once

#include <cstdint>
#include <span>

struct t_car_model;

enum t_replay_mode : int32_t {
    REPLAY_MODE_IDLE = 1,
    REPLAY_MODE_RECORDING = 2,
    REPLAY_MODE_PLAYING = 3,
};

enum t_replay_state : int32_t {
    REPLAY_STATE_NONE = 0,
    REPLAY_STATE_PLAYING = 1,
    REPLAY_STATE_ENDED = 2,
};

// The replay as a save file stores it: the module's whole record, field by field.
inline constexpr int32_t REPLAY_FILE_BYTES = 284456;

int32_t get_replay_mode();
void set_replay_mode(int32_t mode);
int32_t get_replay_state();
int32_t get_replay_event_count();

// The module's start-up: the logs, the record reset and the "overwrite_replay_file" variable.
void init_replay();

// Starts recording the session that is starting; returns 1.
int32_t start_replay_recording();
// Closes the recording (only while recording; a playback still running is stopped) and sets the
// mode to idle; returns the kilobytes of recorded events.
int32_t stop_replay_recording();

// Sets the live state aside and restores the recorded one; returns 1.
int32_t enter_replay_viewing();
// Plays the current replay again from its start; returns 1.
int32_t start_replay_playback();
// The simulation's random seed back to 1, then start_replay_playback.
int32_t restart_replay_playback();
// Ends playback and puts the live state back.
void stop_replay_playback();
// Asked by the race loop once a frame: restarts playback when a restart was requested.
int32_t check_replay_restart();
void request_replay_restart();

// Per human player's car, per physics step of the car model; nothing outside recording or
// playback.
void record_replay_frame(t_car_model& model);
void play_replay_frame(t_car_model& model);
// The frame timing's rows: recorded while recording; in playback the next recorded row, or -1
// once playback has ended or failed.
void record_frame_rate_row(int32_t row);
int32_t play_frame_rate_row();

// The flag that a recorded replay can be viewed.
int32_t get_replay_flag();
int32_t replay_available();
void clear_replay_available();
// 1 once playback has reached the end of the events.
int32_t replay_end_reached();
void clear_replay_end_marker();
void set_replay_end_marker();

// The console variable "overwrite_replay_file": 0 keeps a stored replay from being overwritten.
int32_t get_overwrite_replay_file();

// The record as a replay file holds it (REPLAY_FILE_BYTES, the first word its size).
void write_replay_file_image(std::span<uint8_t, REPLAY_FILE_BYTES> image);
// Takes a replay file's bytes as the current replay and unpacks its header, leaving the mode at
// playing. A file of another size, with a size word, counts or a header out of range is refused
// and changes nothing; returns 1 when taken.
int32_t load_replay_file_image(std::span<const uint8_t> image);

// The game's random generator (schedules, weather, career choices), seeded from the clock at
// start-up, and the simulation's, set to 1 at start-up and before a replay is viewed so that
// the race runs the same again. Both follow the generator rule of platform/maths/random.h.
void seed_game_random();
uint32_t& get_game_random_state();
uint32_t get_game_random_seed();
void reset_simulation_random_seed();
uint32_t& get_simulation_random_state();
