// Front-end screens run and drawn in the game harness: the UI loop for a number of frames with
// keys pressed while it runs, the frame read back, and a picture of it for the eye.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/session/game_harness.h"
#include "ui/ui_object.h"

// The game at the size, its front end at 30 frames a second. False without a display.
bool start_front_end_game(int32_t width, int32_t height);

// A key event at the start of a frame of the next run (0 is its first frame); with `player` 0 or
// more a controller's action key, otherwise the keyboard's.
struct t_front_end_key {
    int32_t frame;
    int32_t key_code;
    int32_t state;
    int32_t player = -1;
};
using t_front_end_keys = std::vector<t_front_end_key>;

// Pressed at the frame and let go at the next.
void add_tap(t_front_end_keys& keys, int32_t frame, int32_t key_code, int32_t player = -1);
// Pressed at the frame, reported held in every frame of the hold, let go after it.
void add_hold(t_front_end_keys& keys, int32_t frame, int32_t key_code, int32_t frames);

// Runs the UI loop for the frames with the keys, calls `each_frame` (when given) at the start of
// every frame, and returns the last frame drawn.
const t_harness_frame& run_front_end_frames(int32_t frames, const t_front_end_keys& keys = {},
                                            const std::function<void(int32_t frame)>& each_frame = {});

// What the player's controller sends, handed at once to whatever the event stack binds to the
// key; false when nothing is bound.
bool press_bound_key(int32_t player, int32_t key, int32_t state);

// Empties the screen stack (each screen is told it is left), then shows the screen alone.
void show_only_screen(t_ui_object* screen);

// The share of the frame's pixels brighter than a dark grey: a screen that drew nothing has none.
float lit_share(const t_harness_frame& frame);

// Writes the frame as <name>.png into $KVR_TEST_PICTURES, or into screen-pictures in the build
// folder; returns the path.
std::string save_screen_picture(const t_harness_frame& frame, const std::string& name);
