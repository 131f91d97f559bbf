// A scripted player at the real front end. A walk is a list of steps: each waits until the game
// stands where the step expects (a screen shown and settled, the in-game menu open, a question
// asked), then taps its keys one after the other. The walk advances on every front-end pass and
// on every frame of a race loop, so it goes on while the race weekend's menus run over a session
// and while a race runs; the game's own frame callback keeps running under it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/ui_object.h"

inline constexpr int64_t WALK_FRAME_NS = 16666667;  // a 60 Hz display
// A screen's fade, its title bar's slide and its buttons' slide all end within this.
inline constexpr int32_t WALK_SETTLE_FRAMES = 45;

// A key as the player presses it: a keyboard code, or with `player` 0 or more a controller's
// action key (its key slot, the pad codes 271 to 280).
struct t_walk_key {
    int32_t code;
    int32_t player = -1;
    int32_t hold_frames = 0;  // reported held for these frames before it is let go
};

struct t_walk_step {
    std::string name;
    std::function<bool()> ready;                 // waited for
    int32_t settle_frames = WALK_SETTLE_FRAMES;  // frames it must hold before the keys
    std::vector<t_walk_key> keys;                // tapped one after the other
    std::function<void()> on_ready;              // run once ready, before the keys (checks)
    int32_t key_gap_frames = 8;                  // frames from one tap to the next
    // When given, the keys are tapped over and over until it holds (checked before each tap),
    // as a player moves the highlight until it stands on a button.
    std::function<bool()> repeat_until;
    // Run on every frame the step waits, as a player drives while the race goes on.
    std::function<void()> while_waiting;
};

struct t_walk_result {
    bool finished = false;       // every step ran before the frames ran out
    std::size_t steps_done = 0;  // less than all when the frames ran out or the game quit its loop
    std::string stuck_at;        // the step still waited for when they did
    std::string stuck_state;     // where the highlight and the key layers stood then
    int32_t frames = 0;
    std::vector<std::string> screens;  // the active screens in the order they came
};

// The game in the harness at 640 x 480, its front end entered (main menu), each frame a sixtieth
// of a second on the supplied clock. False without a display.
bool start_walk_game();

// Runs the walk from where the front end stands, for at most `max_frames` frames (front-end
// passes and race frames together). At its end the UI loop is left; a race still running then is
// left too, as quitting from a menu does.
t_walk_result run_walk(const std::vector<t_walk_step>& steps, int32_t max_frames);

// Waits for a screen to be the active one and to hold settled.
t_walk_step on_screen(const std::string& name, t_ui_object* const* screen, std::vector<t_walk_key> keys,
                      std::function<void()> on_ready = {});

// The record's name in the front end's list of screens, or "?".
std::string screen_name(const t_ui_object* screen);

// Frames of the walk so far (for steps that wait a while).
int32_t walk_frame();

// Where a walk stuck, the screens it saw and the state it was left in, for a failure message.
std::string describe_walk(const t_walk_result& result);
