// The race messages: the driving-aid icons that the track's triggers raise for a human player as
// the car nears a section of track. Each of the 30 types is a frame of the corner picture over a
// base picture, tinted by the type's class, faded in, held (pulsing while a gear is suggested) and
// faded out. Also the suggested gear that the triggers hand over.
#pragma once

#include <array>
#include <cstdint>

struct t_ui_object;

inline constexpr int32_t RACE_MESSAGE_TYPE_COUNT = 30;
inline constexpr float RACE_MESSAGE_DISPLAY_TIME = 10.0f;  // seconds
inline constexpr float RACE_MESSAGE_FADE_IN = 0.7f;        // seconds
inline constexpr float RACE_MESSAGE_FADE_OUT = 0.4f;
inline constexpr float RACE_MESSAGE_PULSE = 0.4f;
inline constexpr int32_t SUGGESTED_GEAR_SHOWN = 2;     // display state of a freshly suggested gear
inline constexpr int32_t SUGGESTED_GEAR_STALE = 1;     // shown for a while already
inline constexpr float SUGGESTED_GEAR_SECONDS = 3.0f;  // until a suggestion is stale

enum t_race_message_phase : int32_t {
    RACE_MESSAGE_PHASE_IDLE = 0,
    RACE_MESSAGE_PHASE_HELD = 1,
    RACE_MESSAGE_PHASE_FADING_IN = 2,
    RACE_MESSAGE_PHASE_FADING_OUT = 3,
    RACE_MESSAGE_PHASE_PULSING = 4,
};

struct t_race_message {
    int32_t type;     // 0 to 29, -1 before the first
    uint32_t colour;  // colour word; its alpha byte is animated
    int32_t phase;    // t_race_message_phase
    float fade_in;    // seconds left of each, and their full lengths
    float fade_out;
    float pulse;
    float fade_in_length;
    float fade_out_length;
    float pulse_length;
    float display_time;  // seconds left to show
    int32_t changed;
    int32_t visible;  // the triggers' visibility flag: 1 while the message is active
    std::array<float, 3> scale;
    int32_t suggested_gear;
    int32_t suggested_gear_state;  // 0 hidden; SUGGESTED_GEAR_SHOWN once a gear is suggested
    float suggested_gear_timer;    // seconds since the gear was suggested
};

// Shows message `type` to the player; ignored for a player id without a player and while a replay
// plays. A type outside 0 to 29 is fatal.
void i_rcmess(int32_t player, int32_t type);
void set_race_message_visible(int32_t player, int32_t visible);
void show_suggested_gear(int32_t gear, int32_t player);
// Player ids outside 0 and 1 read player 0's.
const t_race_message& get_race_message(int32_t player);

// The tint of a type's class (type modulo 3), alpha full.
uint32_t get_race_message_colour(int32_t type);

void build_race_messages(t_ui_object* container, int32_t player);
// Both players' messages and suggested gears back to nothing shown.
void reset_race_messages(int32_t player);
void release_race_messages(int32_t player);
// One frame of the player's message: its phase step, then its drawing.
void step_race_message(int32_t player, float frame_time);
void draw_race_messages(int32_t player);
