// A career of three seasons played on the real screens with the player's keys: the main menu,
// the game type, skill and name screens, the contract offers with a driven test session, the
// season hub, the race weekend and the screens after each race, season after season, with a save
// from the hub, a return to the main menu and a load from there on the way. The races are cut
// short through the in-game "end the race"; the standings must hold exactly the points of the
// races' results.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/g_actions.h"
#include "game/g_end.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_save_blocks.h"
#include "game/g_skill.h"
#include "host/host_keys.h"
#include "platform/input/input_events.h"
#include "screens/fe_start.h"
#include "screens/i_main.h"
#include "screens/s_career_hub.h"
#include "screens/s_main_menu.h"
#include "screens/s_manage.h"
#include "screens/s_memcrd.h"
#include "screens/s_pl_nam.h"
#include "screens/s_race_over.h"
#include "screens/s_race_plan.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "support/session/lap_driver.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int64_t FRAME_NS = 16666667;  // a 60 Hz display
constexpr int32_t SETTLE_FRAMES = 30;   // a screen change's fades, with room to spare
constexpr int32_t END_RACE_FRAME = 8;   // when the in-game menu ends it

int32_t frames_left = 0;

void run_frames(int32_t frames)
{
    frames_left = frames;
    set_ui_loop_callback([] {
        if (--frames_left <= 0) {
            end_ui_loop(1);
        }
    });
    run_ui_loop();
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
}

// The key as player 0's controller sends it, handed to whatever the event stack binds to it.
bool press(int32_t key)
{
    t_key_handler_function handler = find_key_handler(0, key, MODIFIER_NONE, STATE_DOWN);
    if (handler == nullptr) {
        return false;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.player = 0;
    event.state = STATE_DOWN;
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
    return true;
}

std::string screen_name(const t_ui_object* screen)
{
    for (const t_named_screen_record& named : get_named_screen_records()) {
        if (*named.record == screen && screen != nullptr) {
            return named.name;
        }
    }
    return screen == nullptr ? "none" : "other";
}

int32_t highlighted_number()
{
    const t_ui_object* highlight = get_highlight(0);
    return highlight != nullptr ? ui_common(highlight).number : -1;
}

// Moves the highlight down to the button and presses it.
void press_button(int32_t number)
{
    for (int32_t step = 0; step < 12 && highlighted_number() != number; ++step) {
        press(PAD_KEY_DOWN);
    }
    ASSERT_EQ(highlighted_number(), number) << screen_name(get_active_ui_screen());
    press(PAD_KEY_CROSS);
}

int32_t name_key_index(int32_t code)
{
    for (int32_t index = 0; index < NAME_KEY_COUNT; ++index) {
        if (get_name_key_code(index) == code) {
            return index;
        }
    }
    return -1;
}

// Types the text on the name screen's keyboard with the highlight keys, then OK.
void type_name(const std::u16string& text)
{
    std::u16string keys;
    for (const char16_t c : text) {
        keys += c == u' ' ? static_cast<char16_t>(NAME_KEY_SPACE) : static_cast<char16_t>(std::toupper(c));
    }
    keys += static_cast<char16_t>(NAME_KEY_OK);
    for (const char16_t code : keys) {
        const int32_t target = name_key_index(code);
        for (int32_t step = 0; step < 2 * NAME_KEY_COUNT && name_key_index(highlighted_number()) != target;
             ++step) {
            const int32_t at = name_key_index(highlighted_number());
            press(at / NAME_KEY_COLUMNS != target / NAME_KEY_COLUMNS ? PAD_KEY_DOWN : PAD_KEY_RIGHT);
        }
        ASSERT_EQ(name_key_index(highlighted_number()), target) << static_cast<int32_t>(code);
        press(PAD_KEY_CROSS);
    }
}

// The points each driver earned in the race just run, from its result rows: the class position's
// points when classified, and one more for the category's fastest race lap.
void add_race_points(std::map<int32_t, int32_t>& points)
{
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        const t_result_row* fastest = nullptr;
        for (int32_t row = 0; row < WEEKEND_CATEGORY_CAPACITY; ++row) {
            const t_result_row* result = get_session_result(SESSION_TYPE_RACE, category, row);
            if (result == nullptr || result->driver_index == EMPTY_RESULT_DRIVER) {
                continue;
            }
            if (result->not_classified == 0) {
                points[result->driver_index] += get_position_points(row);
            }
            const float lap = get_result_best_lap_time(*result);
            if (lap > 0.0f && (fastest == nullptr || lap < get_result_best_lap_time(*fastest))) {
                fastest = result;
            }
        }
        if (fastest != nullptr) {
            points[fastest->driver_index] += 1;
        }
    }
}

// The state a championship save holds, as its blocks pack it now.
std::vector<uint8_t> championship_state()
{
    auto stream = std::make_unique<t_bit_pack_buffer>();
    std::fill(std::begin(stream->data), std::end(stream->data), uint8_t{0});
    init_bit_pack_buffer(stream.get());
    const int32_t bytes = pack_save_blocks(get_championship_save_blocks(), *stream);
    return {stream->data, stream->data + bytes};
}

// Presses the popup's left-hand answer (yes) when it opens on the right-hand one (no).
void answer_yes()
{
    press(PAD_KEY_LEFT);
    press(PAD_KEY_CROSS);
}

// A player at the keys: every few frames it looks at the screen on top and presses what the walk
// needs there. It runs in the front end's frames and in the race loop's, since the race weekend's
// menu stands over a session that keeps running behind it.
struct t_walker {
    std::function<void(t_ui_object* screen)> act;  // the walk's choice on a screen
    int32_t frame = 0;
    int32_t next_action = 0;
    const t_ui_object* previous = nullptr;
    int32_t repeats = 0;
    bool done = false;
    std::string failure;
    std::string screens;
    // A race being run: frames since its start, -1 when none.
    int32_t race_frame = -1;
    std::function<void()> race_booked;
    // A time trial being driven, and the laps that end it.
    bool driving = false;
    uint32_t laps_to_drive = 2;
    float test_best_lap = -1.0f;  // seconds, as the session's results held it at its end
    int32_t test_laps = -1;       // laps in that row, -1 without one
    t_lap_driver driver;
};
t_walker walker;

constexpr int32_t ACTION_FRAMES = 24;  // between two looks at the screen: its fades are over
constexpr int32_t STUCK_LOOKS = 12;    // looks at one screen before the walk counts as stuck
constexpr int32_t WALK_FRAME_LIMIT = 400000;

void fail_walk(const std::string& why)
{
    if (walker.failure.empty()) {
        walker.failure = why + " after " + walker.screens;
    }
    walker.done = true;
}

void walk_race()
{
    ++walker.race_frame;
    if (walker.race_frame == END_RACE_FRAME) {
        exit_session(0);  // the in-game menu's "end the race": the race is booked
        if (walker.race_booked) {
            walker.race_booked();
        }
    } else if (walker.race_frame == END_RACE_FRAME + 4) {
        walker.race_frame = -1;
        set_exit_to_front_end();  // past the race's results board
    }
}

// The laps driven, the player leaves the test as any session: the in-game menu, its exit and yes
// to its question.
void leave_test_session()
{
    release_drive_keys(walker.driver);
    if (walker.frame < walker.next_action) {
        return;
    }
    walker.next_action = walker.frame + ACTION_FRAMES;
    if (game_run_state.in_game_menu_open == 0) {
        press(KEY_ESCAPE);
    } else if (popup_box_is_open() != 0) {
        answer_yes();
        // The best lap as the session's results hold it once it is left: the test is judged by it.
        const t_result_row* result = find_player_result(get_session_type(), 0);
        walker.test_best_lap = result != nullptr ? get_result_best_lap_time(*result) : 0.0f;
        walker.test_laps = result != nullptr ? result->laps_completed : -1;
    } else {
        for (int32_t step = 0;
             step < INGAME_MENU_BUTTON_COUNT && get_ingame_menu().highlighted[0] != INGAME_MENU_EXIT;
             ++step) {
            press(PAD_KEY_DOWN);
        }
        press(PAD_KEY_CROSS);
    }
}

void walker_tick()
{
    ++walker.frame;
    if (walker.done) {
        if (is_game_running() != 0) {
            set_exit_to_front_end();
        }
        end_ui_loop(1);
        return;
    }
    if (walker.race_frame >= 0 && is_game_running() != 0) {
        walk_race();
        return;
    }
    if (walker.driving && is_game_running() != 0) {
        if (walker.driver.laps.size() < walker.laps_to_drive) {
            drive(walker.driver);
        } else {
            leave_test_session();
        }
        return;
    }
    if (walker.frame < walker.next_action) {
        return;
    }
    walker.next_action = walker.frame + ACTION_FRAMES;
    t_ui_object* screen = get_active_ui_screen();
    walker.repeats = screen == walker.previous ? walker.repeats + 1 : 0;
    walker.previous = screen;
    walker.screens += screen_name(screen) + (popup_box_is_open() != 0 ? "(popup) " : " ");
    if (walker.repeats >= STUCK_LOOKS) {
        fail_walk("stuck on " + screen_name(screen));
        return;
    }
    walker.act(screen);
}

t_harness_session race_watch;

// Walks until the walk says it is done, fails, or runs out of frames.
void run_walk()
{
    race_watch = {};
    race_watch.frames = WALK_FRAME_LIMIT;
    race_watch.draw = false;
    race_watch.on_frame = [](int32_t) { walker_tick(); };
    watch_harness_races(&race_watch);
    set_race_loop_drawing(0);
    set_ui_loop_callback([] {
        walker_tick();
        if (walker.frame > WALK_FRAME_LIMIT) {
            fail_walk("out of frames");
        }
    });
    run_ui_loop();
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
    watch_harness_races(nullptr);
    set_race_loop_drawing(1);
}

bool start_walking_game()
{
    t_harness_options options;
    options.frame_step_ns = FRAME_NS;
    if (!start_harness_game(options)) {
        return false;
    }
    push_ui_events_overlay();
    show_ui_screen(s_main_menu);
    run_frames(SETTLE_FRAMES);
    walker = {};
    return true;
}

// What the career walk saw, for the checks at its end.
struct t_career_walk {
    std::map<int32_t, int32_t> expected_points;  // by driver, this season, from the race results
    int32_t races = 0;
    int32_t test_sessions = 0;
    int32_t tests_passed = 0;
    int32_t windows = 0;  // transfer windows seen
    int32_t best_category = 2;
    int32_t standings_checked = 0;
    bool season_won = false;
    // Saved from the hub in the second season, left for the main menu and loaded there again.
    enum { NOT_SAVED, SAVING, SAVED, EXITING, LEFT, LOADING, LOADED } save_phase = NOT_SAVED;
    bool file_chosen = false;
    std::vector<uint8_t> saved_state;
};
t_career_walk career;

t_driver_record& player_driver()
{
    return *get_driver(get_player_driver(0));
}

int32_t player_category()
{
    const t_team_record* team = get_driver_team(&player_driver());
    return team != nullptr ? get_team_category(team) : -1;
}

// Every standings row holds the points its driver's race results gave this season.
void check_standings()
{
    ++career.standings_checked;
    for (int32_t category = 0; category < CHAMPIONSHIP_CATEGORY_COUNT; ++category) {
        int32_t previous = 1 << 30;
        for (int32_t row = 0; row < get_standings_count(category); ++row) {
            const int32_t driver = get_standings_driver(category, row);
            const int32_t points = get_driver(driver)->season_points;
            EXPECT_EQ(points, career.expected_points[driver])
                << "season " << get_championship_seasons() << ", category " << category << ", driver "
                << driver;
            EXPECT_LE(points, previous) << "the standings are in points order";
            previous = points;
        }
    }
    career.expected_points.clear();
}

// The test cannot drive a season's winning races: before the first season's last race it gives
// the player the lead that winning them would have brought.
void give_player_the_lead()
{
    career.season_won = true;
    int32_t lead = 0;
    const int32_t category = player_category();
    for (int32_t row = 0; row < get_standings_count(category); ++row) {
        lead = std::max<int32_t>(lead, get_driver(get_standings_driver(category, row))->season_points);
    }
    lead += 20;
    player_driver().season_points = static_cast<int16_t>(player_driver().season_points + lead);
    career.expected_points[get_player_driver(0)] += lead;
}

// The offers screen: the first window takes a seat in category C; after the won season an offer
// from the category above is taken, after its test session when it asks for one (such an offer is
// tried first); the last window takes an offer that asks for a test session when there is one.
int32_t wanted_offer()
{
    const int32_t own = player_category();
    const int32_t offers = count_player_offers(0);
    const bool move_up = own > 0 && get_championship_seasons() == 1;
    const auto fits = [&](int32_t slot) {
        return get_offer_failed_test_session(0, slot) == 0 &&
               (!move_up || get_team_category(get_offer_team(0, slot)) == own - 1);
    };
    const auto tested = [](int32_t slot) { return get_offer_state(0, slot) == OFFER_STATE_TEST_SESSION; };
    for (int32_t slot = 0; slot < offers; ++slot) {
        if (get_offer_passed_test_session(0, slot) != 0) {
            return slot;  // tested and passed: taken
        }
    }
    if (own >= 0) {
        for (int32_t slot = 0; slot < offers; ++slot) {
            if (fits(slot) && tested(slot)) {
                return slot;
            }
        }
    }
    for (int32_t slot = 0; slot < offers; ++slot) {
        if (fits(slot)) {
            return slot;
        }
    }
    if (move_up) {
        return -1;
    }
    for (int32_t slot = 0; slot < offers; ++slot) {
        if (get_offer_failed_test_session(0, slot) == 0) {
            return slot;
        }
    }
    return 0;
}

// Drives the offer's test session from the offers screen and checks how it was booked: the
// best lap of the session against the team's target time at the skill level, the offer a plain
// one again, the player back in its own seat and the career going on.
void run_test_session(int32_t slot)
{
    ++career.test_sessions;
    const t_team_record* own_team = get_driver_team(&player_driver());
    const t_team_record* team = get_offer_team(0, slot);
    const float target =
        team->test_target_times[std::clamp(get_skill_level(), 0, TEAM_TARGET_TIME_COUNT - 1)];
    walker.driver = {};
    walker.driving = true;
    walker.test_best_lap = -1.0f;
    press(PAD_KEY_CROSS);  // the test session runs, and ends on the offers again
    walker.driving = false;
    EXPECT_EQ(get_active_ui_screen(), s_manage) << "a test session ends on the offers";
    EXPECT_EQ(get_game_type(), GAME_TYPE_CHAMPIONSHIP);
    EXPECT_EQ(get_human_player_count(), 1);
    EXPECT_EQ(is_career_test_session(), 0);
    EXPECT_EQ(get_driver_team(&player_driver()), own_team) << "the player is back in its own seat";
    EXPECT_EQ(get_offer_state(0, slot), OFFER_STATE_PLACE);
    EXPECT_GE(walker.driver.laps.size(), 2u) << "the test's time trial was driven";
    const int32_t passed = get_offer_passed_test_session(0, slot);
    EXPECT_EQ(passed, walker.test_best_lap > 0.0f && walker.test_best_lap <= target ? 1 : 0)
        << "best lap " << walker.test_best_lap << " s against " << target << " s";
    EXPECT_EQ(get_offer_failed_test_session(0, slot), passed == 0 ? 1 : 0);
    std::printf("test session for %s: %d laps, best lap %.3f s, target %.3f s, %s\n", team->file_name,
                walker.test_laps, walker.test_best_lap, target, passed != 0 ? "passed" : "failed");
    career.tests_passed += passed;
}

void choose_offer()
{
    const int32_t wanted = wanted_offer();
    if (wanted < 0) {
        fail_walk("the champion of category " + std::to_string(player_category()) +
                  " has no offer from the category above");
        return;
    }
    for (int32_t step = 0; step < count_player_offers(0) && get_team_manager_offer() != wanted; ++step) {
        press(PAD_KEY_RIGHT);
    }
    if (get_offer_state(0, wanted) == OFFER_STATE_TEST_SESSION) {
        run_test_session(wanted);
        return;  // the next look takes the offer, or another when this one failed
    }
    ++career.windows;
    press(PAD_KEY_CROSS);
}

// The save and load go through the file screen: its first file, the box that says how it went,
// and back.
void act_on_file_screen()
{
    if (!career.file_chosen) {
        career.file_chosen = true;
        press(PAD_KEY_CROSS);  // the first file
    } else if (career.save_phase == t_career_walk::SAVING) {
        EXPECT_EQ(game_data_needs_saving(), 0) << "the save went through";
        career.save_phase = t_career_walk::SAVED;
        press(PAD_KEY_TRIANGLE);  // back to the hub
    }
    // Otherwise the screen is on its way out.
}

void check_loaded_career()
{
    EXPECT_EQ(championship_state(), career.saved_state) << "the loaded career is the saved one";
    EXPECT_EQ(get_game_type(), GAME_TYPE_CHAMPIONSHIP);
    career.save_phase = t_career_walk::LOADED;
}

void act_in_career(t_ui_object* screen)
{
    if (player_category() >= 0) {
        career.best_category = std::min(career.best_category, player_category());
    }
    if (get_championship_seasons() >= 3) {
        walker.done = true;
        return;
    }
    if (popup_box_is_open() != 0 && career.save_phase == t_career_walk::EXITING) {
        career.save_phase = t_career_walk::LEFT;
        answer_yes();  // leave the career; it was saved, so nothing more is asked
    } else if (popup_box_is_open() != 0) {
        press(PAD_KEY_CROSS);
    } else if (screen == s_memcrd) {
        act_on_file_screen();
    } else if ((screen == s_career_hub &&
                (career.save_phase == t_career_walk::SAVING || career.save_phase == t_career_walk::LEFT)) ||
               (screen == s_main_menu && career.save_phase == t_career_walk::LOADING)) {
        // On its way to the next screen.
    } else if (screen == s_main_menu && career.save_phase == t_career_walk::LEFT) {
        EXPECT_EQ(get_game_flow_flag(GAME_FLOW_CAREER_RUNNING), 0) << "leaving ended the career";
        EXPECT_NE(championship_state(), career.saved_state);
        career.save_phase = t_career_walk::LOADING;
        career.file_chosen = false;
        press_button(MAIN_MENU_BUTTON_LOAD);
    } else if (screen == s_main_menu) {
        if (career.races > 0) {
            fail_walk("back on the main menu");
            return;
        }
        press_button(MAIN_MENU_BUTTON_START);
    } else if (screen == s_gtype) {
        press_button(1);  // career
    } else if (screen == s_pl_nam) {
        type_name(u"Ada Nova");
        EXPECT_EQ(std::u16string(get_player_name(0)), u"Ada Nova");
    } else if (screen == s_manage && get_transfers_done() == 0) {
        choose_offer();
    } else if (screen == s_career_hub && career.save_phase == t_career_walk::LOADING) {
        check_loaded_career();
    } else if (screen == s_career_hub && get_current_track() == nullptr) {
        check_standings();
        press_button(CAREER_HUB_BUTTON_NEXT_RACE);
    } else if (screen == s_career_hub && get_championship_seasons() == 1 &&
               get_championship_race_index() == 2 && career.save_phase == t_career_walk::NOT_SAVED) {
        career.saved_state = championship_state();
        career.save_phase = t_career_walk::SAVING;
        career.file_chosen = false;
        press_button(CAREER_HUB_BUTTON_SAVE);
    } else if (screen == s_career_hub && career.save_phase == t_career_walk::SAVED) {
        career.save_phase = t_career_walk::EXITING;
        press_button(CAREER_HUB_BUTTON_EXIT);
    } else if (screen == s_career_hub) {
        if (get_championship_seasons() == 0 && !career.season_won &&
            get_championship_race_index() + 1 == get_championship_race_count()) {
            give_player_the_lead();
        }
        press_button(CAREER_HUB_BUTTON_NEXT_RACE);
    } else if (screen == s_race) {
        ++career.races;
        walker.race_frame = 0;
        walker.race_booked = [] { add_race_points(career.expected_points); };
        press_button(RACE_BUTTON_RACE);
    } else if (screen == s_race_over) {
        press_button(RACE_OVER_BUTTON_CONTINUE);
    } else {
        press(PAD_KEY_CROSS);
    }
}

}  // namespace

TEST(front_end_walks, three_career_seasons_with_offers_a_move_up_and_a_reload)
{
    if (!start_walking_game()) {
        GTEST_SKIP() << "no display";
    }
    career = {};
    walker.act = act_in_career;
    run_walk();
    EXPECT_EQ(walker.failure, "");
    EXPECT_EQ(get_championship_seasons(), 3);
    EXPECT_EQ(career.standings_checked, 3);
    EXPECT_GE(career.races, 18);
    EXPECT_GE(career.windows, 3);
    // With the game's seed and the won first season, offers from the category above ask for a
    // test session: the walk drives them (how each was judged is checked where it ends).
    EXPECT_GE(career.test_sessions, 1);
    std::printf("test sessions %d, passed %d\n", career.test_sessions, career.tests_passed);
    EXPECT_EQ(career.best_category, 1) << "the player moved up to category B";
    EXPECT_EQ(career.save_phase, t_career_walk::LOADED);
}
