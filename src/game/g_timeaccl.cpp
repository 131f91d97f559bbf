#include "game/g_timeaccl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "game/g_options.h"
#include "game/g_replay.h"
#include "graphics/device/device.h"
#include "physics/ph_world.h"
#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"

t_frame_timing frame_timing{};

namespace {

struct t_nominal_row {
    int32_t physics_ticks;
    float frame_rate;  // Hz
};

// The table as designed: ticks per frame and the nominal rate. Row 0 means paused.
constexpr std::array<t_nominal_row, FRAME_RATE_ROW_COUNT> NOMINAL_ROWS = {{
    {0, 0.0f},    {1, 120.0f}, {1, 115.0f}, {1, 110.0f}, {1, 105.0f}, {1, 100.0f}, {2, 95.0f},
    {2, 90.0f},   {2, 85.0f},  {2, 80.0f},  {2, 75.0f},  {2, 70.0f},  {2, 65.0f},  {2, 60.0f},
    {2, 55.0f},   {2, 50.0f},  {3, 47.5f},  {3, 45.0f},  {3, 42.5f},  {3, 40.0f},  {3, 37.5f},
    {3, 35.0f},   {4, 32.5f},  {4, 30.0f},  {4, 27.5f},  {4, 25.0f},  {4, 22.5f},  {5, 20.0f},
    {7, 16.666f}, {7, 15.0f},  {8, 12.5f},  {10, 10.0f}, {20, 5.0f},  {50, 2.0f},  {100, 1.0f},
}};

constexpr float PAUSED_FRAME_DT = 0.0f;
constexpr float RUNNING_FRAME_DT = 0.1f;
constexpr float RUNNING_PHYSICS_STEP = 0.01f;
constexpr float SLOWEST_STEP_FROM_PAUSE = 0.03125f;
constexpr float CLOSE_ROW_FRACTION = 0.05f;
constexpr float REFRESH_TOLERANCE = 0.01f;  // a row may exceed the display's refresh by 1 %
constexpr int32_t TIMER_UNITS_PER_SECOND = 10000;
constexpr int32_t SPIN_TIMER_UNITS = 20;  // the last 2 ms are waited by polling, the rest asleep
constexpr int32_t FIRST_ROW = 1;
constexpr int32_t LAST_ROW = FRAME_RATE_ROW_COUNT - 1;
constexpr int32_t HUMAN_PLAYERS = 2;
constexpr int32_t RUMBLE_FORCE_FEEDBACK_KIND = 2;

void stop_player_rumble()
{
    for (int32_t player = 0; player < HUMAN_PLAYERS; ++player) {
        const int32_t type = get_player_controller_type(player);
        if (get_controller_force_feedback_kind(type) == RUMBLE_FORCE_FEEDBACK_KIND &&
            get_player_controller_vibration(player) != 0) {
            add_force_feedback_force(player, 0.0f);
        }
    }
}

void time_acceleration_command(const char* arguments)
{
    std::string_view action(arguments != nullptr ? arguments : "");
    while (!action.empty() && action.front() == ' ') {
        action.remove_prefix(1);
    }
    while (!action.empty() && (action.back() == ' ' || action.back() == '\n' || action.back() == '\r')) {
        action.remove_suffix(1);
    }
    const auto is = [&](std::string_view word) {
        return action.size() == word.size() &&
               std::equal(action.begin(), action.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    const float acceleration = frame_timing.time_acceleration;
    if (is("+ZERO_TIME_ACCELERATION")) {
        if (acceleration == 0.0f) {
            restart_game_time();
        } else {
            pause_game_time();
            pause_all_sounds();
        }
    } else if (is("+INC_TIME_ACCELERATION")) {
        if (acceleration == 0.0f) {
            set_time_acceleration(SLOWEST_STEP_FROM_PAUSE);
            init_timers();
        } else if (acceleration > 1.0f) {
            set_time_acceleration(acceleration + 1.0f);
        } else {
            set_time_acceleration(acceleration * 2.0f);
        }
    } else if (is("+DEC_TIME_ACCELERATION")) {
        set_time_acceleration(acceleration > 1.0f ? acceleration - 1.0f : acceleration * 0.5f);
    }
}

// The replay's share of the frame's row: recorded, or read back in playback.
void replay_frame_rate_step()
{
    switch (get_replay_mode()) {
    case REPLAY_MODE_IDLE:
    case REPLAY_MODE_RECORDING:
        record_frame_rate_row(frame_timing.current_row);
        break;
    case REPLAY_MODE_PLAYING: {
        const int32_t row = play_frame_rate_row();
        if (row >= 0 && row < FRAME_RATE_ROW_COUNT) {
            frame_timing.current_row = row;
        } else {
            frame_timing.current_row = PAUSED_FRAME_RATE_ROW;
            stop_replay_playback();
        }
        break;
    }
    default:
        fatal_error("TIMEACCL: illegal replay mode %d", get_replay_mode());
    }
}

// With precise set the last 2 ms are polled, so that a running race keeps its frame rate;
// otherwise (simulated time frozen, as under the in-game menu) the whole wait is asleep.
void wait_until(int32_t target, bool precise)
{
    for (;;) {
        const int32_t remaining = target - read_timer();
        if (remaining <= 0) {
            return;
        }
        if (!precise) {
            sleep_milliseconds(static_cast<uint32_t>((remaining + 9) / 10));
            return;
        }
        if (remaining > SPIN_TIMER_UNITS) {
            sleep_milliseconds(static_cast<uint32_t>((remaining - SPIN_TIMER_UNITS) / 10));
        }
    }
}

}  // namespace

void init_time_acceleration()
{
    for (int32_t row = 0; row < FRAME_RATE_ROW_COUNT; ++row) {
        const t_nominal_row& nominal = NOMINAL_ROWS[static_cast<std::size_t>(row)];
        t_frame_rate_row& out = frame_timing.rows[static_cast<std::size_t>(row)];
        out = {.physics_ticks = nominal.physics_ticks,
               .frame_rate = 0.0f,
               .frame_time = 0.0f,
               .physics_tick = 0.0f};
        if (nominal.physics_ticks == 0) {
            continue;
        }
        // Quantised down to 0.1 ms.
        out.frame_time = static_cast<float>(static_cast<int32_t>(10000.0f / nominal.frame_rate)) * 0.0001f;
        out.frame_rate = 1.0f / out.frame_time;
        out.physics_tick = out.frame_time / static_cast<float>(nominal.physics_ticks);
    }
    frame_timing.current_row = STARTING_FRAME_RATE_ROW;
    frame_timing.time_acceleration = 1.0f;
    frame_timing.time_acceleration_reciprocal = 1.0f;
    register_console_float("time_acceleration", &frame_timing.time_acceleration, 0.0f,
                           TIME_ACCELERATION_LIMIT, nullptr);
    register_console_command("time_acceleration", time_acceleration_command);
}

void set_time_acceleration(float acceleration)
{
    acceleration = std::clamp(acceleration, 0.0f, TIME_ACCELERATION_LIMIT);
    frame_timing.time_acceleration = acceleration;
    if (acceleration == 0.0f) {
        frame_timing.time_acceleration_reciprocal = 0.0f;
        set_frame_dt(PAUSED_FRAME_DT);
        stop_player_rumble();
        physics_set_step(0.0f);
    } else {
        frame_timing.time_acceleration_reciprocal = 1.0f / acceleration;
        set_frame_dt(RUNNING_FRAME_DT);
        physics_set_step(RUNNING_PHYSICS_STEP);
        resume_paused_sounds();
    }
}

void pause_game_time()
{
    set_time_acceleration(0.0f);
}

void restart_game_time()
{
    set_time_acceleration(1.0f);
    init_timers();
    frame_timing.frame_start = read_timer();
}

void reset_time_acceleration(float acceleration)
{
    frame_timing.time_acceleration = acceleration;
    frame_timing.current_row = STARTING_FRAME_RATE_ROW;
}

void set_frame_dt(float dt)
{
    frame_timing.frame_dt = dt;
    frame_timing.frame_dt_reciprocal = dt != 0.0f ? 1.0f / dt : std::numeric_limits<float>::max();
}

float get_frame_dt()
{
    return frame_timing.frame_dt;
}

int32_t get_frame_rate_row()
{
    return frame_timing.current_row;
}

void set_frame_rate_row(int32_t row)
{
    if (row < 0 || row >= FRAME_RATE_ROW_COUNT) {
        fatal_error("TIMEACCL: frame rate row %d out of range", row);
    }
    frame_timing.current_row = row;
}

const t_frame_rate_row& get_frame_rate_table_row(int32_t row)
{
    return frame_timing.rows[static_cast<std::size_t>(std::clamp(row, 0, LAST_ROW))];
}

int32_t match_frame_rate_for_refresh(float frame_time, int32_t refresh_rate)
{
    // A frame that took no measurable time is as fast as any row allows.
    const float measured = frame_time > 0.0f ? 1.0f / frame_time : std::numeric_limits<float>::max();
    int32_t best = -1;
    float best_error = 0.0f;
    for (int32_t row = FIRST_ROW; row <= LAST_ROW; ++row) {
        const float rate = frame_timing.rows[static_cast<std::size_t>(row)].frame_rate;
        const float next_rate =
            row < LAST_ROW ? frame_timing.rows[static_cast<std::size_t>(row + 1)].frame_rate : 0.0f;
        const float error = std::fabs(rate - measured);
        const bool candidate =
            measured >= rate || row == LAST_ROW || CLOSE_ROW_FRACTION * std::fabs(rate - next_rate) >= error;
        if (!candidate) {
            continue;
        }
        const float refresh = static_cast<float>(refresh_rate);
        if (refresh_rate != 0 && refresh < rate && std::fabs(rate - refresh) > REFRESH_TOLERANCE * refresh) {
            continue;
        }
        if (best < 0 || error < best_error) {
            best = row;
            best_error = error;
        }
    }
    if (best < 0) {
        fatal_error("TIMEACCL: Error matching frame rate %f", static_cast<double>(measured));
    }
    return best;
}

int32_t match_frame_rate(float frame_time)
{
    return match_frame_rate_for_refresh(frame_time, get_refresh_rate());
}

int32_t get_steps_this_frame()
{
    const float acceleration = frame_timing.time_acceleration;
    if (frame_timing.frame_dt == 0.0f) {
        debug_log_printf(
            "GAMELOOP: ----------------------------------- paused ----------------------------------");
        return 0;
    }
    if (acceleration > 0.0f && acceleration < 1.0f) {
        return 1;
    }
    return static_cast<int32_t>(acceleration);
}

void frame_time_begin()
{
    const float acceleration = frame_timing.time_acceleration;
    if (acceleration == 0.0f) {
        frame_timing.current_row = PAUSED_FRAME_RATE_ROW;
    } else {
        frame_timing.current_row = match_frame_rate(frame_timer.frame_time);
        replay_frame_rate_step();
    }
    const t_frame_rate_row& row = frame_timing.rows[static_cast<std::size_t>(frame_timing.current_row)];
    if (acceleration < 1.0f) {
        set_frame_dt(row.frame_time * acceleration);
        physics_set_step(row.physics_tick * acceleration);
    } else {
        set_frame_dt(row.frame_time);
        physics_set_step(row.physics_tick);
    }
}

void frame_time_end()
{
    const int32_t spent = read_timer() - frame_timing.frame_start;
    int32_t row = match_frame_rate(static_cast<float>(spent) / static_cast<float>(TIMER_UNITS_PER_SECOND));
    if (get_replay_mode() == REPLAY_MODE_PLAYING) {
        row = std::max(row, frame_timing.current_row);
    }
    // Rounded: the stored frame time is a whole number of units, but times 10000 it can fall
    // just below it, and truncating would cut every such frame short by a unit.
    const int32_t frame_units =
        static_cast<int32_t>(std::lround(frame_timing.rows[static_cast<std::size_t>(row)].frame_time *
                                         static_cast<float>(TIMER_UNITS_PER_SECOND)));
    if (device_waits_for_vertical_blank() != 0) {
        // Presenting already waited for the display; waiting again would halve the rate.
        frame_timing.frame_start = read_timer();
    } else {
        const int32_t target = frame_timing.frame_start + frame_units;
        wait_until(target, frame_timing.time_acceleration != 0.0f);
        frame_timing.frame_start = target;  // not the present time: waiting errors do not add up
    }
    update_frame_timer();
}
