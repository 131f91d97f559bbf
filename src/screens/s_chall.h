// The challenge select: the challenge events as a strip of pictures that slides left and right
// around the current event, with the event's name, texts and races beside it. Locked events are
// dimmed and cannot be chosen; the last events stay hidden until the player comes near them.
#pragma once

#include <cstdint>

inline constexpr int32_t CHALLENGE_SCREEN_NUMBER = 10;
inline constexpr float CHALLENGE_STRIP_SPACING = 0.14140625f;  // of the screen's width, slot to slot
inline constexpr float CHALLENGE_STRIP_SPEED = 1.3f;           // screen widths a second
inline constexpr int32_t LOCKED_PICTURE_ALPHA = 35;

enum t_challenge_strip_state : int32_t {
    STRIP_STILL = 0,
    STRIP_SLIDING_LEFT = 1,   // after Left
    STRIP_SLIDING_RIGHT = 2,  // after Right
};

void create_challenge_screen();

// The events kept out of sight: `hidden_setting` of them while fewer than all but those are
// unlocked, fewer as the unlocked ones close in on the end, none once all are unlocked.
int32_t count_hidden_challenge_events(int32_t unlocked, int32_t hidden_setting);
// The event the screen opens on: the first one not completed, but never past the last shown.
int32_t find_opening_challenge_event(int32_t shown);
// One event on or back, in a ring over the shown events.
int32_t step_challenge_event(int32_t current, int32_t step, int32_t shown);

// The screen's state, for the tests.
int32_t get_challenge_screen_event();
int32_t get_challenge_screen_shown();
int32_t get_challenge_strip_state();
