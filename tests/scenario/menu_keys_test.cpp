// Random key presses over the real front end, in the game harness under the sanitizers: a
// seeded stream of the keys the menus bind (the arrows, Return, Escape, Tab, letters, Backspace,
// Space, the right Shift and Control, and the pad buttons of both controllers), a few frames
// apart, wherever they lead: into races, the in-game menu, questions, the name entry, the save
// screens, even out through the main menu's exit, after which the front end is entered again as
// a player starts the game again. Afterwards the arrows must still move a highlight: nothing
// has swallowed the input.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/g_keys.h"
#include "game/g_race_loop.h"
#include "host/host_keys.h"
#include "platform/console.h"
#include "scenario/menu_walk.h"
#include "screens/i_main.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t MOST_KEY_GAP_FRAMES = 4;
constexpr int32_t FRAMES_PER_PRESS = 12;  // the budget: far more than a press takes
constexpr int32_t RECOVERY_ROUNDS = 12;

std::vector<t_walk_key> menu_keys()
{
    std::vector<t_walk_key> keys = {{KEY_UP},     {KEY_DOWN},        {KEY_LEFT},         {KEY_RIGHT},
                                    {KEY_RETURN}, {KEY_ESCAPE},      {KEY_TAB},          {KEY_BACKSPACE},
                                    {KEY_SPACE},  {KEY_RIGHT_SHIFT}, {KEY_RIGHT_CONTROL}};
    // The arrows and Return come up more often, as they do under a player's hands.
    for (int32_t repeat = 0; repeat < 3; ++repeat) {
        keys.insert(keys.end(), {{KEY_UP}, {KEY_DOWN}, {KEY_LEFT}, {KEY_RIGHT}, {KEY_RETURN}});
    }
    for (int32_t letter : {KEY_A, KEY_E, KEY_K, KEY_R, KEY_V, KEY_Z}) {
        keys.push_back({letter});
    }
    for (int32_t player = 0; player < 2; ++player) {
        for (int32_t pad = PAD_KEY_SQUARE; pad <= PAD_KEY_BACK; ++pad) {
            keys.push_back({pad, player});
        }
    }
    return keys;
}

std::vector<t_walk_step> random_presses(uint32_t seed, int32_t presses)
{
    const std::vector<t_walk_key> keys = menu_keys();
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    std::uniform_int_distribution<int32_t> gap(0, MOST_KEY_GAP_FRAMES);
    std::vector<t_walk_step> steps;
    steps.reserve(static_cast<std::size_t>(presses));
    for (int32_t press = 0; press < presses; ++press) {
        t_walk_step step;
        step.name = "press " + std::to_string(press);
        step.ready = [] { return true; };
        step.settle_frames = 0;
        step.keys = {keys[pick(generator)]};
        step.key_gap_frames = gap(generator);
        steps.push_back(std::move(step));
    }
    return steps;
}

// What a tap of an arrow can move: the front end's highlight, or the in-game menu's.
struct t_highlight_state {
    const t_ui_object* screen;
    const t_ui_object* highlight;
    int32_t menu_open;
    int32_t menu_highlight;
};

t_highlight_state read_highlight()
{
    return {get_active_ui_screen(), get_highlight(0), game_run_state.in_game_menu_open,
            get_ingame_menu().highlighted[0]};
}

bool highlight_moved(const t_highlight_state& before, const t_highlight_state& after)
{
    if (before.screen != after.screen || before.menu_open != after.menu_open) {
        return false;  // the tap did something else: not the test
    }
    return after.menu_open != 0 ? before.menu_highlight != after.menu_highlight
                                : before.highlight != after.highlight;
}

// Tries each arrow in turn where the front end stands; where none moves anything (a screen of
// one button, a race under way), Return or Escape goes on to another place and the arrows are
// tried again there.
bool arrows_still_move_a_highlight(std::string& report)
{
    const t_walk_key arrows[] = {{KEY_DOWN}, {KEY_UP}, {KEY_RIGHT}, {KEY_LEFT}};
    for (int32_t round = 0; round < RECOVERY_ROUNDS; ++round) {
        for (const t_walk_key& arrow : arrows) {
            t_highlight_state before{};
            t_walk_step settle;
            settle.name = "settle";
            settle.ready = [] { return true; };
            settle.on_ready = [&before] { before = read_highlight(); };
            t_walk_step tap;
            tap.name = "arrow";
            tap.ready = [] { return true; };
            tap.settle_frames = 0;
            tap.keys = {arrow};
            t_highlight_state after{};
            t_walk_step look;
            look.name = "look";
            look.ready = [] { return true; };
            look.settle_frames = 12;
            look.on_ready = [&after] { after = read_highlight(); };
            run_walk({settle, tap, look}, 400);
            if (highlight_moved(before, after)) {
                return true;
            }
        }
        t_walk_step on;
        on.name = "go on";
        on.ready = [] { return true; };
        on.keys = {round % 3 == 2 ? t_walk_key{KEY_ESCAPE} : t_walk_key{KEY_RETURN}};
        run_walk({on}, 400);
        report += " " + screen_name(get_active_ui_screen());
    }
    return false;
}

void run_random_presses(uint32_t seed, int32_t presses)
{
    std::vector<t_walk_step> steps = random_presses(seed, presses);
    int32_t restarts = 0;
    std::size_t done = 0;
    int32_t frames = 0;
    while (done < steps.size()) {
        const std::vector<t_walk_step> rest(steps.begin() + static_cast<std::ptrdiff_t>(done), steps.end());
        const t_walk_result result = run_walk(rest, FRAMES_PER_PRESS * static_cast<int32_t>(rest.size()));
        frames += result.frames;
        ASSERT_TRUE(result.stuck_at.empty()) << "frames ran out at " << result.stuck_at;
        done += result.steps_done;
        if (!result.finished) {
            ++restarts;  // the main menu's exit ended the front end: started again
            ASSERT_LT(restarts, presses) << "the front end ends at once";
            ASSERT_EQ(is_game_running(), 0);
            if (done < steps.size()) {
                ++done;  // the press that quit
            }
        }
    }
    std::printf("%d presses over %d frames, the front end left %d times; ends on %s\n", presses, frames,
                restarts, screen_name(get_active_ui_screen()).c_str());
    std::string report;
    EXPECT_TRUE(arrows_still_move_a_highlight(report))
        << "no arrow moved a highlight; went through" << report;
}

class menu_keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_walk_game()) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
        set_console_line("set max_ai_cars 3");
        run_console_line();
    }
};

}  // namespace

TEST_F(menu_keys, a_thousand_random_presses_leave_the_menus_answering)
{
    run_random_presses(20261229, 1000);
}

TEST_F(menu_keys, long_run_of_ten_thousand_random_presses_leaves_the_menus_answering)
{
    run_random_presses(7, 10000);
}
