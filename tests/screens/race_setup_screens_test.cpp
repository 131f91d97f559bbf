// The track, skill, players, race options, results, lap times and best laps screens in the real
// game: their keys and what they show, on the built data, and a picture of each in English and
// German at both display sizes (written when KVR_TEST_PICTURES names a folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "front_end_frames.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_entry.h"
#include "game/g_skill.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/movies/play_mov.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/files/async_load.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/timers.h"
#include "screens/fe_start.h"
#include "screens/s_best.h"
#include "screens/s_lap_times.h"
#include "screens/s_num_pl.h"
#include "screens/s_result.h"
#include "screens/s_ropt.h"
#include "screens/s_skill.h"
#include "screens/s_track.h"
#include "screens/screens.h"
#include "support/session/game_harness.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"
#include "ui/ui_text.h"

namespace {

constexpr int32_t LANGUAGE_ENGLISH = 0;
constexpr int32_t LANGUAGE_GERMAN = 3;
constexpr float SETTLE_FRAME_TIME = 0.1f;  // seconds a settling frame advances the channels
constexpr int32_t SETTLE_FRAMES = 20;

bool press(int32_t key, int32_t state = STATE_DOWN)
{
    t_key_handler_function handler = find_key_handler(0, key, MODIFIER_NONE, state);
    if (handler == nullptr) {
        return false;
    }
    t_input_event event{};
    event.source = INPUT_SOURCE_KEYBOARD;
    event.state = static_cast<uint8_t>(state);
    event.key_slot = static_cast<uint16_t>(key);
    event.value = 255;
    handler(event);
    return true;
}

// Leaves whatever screens are shown and shows the one given, as going there at once does.
void show_only(t_ui_object* screen)
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    while (get_ui_screen_depth() > 0) {
        pop_ui_screen(0);
    }
    set_current_ui_object(screen);
    show_ui_screen(screen);
}

// Draws frames until the fade, the slides and the pictures have settled; returns the last one.
t_harness_frame settle()
{
    const float saved = frame_timer.frame_time;
    for (int32_t i = 0; i < SETTLE_FRAMES; ++i) {
        service_async_loads(1);
        poll_texture_graphic_loads();
        frame_timer.frame_time = SETTLE_FRAME_TIME;
        draw_ui_frame();
        present_frame();
    }
    frame_timer.frame_time = saved;
    t_harness_frame frame;
    host_gpu_read_frame(frame.pixels, frame.width, frame.height);
    return frame;
}

// How many distinct colours the frame holds, sampled on a grid: a black or blank frame has few.
int32_t count_colours(const t_harness_frame& frame)
{
    std::vector<uint32_t> seen;
    for (int32_t y = 0; y < frame.height; y += 7) {
        for (int32_t x = 0; x < frame.width; x += 7) {
            const uint8_t* p = &frame.pixels[static_cast<std::size_t>((y * frame.width + x) * 4)];
            const uint32_t colour = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (std::find(seen.begin(), seen.end(), colour) == seen.end()) {
                seen.push_back(colour);
            }
        }
    }
    return static_cast<int32_t>(seen.size());
}

void save_picture(const t_harness_frame& frame, const std::string& name)
{
    if (const char* folder = std::getenv("KVR_TEST_PICTURES")) {
        save_harness_frame_png(frame, std::string(folder) + "/" + name + ".png");
    }
}

std::u16string shown_text(const t_ui_object* object)
{
    const char16_t* text = object != nullptr ? get_ui_object_shown_text(object) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string language(int32_t type)
{
    return get_language_text(type);
}

t_ui_object* highlighted()
{
    return get_highlight(0);
}

// A weekend of the first `cars` drivers of category 0 and two of category 1; the player drives
// the first. Race rows: car n finished n-th on the leader's laps unless `laps_down` takes laps
// away; one car retired.
struct t_result_fixture {
    std::vector<t_driver_record*> drivers;
};

t_driver_record* nth_driver_of_category(int32_t category, int32_t n)
{
    int32_t found = 0;
    for (int32_t index = 0; index < DRIVER_COUNT; ++index) {
        t_driver_record* driver = get_driver(index);
        if (driver != nullptr && get_driver_category(driver) == category && found++ == n) {
            return driver;
        }
    }
    return nullptr;
}

t_result_fixture make_race_results(int32_t cars, int32_t race_laps)
{
    t_result_fixture fixture;
    clear_race_weekend();
    clear_race_entry();
    for (int32_t n = 0; n < cars; ++n) {
        fixture.drivers.push_back(nth_driver_of_category(0, n));
    }
    fixture.drivers.push_back(nth_driver_of_category(1, 0));
    fixture.drivers.push_back(nth_driver_of_category(1, 1));
    for (t_driver_record* driver : fixture.drivers) {
        add_driver_to_grid(driver);
        add_race_entry(std::max(0, get_driver_category(driver)), get_driver_index(driver));
    }
    set_human_player_count(1);
    set_player_driver(0, get_driver_index(fixture.drivers[0]));
    set_player_team(0, find_team_id(get_driver_team(fixture.drivers[0])));
    // In category 0: car 4 one lap down, car 5 two laps down, the last car retired after a lap.
    struct t_finish {
        std::size_t car;
        int32_t laps;
        float time;  // seconds
        int32_t retired;
    };
    std::vector<t_finish> finishes;
    for (std::size_t n = 0; n < fixture.drivers.size(); ++n) {
        const float lap_time = 81.9f + static_cast<float>(n) * 0.7f;
        t_finish finish{n, race_laps, static_cast<float>(race_laps) * lap_time, 0};
        if (n == 4 || n == 5) {
            finish.laps = race_laps - static_cast<int32_t>(n - 3);
            finish.time += 3.0f;
        } else if (static_cast<int32_t>(n) == cars - 1) {
            finish.laps = 1;
            finish.time = lap_time;
            finish.retired = 1;
        }
        finishes.push_back(finish);
    }
    // The race code writes the overall order: more laps first, then the quicker, the retired last.
    std::vector<t_finish> order = finishes;
    std::stable_sort(order.begin(), order.end(), [](const t_finish& a, const t_finish& b) {
        if (a.retired != b.retired) {
            return a.retired < b.retired;
        }
        return a.laps != b.laps ? a.laps > b.laps : a.time < b.time;
    });
    static float laps[RESULT_LAP_ROWS][RESULT_SPLIT_COUNT];
    for (std::size_t place = 0; place < order.size(); ++place) {
        const t_finish& f = order[place];
        const float lap_time = 81.0f + static_cast<float>(f.car) * 0.7f;
        float splits[RESULT_SPLIT_COUNT];
        std::fill(std::begin(splits), std::end(splits), lap_time / RESULT_SPLIT_COUNT);
        for (auto& lap : laps) {
            std::fill(std::begin(lap), std::end(lap), (lap_time + 0.9f) / RESULT_SPLIT_COUNT);
        }
        set_result_row(SESSION_TYPE_RACE, fixture.drivers[f.car], static_cast<int32_t>(place), 0, f.time,
                       splits, laps, f.laps, f.retired);
        set_result_row(SESSION_TYPE_QUALIFYING, fixture.drivers[f.car], 0, 0, 0.0f, splits, nullptr, 3, 0);
    }
    classify_session(SESSION_TYPE_QUALIFYING);
    classify_session(SESSION_TYPE_RACE);
    set_results_valid(SESSION_TYPE_QUALIFYING, 1);
    set_results_valid(SESSION_TYPE_RACE, 1);
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    return fixture;
}

// The players' first team of category 0 and the game options a single race starts with.
void set_up_single_race()
{
    set_game_type(GAME_TYPE_SINGLE_RACE);
    set_skill_level(SKILL_LEVEL_NORMAL);
    set_human_player_count(1);
    set_player_team(0, find_team_id(get_team(0, 0)));
    set_player_speed_in_mph(0, 0);
    set_selected_track(get_track(0));
    set_number_of_laps(5);
    set_weather_setting(0);
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    set_weekend_repeat_flag(0);
}

struct t_screen_picture {
    const char* name;
    t_ui_object** screen;
    void (*prepare)();
};

void prepare_track()
{
    set_up_single_race();
    set_selected_track(get_track(5));  // a locked track with its text
}

void prepare_plain()
{
    set_up_single_race();
}

void prepare_options()
{
    set_up_single_race();
    set_number_of_laps(12);
}

void prepare_results()
{
    set_up_single_race();
    make_race_results(10, 5);
}

void prepare_lap_times()
{
    set_up_single_race();
    make_race_results(10, 8);
    set_session_type(SESSION_TYPE_RACE);
}

const t_screen_picture PICTURES[] = {
    {"track", &s_track, prepare_track},     {"skill", &s_skill, prepare_plain},
    {"num_pl", &s_num_pl, prepare_plain},   {"ropt", &s_ropt, prepare_options},
    {"result", &s_result, prepare_results}, {"lap_times", &s_lap_times, prepare_lap_times},
    {"best", &s_best, prepare_plain},
};

void draw_every_screen(int32_t width, int32_t height)
{
    if (!start_front_end_game(width, height)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    for (const int32_t lang : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        // The language file is not read while a movie streams.
        stop_movie_stream();
        set_language(lang);
        for (const t_screen_picture& picture : PICTURES) {
            SCOPED_TRACE(picture.name);
            ASSERT_NE(*picture.screen, nullptr) << "made by create_all_screens";
            picture.prepare();
            show_only(*picture.screen);
            const t_harness_frame frame = settle();
            ASSERT_FALSE(frame.pixels.empty());
            EXPECT_GT(count_colours(frame), 12) << "a screen with something on it";
            save_picture(frame, std::string(picture.name) + "_" + std::to_string(width) + "x" +
                                    std::to_string(height) + (lang == LANGUAGE_GERMAN ? "_de" : "_en"));
        }
    }
    stop_movie_stream();
    set_language(LANGUAGE_ENGLISH);
}

}  // namespace

TEST(race_setup_screens, every_screen_draws_at_640_by_480)
{
    draw_every_screen(640, 480);
}

TEST(race_setup_screens, every_screen_draws_at_1024_by_768)
{
    draw_every_screen(1024, 768);
}

TEST(race_setup_screens, the_track_screen_steps_round_all_tracks_and_picks_only_open_ones)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        get_track(track)->newly_unlocked = 0;
    }
    get_track(11)->unlocked = 0;
    set_selected_track(get_track(11));
    show_only(s_track);
    ASSERT_EQ(get_track_screen_track(), 11);
    EXPECT_EQ(is_back_allowed(), 1);
    const t_track_screen_parts& parts = get_track_screen_parts();
    EXPECT_EQ(ui_common(parts.lock).visible, 1) << "track 11 is locked";

    // Pressing a locked track changes nothing.
    const int32_t selected = get_selected_track_index();
    track_screen_accept(parts.track_button, 1);
    EXPECT_EQ(get_selected_track_index(), selected);
    EXPECT_EQ(get_active_ui_screen(), s_track);

    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    EXPECT_EQ(get_track_screen_track(), 0);
    EXPECT_EQ(ui_common(parts.lock).visible, 0);
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_track_screen_track(), 10) << "locked tracks are shown, not skipped";

    // The length in the player's units, the record of the player's category.
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    const t_track_record* first = get_track(0);
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%.3f ", static_cast<double>(first->length * 0.001f));
    EXPECT_EQ(shown_text(parts.length_value),
              std::u16string(digits, digits + std::strlen(digits)) + language(TXT_KILOMETRES_ABREVIATED));
    EXPECT_EQ(shown_text(parts.record_holder), std::u16string(first->record_laps[0].driver_name));
    set_player_speed_in_mph(0, 1);
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    std::snprintf(digits, sizeof(digits), "%.3f ", static_cast<double>(first->length * 0.000621371f));
    EXPECT_EQ(shown_text(parts.length_value),
              std::u16string(digits, digits + std::strlen(digits)) + language(TXT_MILES));

    // Every track has its logo and its picture: the picture shows once both have loaded.
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        settle();
        EXPECT_EQ(ui_common(parts.picture).visible, 1) << "track " << get_track_screen_track();
        ASSERT_TRUE(press(PAD_KEY_RIGHT));
    }

    // With a follow-up race, back is refused and Triangle does nothing.
    set_weekend_repeat_flag(1);
    show_only(s_track);
    EXPECT_EQ(is_back_allowed(), 0);
    EXPECT_EQ(get_active_ui_screen(), s_track);
    set_weekend_repeat_flag(0);
    get_track(11)->unlocked = 1;
}

TEST(race_setup_screens, a_newly_unlocked_track_is_announced_once_and_not_selected)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        get_track(track)->newly_unlocked = 0;
    }
    get_track(7)->unlocked = 1;
    get_track(7)->newly_unlocked = 1;
    set_selected_track(get_track(2));
    show_only(s_track);
    EXPECT_EQ(is_track_screen_in_new_track_mode(), 1);
    EXPECT_EQ(get_track_screen_track(), 7);
    EXPECT_EQ(get_track(7)->newly_unlocked, 0) << "announced once";
    EXPECT_EQ(is_back_allowed(), 0);
    EXPECT_EQ(ui_common(get_track_screen_parts().new_track_badge).visible, 1);
    const t_harness_frame frame = settle();
    save_picture(frame, "track_new_640x480_en");
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_track_screen_track(), 7) << "no stepping while announcing";
    track_screen_accept(get_track_screen_parts().track_button, 1);
    EXPECT_EQ(is_back_allowed(), 1);
    EXPECT_EQ(get_selected_track_index(), 2) << "the announced track is not picked";

    show_only(s_track);
    EXPECT_EQ(is_track_screen_in_new_track_mode(), 0);
    EXPECT_EQ(get_track_screen_track(), 2);
}

TEST(race_setup_screens, skill_and_players_buttons_store_the_choice)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    set_extreme_skill_enabled(0);
    show_only(s_skill);
    EXPECT_EQ(ui_common(get_skill_button(SKILL_LEVEL_EXTREME)).visible, 0);
    for (const int32_t key : {PAD_KEY_R2, PAD_KEY_L2, PAD_KEY_SQUARE}) {
        EXPECT_TRUE(press(key)) << "taken on this screen: " << key;
    }
    EXPECT_EQ(get_active_ui_screen(), s_skill);
    set_extreme_skill_enabled(1);
    show_only(s_skill);
    EXPECT_EQ(ui_common(get_skill_button(SKILL_LEVEL_EXTREME)).visible, 1);
    call_ui_action_function(get_skill_button(SKILL_LEVEL_HARD), UI_EVENT_NORMAL);
    EXPECT_EQ(get_skill_level(), SKILL_LEVEL_HARD);
    set_extreme_skill_enabled(0);

    show_only(s_num_pl);
    call_ui_action_function(get_num_players_button(1), UI_EVENT_NORMAL);
    EXPECT_EQ(get_human_player_count(), 2);
    call_ui_action_function(get_num_players_button(0), UI_EVENT_NORMAL);
    EXPECT_EQ(get_human_player_count(), 1);
}

TEST(race_setup_screens, race_options_step_laps_weather_and_field_within_their_limits)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    set_number_of_laps(1);
    show_only(s_ropt);
    ASSERT_EQ(ui_common(highlighted()).number, RACE_OPTION_LAPS);
    const std::u16string one_lap = u"1 " + language(TXT_LAP);
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_LAPS))), one_lap);

    // The laps step on the held events: the press only starts the repeat timer.
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_laps_repeat_timer(), LAPS_REPEAT_DELAY);
    ASSERT_TRUE(press(PAD_KEY_LEFT, STATE_HELD_DOWN));
    EXPECT_EQ(get_number_of_laps(), 1) << "below the least: stays";
    frame_timer.frame_time = 0.1f;
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    ASSERT_TRUE(press(PAD_KEY_RIGHT, STATE_HELD_DOWN));
    EXPECT_EQ(get_number_of_laps(), 2);
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(press(PAD_KEY_RIGHT, STATE_HELD_DOWN));
    }
    EXPECT_EQ(get_number_of_laps(), 2) << "half a second before the repeat";
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(press(PAD_KEY_RIGHT, STATE_HELD_DOWN));
    }
    EXPECT_EQ(get_number_of_laps(), 3) << "then a step each time the timer passes 0.05 s";
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_LAPS))),
              u"3 " + language(TXT_LAPS));
    set_number_of_laps(25);
    race_option_step(1);
    EXPECT_EQ(get_number_of_laps(), 25);
    // Extreme races are 25 to 99 laps: a shorter stored race jumps to 25 either way.
    set_skill_level(SKILL_LEVEL_EXTREME);
    set_number_of_laps(10);
    race_option_step(1);
    EXPECT_EQ(get_number_of_laps(), 25);
    set_number_of_laps(99);
    race_option_step(1);
    EXPECT_EQ(get_number_of_laps(), 99);
    set_skill_level(SKILL_LEVEL_NORMAL);

    // Weather: track 0 has wet scenery, track 6 none; a stored wet race there is made dry.
    ASSERT_TRUE(press(PAD_KEY_DOWN));
    ASSERT_EQ(ui_common(highlighted()).number, RACE_OPTION_WEATHER);
    EXPECT_EQ(ui_common(get_race_option_button(RACE_OPTION_WEATHER)).disabled, 0);
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    EXPECT_EQ(get_weather_setting(), WEATHER_WET);
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_WEATHER))),
              language(TXT_WEATHER_WET));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_weather_setting(), 0);
    set_selected_track(get_track(6));
    set_weather_setting(WEATHER_WET);
    show_only(s_ropt);
    EXPECT_EQ(get_weather_setting(), 0);
    EXPECT_EQ(ui_common(get_race_option_button(RACE_OPTION_WEATHER)).disabled, 1);
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_WEATHER))),
              language(TXT_WEATHER_DAY));

    // Field size, one player: Left from all cars skips versus; the team field shows its name.
    ASSERT_TRUE(press(PAD_KEY_DOWN));
    ASSERT_EQ(ui_common(highlighted()).number, RACE_OPTION_FIELD_SIZE);
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_race_option_flag(), FIELD_SIZE_PLAYER_CATEGORY_TOO);
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_FIELD_SIZE))),
              std::u16string(get_team(0, 0)->name));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(shown_text(get_slider_value_text(get_race_option_button(RACE_OPTION_FIELD_SIZE))),
              language(TXT_CATEGORY_A));
    // A stored versus field is taken back to all cars on entry for one player.
    set_race_option_flag(FIELD_SIZE_VERSUS);
    show_only(s_ropt);
    EXPECT_EQ(get_race_option_flag(), FIELD_SIZE_ALL_CATEGORIES);
    // With a follow-up race the field is fixed.
    set_weekend_repeat_flag(1);
    show_only(s_ropt);
    EXPECT_EQ(ui_common(get_race_option_button(RACE_OPTION_FIELD_SIZE)).disabled, 1);
    set_weekend_repeat_flag(0);

    // Only Continue goes on.
    show_only(s_ropt);
    call_ui_action_function(get_race_option_button(RACE_OPTION_LAPS), UI_EVENT_NORMAL);
    EXPECT_EQ(get_active_ui_screen(), s_ropt);
    frame_timer.frame_time = 0.0f;
}

// Whether the button is drawn greyed: its fill faded to the disabled alpha.
bool looks_greyed(const t_ui_object* button)
{
    const uint32_t fill = ui_ops(button).get_colour(button, UI_COLOUR_FILL, UI_COLOUR_TARGET);
    return fill >> 24 == static_cast<uint32_t>(DISABLED_BUTTON_ALPHA);
}

TEST(race_setup_screens, race_options_keep_the_greyed_look_of_the_sliders_they_disable)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    const t_ui_object* weather = get_race_option_button(RACE_OPTION_WEATHER);
    const t_ui_object* field = get_race_option_button(RACE_OPTION_FIELD_SIZE);
    // Track 6 has no wet scenery; a follow-up race fixes the field. Entering again with both
    // allowed must bring the normal look back.
    for (const bool fixed : {true, false, true}) {
        SCOPED_TRACE(fixed);
        set_selected_track(get_track(fixed ? 6 : 0));
        set_weekend_repeat_flag(fixed ? 1 : 0);
        show_only(s_ropt);
        settle();
        EXPECT_EQ(ui_common(weather).disabled, fixed ? 1 : 0);
        EXPECT_EQ(looks_greyed(weather), fixed);
        EXPECT_EQ(looks_greyed(field), fixed);
        EXPECT_FALSE(looks_greyed(get_race_option_button(RACE_OPTION_CONTINUE)));
        if (fixed) {
            save_picture(settle(), "ropt_greyed");
        }
    }
    set_weekend_repeat_flag(0);
}

// Whether the cell shows the name, whole or cut to its column with a closing ".".
bool shows_name(const char16_t* shown, const char16_t* name)
{
    if (shown == nullptr) {
        return false;
    }
    std::u16string text = shown;
    const std::u16string whole = name;
    if (text == whole) {
        return true;
    }
    if (text.size() < 2 || text.back() != u'.') {
        return false;
    }
    text.pop_back();
    return whole.compare(0, text.size(), text) == 0;
}

// The row (1 to 6 under the heading) that shows the driver, or -1.
int32_t result_row_of(const t_driver_record* driver)
{
    for (int32_t row = 1; row <= RESULT_VISIBLE_ROWS; ++row) {
        if (shows_name(get_result_cell_text(1, row), driver->name)) {
            return row;
        }
    }
    return -1;
}

TEST(race_setup_screens, results_show_gaps_laps_down_and_retirements)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    const t_result_fixture fixture = make_race_results(10, 5);
    show_only(s_result);
    const t_result_screen_view& view = get_result_screen_view();
    EXPECT_EQ(view.mode, RESULT_MODE_RACE);
    EXPECT_EQ(view.view, 0) << "the player's category";
    EXPECT_EQ(view.row_count, 10);
    EXPECT_EQ(view.first_row, 0) << "the player won";
    EXPECT_EQ(ui_common(get_result_column(5)).visible, 1);
    // Row 0 of each column is its heading; the winner shows his whole time.
    ASSERT_EQ(result_row_of(fixture.drivers[0]), 1);
    EXPECT_EQ(std::u16string(get_result_cell_text(0, 1)), u"1");
    EXPECT_EQ(std::u16string(get_result_cell_text(4, 1)).find(u"+"), std::u16string::npos);
    const int32_t second = result_row_of(fixture.drivers[1]);
    ASSERT_GT(second, 1);
    EXPECT_EQ(std::u16string(get_result_cell_text(0, second)), u"2");

    // Down scrolls one row at a time to the end of the list, and no further.
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(press(PAD_KEY_DOWN));
    }
    EXPECT_EQ(view.first_row, 4);
    const int32_t one_down = result_row_of(fixture.drivers[4]);
    const int32_t two_down = result_row_of(fixture.drivers[5]);
    const int32_t retired = result_row_of(fixture.drivers[9]);
    ASSERT_GT(one_down, 0);
    ASSERT_GT(two_down, 0);
    ASSERT_GT(retired, 0);
    EXPECT_EQ(std::u16string(get_result_cell_text(4, one_down)), u"+ 1 " + language(TXT_LAP));
    EXPECT_EQ(std::u16string(get_result_cell_text(4, two_down)), u"+ 2 " + language(TXT_LAPS));
    EXPECT_EQ(std::u16string(get_result_cell_text(0, retired)), u"R");
    EXPECT_EQ(std::u16string(get_result_cell_text(4, retired)), language(TXT_DID_NOT_FINISH_ABREVIATED));
    const t_harness_frame frame = settle();
    save_picture(frame, "result_scrolled_640x480_en");

    // All cars, then round to category C and back.
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(view.view, RESULT_VIEW_ALL_CARS);
    EXPECT_EQ(view.first_row, 0);
    EXPECT_EQ(view.row_count, 12);
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    EXPECT_EQ(view.view, 0);

    // Another field size keeps the view.
    set_race_option_flag(FIELD_SIZE_PLAYER_CATEGORY);
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(view.view, 0);

    // Without a race, qualifying: the best laps alone.
    set_race_option_flag(FIELD_SIZE_ALL_CATEGORIES);
    set_results_valid(SESSION_TYPE_RACE, 0);
    show_only(s_result);
    EXPECT_EQ(view.mode, RESULT_MODE_QUALIFYING);
    EXPECT_EQ(ui_common(get_result_column(5)).visible, 0);
    EXPECT_EQ(std::u16string(get_result_cell_text(4, 0)), language(TXT_LAP_TIME));
}

TEST(race_setup_screens, lap_times_go_on_at_once_without_a_lap_and_page_through_the_laps)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    make_race_results(10, 8);
    set_session_type(SESSION_TYPE_RACE);
    clear_new_lap_record();
    show_only(s_lap_times);
    const t_lap_times_view& view = get_lap_times_view();
    EXPECT_EQ(view.shown_player, 0);
    EXPECT_EQ(view.lap_count, 8);
    EXPECT_EQ(std::u16string(get_lap_times_cell_text(0, 1)), u"1");
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(press(PAD_KEY_DOWN));
    }
    EXPECT_EQ(view.first_lap, 2) << "the last six of eight laps";
    EXPECT_EQ(std::u16string(get_lap_times_cell_text(0, 1)), u"3");
    EXPECT_EQ(get_lap_times_cell_text(0, 7), nullptr);
    ASSERT_TRUE(press(PAD_KEY_UP));
    EXPECT_EQ(view.first_lap, 1);
    call_ui_action_function(get_lap_times_list_frame(), UI_EVENT_NORMAL);
    EXPECT_EQ(view.visit_set_up, 0);

    // A practice in which the player drove no lap: the screen goes on at once.
    set_session_type(SESSION_TYPE_PRACTICE);
    show_only(s_lap_times);
    EXPECT_EQ(view.shown_player, -1);
    EXPECT_EQ(view.visit_set_up, 0) << "Continue ran";
}

TEST(race_setup_screens, best_laps_step_over_locked_tracks)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        get_track(track)->unlocked = track != 1 && track != 11 ? 1 : 0;
    }
    set_selected_track(get_track(0));
    show_only(s_best);
    EXPECT_EQ(get_best_laps_track(), 0);
    ASSERT_TRUE(press(PAD_KEY_RIGHT));
    EXPECT_EQ(get_best_laps_track(), 2);
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    ASSERT_TRUE(press(PAD_KEY_LEFT));
    EXPECT_EQ(get_best_laps_track(), 10);
    // Under the heading, a row per category: its name, the record time and its holder.
    const t_track_record* track = get_track(10);
    EXPECT_EQ(std::u16string(get_best_laps_cell_text(0, 2)), language(TXT_CATEGORY_B));
    EXPECT_TRUE(shows_name(get_best_laps_cell_text(2, 2), track->record_laps[1].driver_name));
    for (int32_t index = 0; index < TRACK_COUNT; ++index) {
        get_track(index)->unlocked = 1;
    }
}

TEST(race_setup_screens, after_a_practice_with_a_changed_set_up_the_lap_times_ask_once_a_visit)
{
    if (!start_front_end_game(640, 480)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    set_up_single_race();
    make_race_results(10, 8);
    t_result_row& practice = race_weekend.practice_rows[0];
    practice.driver_index = static_cast<uint8_t>(get_player_driver(0));
    practice.laps_completed = 4;
    set_session_type(SESSION_TYPE_PRACTICE);
    clear_new_lap_record();
    set_player_practice_flag(0, 1);
    set_game_data_changed(0);  // unsaved data would start the autosave instead
    show_only(s_lap_times);
    const t_lap_times_view& view = get_lap_times_view();
    EXPECT_EQ(view.shown_player, 0);
    EXPECT_EQ(view.lap_count, 4);
    ASSERT_EQ(popup_box_is_open(), 1) << "keep the changes?";
    // Yes: then whether to save them; No to that closes the box.
    call_ui_action_function(get_popup_button(0), UI_EVENT_NORMAL);
    EXPECT_EQ(view.asked_about_setup, 1);
    ASSERT_EQ(popup_box_is_open(), 1) << "save the changes?";
    call_ui_action_function(get_popup_button(1), UI_EVENT_NORMAL);
    EXPECT_EQ(popup_box_is_open(), 0);

    // Back on the screen in the same visit: not asked again.
    pop_ui_screen(0);
    show_ui_screen(s_lap_times);
    EXPECT_EQ(popup_box_is_open(), 0);
    set_player_practice_flag(0, 0);
}
