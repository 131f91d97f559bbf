// Frame timing and time acceleration: each displayed frame is fitted to a row of the frame-rate
// table, whose frame time the simulation advances by in whole physics ticks, and is then held
// until that time has really passed.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t FRAME_RATE_ROW_COUNT = 35;
inline constexpr int32_t PAUSED_FRAME_RATE_ROW = 0;
inline constexpr int32_t STARTING_FRAME_RATE_ROW = 6;
inline constexpr float TIME_ACCELERATION_LIMIT = 100.0f;

struct t_frame_rate_row {
    int32_t physics_ticks;  // per frame
    float frame_rate;       // Hz
    float frame_time;       // seconds
    float physics_tick;     // seconds
};

struct t_frame_timing {
    std::array<t_frame_rate_row, FRAME_RATE_ROW_COUNT> rows;
    float time_acceleration;             // 0 paused, below 1 slow motion, above 1 whole passes
    float time_acceleration_reciprocal;  // 0 when paused
    int32_t current_row;
    float frame_dt;             // seconds the simulation advances by in this frame
    float frame_dt_reciprocal;  // the largest float when frame_dt is 0
    int32_t frame_start;        // read_timer units (0.1 ms) at the start of the current frame
};

extern t_frame_timing frame_timing;

// Computes the table's times and registers the console variable and command.
void init_time_acceleration();
void set_time_acceleration(float acceleration);
void pause_game_time();
void restart_game_time();
// Race start: the acceleration and row 6, nothing else.
void reset_time_acceleration(float acceleration);
void set_frame_dt(float dt);
float get_frame_dt();
int32_t get_frame_rate_row();
void set_frame_rate_row(int32_t row);
const t_frame_rate_row& get_frame_rate_table_row(int32_t row);

// The row whose rate fits a measured frame time (seconds); the display's refresh rate is taken
// from the device (0 means unknown).
int32_t match_frame_rate(float frame_time);
int32_t match_frame_rate_for_refresh(float frame_time, int32_t refresh_rate);
int32_t get_steps_this_frame();

// Around the passes of one displayed frame.
void frame_time_begin();
void frame_time_end();
