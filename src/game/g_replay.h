// The replay module's mode word.
#pragma once

#include <cstdint>

enum t_replay_mode : int32_t {
    REPLAY_MODE_IDLE = 1,
    REPLAY_MODE_RECORDING = 2,
    REPLAY_MODE_PLAYING = 3,
};

int32_t get_replay_mode();
void set_replay_mode(int32_t mode);

// The frame timing's rows: recorded while recording; in playback the next recorded row, or -1
// once playback has ended or failed.
void record_frame_rate_row(int32_t row);
int32_t play_frame_rate_row();
// Marks the end of the recorded events; the mode stays at playing until the session ends.
void stop_replay_playback();
// The flag that a recorded replay can be viewed.
int32_t replay_available();
void clear_replay_available();
// 1 once playback has reached the end of the events.
int32_t replay_end_reached();

// The module's start-up: recording off, nothing to view.
void init_replay();
// The recorder and the viewer. Only the least that the session runners call is here yet: the
// mode word moves as they ask; the recorded events themselves belong here too.
// Starts recording the session that has just started; returns 1.
int32_t start_replay_recording();
// Readies the recorded replay for viewing; returns 1.
int32_t enter_replay_viewing();
// Plays the current replay again from its beginning; returns 1.
int32_t start_replay_playback();
// Stops the recorder of a session and sets the mode to idle.
void stop_replay_recording();
// Clears the marker that playback has passed the end of its events.
void clear_replay_end_marker();

// The game's random generator (schedules, weather, career choices), seeded from the clock at
// start-up, and the simulation's, set to 1 at start-up and before a replay is viewed so that
// the race runs the same again. Both follow the generator rule of platform/maths/random.h.
void seed_game_random();
uint32_t& get_game_random_state();
void reset_simulation_random_seed();
uint32_t& get_simulation_random_state();
