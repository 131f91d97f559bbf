#include "scenario/menu_walk.h"

#include <limits>

#include <gtest/gtest.h>

#include "game/g_keys.h"
#include "game/g_race_loop.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "screens/front_end_frames.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

// The game runs from the first walk to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr std::size_t MOST_REPEATED_TAPS = 40;

struct t_walk_state {
    const std::vector<t_walk_step>* steps = nullptr;
    t_walk_result* result = nullptr;
    int32_t max_frames = 0;
    std::size_t step = 0;
    int32_t held_frames = 0;  // frames the current step has been ready
    bool pressing = false;    // its keys are being tapped
    std::size_t key = 0;      // the next of them
    int32_t key_wait = 0;     // frames to the next tap
    bool key_down = false;    // the last tap is still to be let go
    int32_t held_for = 0;     // frames the last tap has been reported held
    const t_ui_object* last_screen = nullptr;
    bool done = false;
};
t_walk_state walk;

t_harness_session watched;

void press(const t_walk_key& key, int32_t state)
{
    press_harness_key_at_next_poll(key.code, state, key.player);
}

std::string describe_input_state()
{
    const t_ui_object* highlight = get_highlight(0);
    std::string text = "active screen " + screen_name(get_active_ui_screen()) + ", highlight ";
    text += highlight != nullptr ? std::to_string(ui_common(highlight).number) : "none";
    text += find_player_highlight_in_screen(0, nullptr) != nullptr ? " on" : " off";
    text += " the active screen, Down ";
    text += find_key_handler(0, PAD_KEY_DOWN, MODIFIER_NONE, STATE_DOWN) != nullptr ? "bound" : "unbound";
    text += ", session ";
    text += is_game_running() != 0 ? "running" : "not running";
    text += ", in-game keys ";
    text += in_game_events_active() != 0 ? "on" : "off";
    text += ", popup ";
    text += popup_box_is_open() != 0 ? "open" : "closed";
    return text;
}

void give_up()
{
    walk.result->stuck_at = (*walk.steps)[walk.step].name;
    walk.result->stuck_state = describe_input_state();
}

void end_walk()
{
    walk.done = true;
    end_ui_loop(1);
    if (is_game_running() != 0) {
        set_exit_to_front_end();
    }
}

void note_screen()
{
    const t_ui_object* active = get_active_ui_screen();
    if (active != walk.last_screen) {
        walk.last_screen = active;
        walk.result->screens.push_back(screen_name(active));
    }
}

// Taps the step's keys, one every gap, each let go on the frame after it was pressed.
bool tap_keys(const t_walk_step& step)
{
    if (walk.key_down) {
        const t_walk_key& key = step.keys[(walk.key - 1) % step.keys.size()];
        if (walk.held_for < key.hold_frames) {
            press(key, STATE_HELD_DOWN);
            ++walk.held_for;
            return false;
        }
        press(key, STATE_UP);
        walk.key_down = false;
        return false;
    }
    if (walk.key_wait > 0) {
        --walk.key_wait;
        return false;
    }
    if (step.repeat_until) {
        if (step.repeat_until()) {
            return true;
        }
        if (walk.key >= MOST_REPEATED_TAPS || step.keys.empty()) {
            give_up();
            end_walk();
            return false;
        }
    } else if (walk.key >= step.keys.size()) {
        return true;
    }
    press(step.keys[walk.key % step.keys.size()], STATE_DOWN);
    walk.held_for = 0;
    ++walk.key;
    walk.key_down = true;
    walk.key_wait = step.key_gap_frames;
    return false;
}

void advance()
{
    if (walk.done) {
        return;
    }
    ++walk.result->frames;
    note_screen();
    if (walk.step >= walk.steps->size()) {
        walk.result->finished = true;
        end_walk();
        return;
    }
    if (walk.result->frames > walk.max_frames) {
        give_up();
        end_walk();
        return;
    }
    const t_walk_step& step = (*walk.steps)[walk.step];
    if (!walk.pressing) {
        walk.held_frames = step.ready() ? walk.held_frames + 1 : 0;
        if (walk.held_frames == 0 && step.while_waiting) {
            step.while_waiting();
        }
        if (walk.held_frames <= step.settle_frames) {
            return;
        }
        if (step.on_ready) {
            step.on_ready();
        }
        walk.pressing = true;
        walk.key = 0;
        walk.key_wait = 0;
        walk.key_down = false;
    }
    if (tap_keys(step)) {
        walk.pressing = false;
        walk.held_frames = 0;
        ++walk.step;
        walk.result->steps_done = walk.step;
    }
}

// Front-end passes: the game's own callback, then the walk. A race's drawn frames call this too;
// those frames are walked from the race's input poll instead.
void walk_front_end_pass()
{
    front_end_ui_callback();
    if (is_game_running() == 0) {
        advance();
    }
}

}  // namespace

bool start_walk_game()
{
    if (!start_front_end_game(640, 480)) {
        return false;
    }
    start_harness_game({.frame_step_ns = WALK_FRAME_NS});
    return true;
}

t_walk_result run_walk(const std::vector<t_walk_step>& steps, int32_t max_frames)
{
    t_walk_result result;
    walk = {};
    walk.steps = &steps;
    walk.result = &result;
    walk.max_frames = max_frames;
    watched = {};
    watched.frames = std::numeric_limits<int32_t>::max();
    watched.on_frame = [](int32_t /*frame*/) { advance(); };
    watch_harness_races(&watched);
    set_ui_loop_callback(walk_front_end_pass);
    end_ui_loop(0);
    run_ui_loop();
    end_ui_loop(0);
    set_ui_loop_callback(front_end_ui_callback);
    watch_harness_races(nullptr);
    return result;
}

t_walk_step on_screen(const std::string& name, t_ui_object* const* screen, std::vector<t_walk_key> keys,
                      std::function<void()> on_ready)
{
    t_walk_step step;
    step.name = name;
    step.ready = [screen] {
        return *screen != nullptr && get_active_ui_screen() == *screen && get_current_ui_object() != nullptr;
    };
    step.keys = std::move(keys);
    step.on_ready = std::move(on_ready);
    return step;
}

std::string screen_name(const t_ui_object* screen)
{
    if (screen == nullptr) {
        return "none";
    }
    for (const t_named_screen_record& entry : get_named_screen_records()) {
        if (*entry.record == screen) {
            return entry.name;
        }
    }
    return "?";
}

int32_t walk_frame()
{
    return walk.result != nullptr ? walk.result->frames : 0;
}

std::string describe_walk(const t_walk_result& result)
{
    std::string text =
        "stuck at \"" + result.stuck_at + "\" after " + std::to_string(result.frames) + " frames; screens:";
    for (const std::string& screen : result.screens) {
        text += " " + screen;
    }
    return text + "; then " + result.stuck_state;
}
