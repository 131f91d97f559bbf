#include "game/g_replay.h"

#include "host/host_clock.h"

namespace {

struct t_replay_state {
    int32_t mode = REPLAY_MODE_IDLE;
    int32_t last_recorded_row = -1;
    int32_t end_reached = 0;
    int32_t available = 0;
};

t_replay_state state;

}  // namespace

int32_t get_replay_mode()
{
    return state.mode;
}

void set_replay_mode(int32_t mode)
{
    state.mode = mode;
}

void record_frame_rate_row(int32_t row)
{
    if (state.mode == REPLAY_MODE_RECORDING) {
        state.last_recorded_row = row;
    }
}

int32_t play_frame_rate_row()
{
    // No recorded events are held yet, so playback has nothing more to give.
    return -1;
}

void stop_replay_playback()
{
    // The mode stays at playing until the session ends, so that each later frame reads the end
    // again and the game stays paused on the replay's last frame.
    state.end_reached = 1;
}

int32_t replay_end_reached()
{
    return state.end_reached;
}

int32_t replay_available()
{
    return state.available;
}

void clear_replay_available()
{
    state.available = 0;
}

namespace {

constexpr uint32_t SIMULATION_RANDOM_START = 1;

uint32_t game_random_state = 0;
uint32_t simulation_random_state = SIMULATION_RANDOM_START;

}  // namespace

void init_replay()
{
    state = t_replay_state{};
}

int32_t start_replay_recording()
{
    state.mode = REPLAY_MODE_RECORDING;
    state.last_recorded_row = -1;
    return 1;
}

int32_t enter_replay_viewing()
{
    return start_replay_playback();
}

int32_t start_replay_playback()
{
    state.mode = REPLAY_MODE_PLAYING;
    state.end_reached = 0;
    return 1;
}

void stop_replay_recording()
{
    state.mode = REPLAY_MODE_IDLE;
}

void clear_replay_end_marker()
{
    state.end_reached = 0;
}

void seed_game_random()
{
    game_random_state = static_cast<uint32_t>(host_milliseconds());
}

uint32_t& get_game_random_state()
{
    return game_random_state;
}

void reset_simulation_random_seed()
{
    simulation_random_state = SIMULATION_RANDOM_START;
}

uint32_t& get_simulation_random_state()
{
    return simulation_random_state;
}
