// The front end's start-up: the boot picture and the intro hold take keys while they run, and
// the keyboard skips them as the controllers' accept button does.
#include <gtest/gtest.h>

#include "game/g_keys.h"
#include "graphics/movies/play_mov.h"
#include "host/host_keys.h"
#include "screens/fe_start.h"
#include "support/session/game_harness.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"

namespace {

class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};
const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

constexpr int64_t NS_PER_SECOND = 1000000000;

class front_end_start_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display";
        }
        clear_input_events();
    }
    // Seconds of the supplied clock that the call took.
    template <typename F> static double seconds_taken(F call)
    {
        const int64_t start = harness_clock_now();
        call();
        return static_cast<double>(harness_clock_now() - start) / NS_PER_SECOND;
    }
};

struct t_skip_input {
    const char* name;
    void (*press)();
};

// Each pressed while the loop runs, and let go again.
void press(int32_t key_code, int32_t player = -1)
{
    press_harness_key_at_next_poll(key_code, STATE_DOWN, player);
    press_harness_key_at_next_poll(key_code, STATE_UP, player);
}

const t_skip_input SKIP_INPUTS[] = {
    {"Return", [] { press(KEY_RETURN); }},
    {"Space", [] { press(KEY_SPACE); }},
    {"Escape", [] { press(KEY_ESCAPE); }},
    {"first controller's accept", [] { press(PAD_KEY_CROSS, 0); }},
    {"second controller's accept", [] { press(PAD_KEY_CROSS, 1); }},
};

}  // namespace

TEST_F(front_end_start_test, the_intro_holds_its_maximum_without_input)
{
    const double seconds = seconds_taken([] { run_intro(INTRO_MINIMUM_SECONDS, INTRO_MAXIMUM_SECONDS); });
    // The first pass counts the timer's default frame of 0.1 s.
    EXPECT_GE(seconds, INTRO_MAXIMUM_SECONDS - 0.1);
    EXPECT_LT(seconds, INTRO_MAXIMUM_SECONDS + 0.05);
    EXPECT_EQ(is_intro_skipped(), 0);
}

TEST_F(front_end_start_test, a_key_skips_the_intro_hold_and_the_boot_picture)
{
    for (const t_skip_input& input : SKIP_INPUTS) {
        SCOPED_TRACE(input.name);
        input.press();
        const double intro = seconds_taken([] { run_intro(INTRO_MINIMUM_SECONDS, INTRO_MAXIMUM_SECONDS); });
        EXPECT_EQ(is_intro_skipped(), 1);
        EXPECT_LT(intro, 0.1);

        input.press();
        const double boot = seconds_taken([] { show_boot_picture(BOOT_PICTURE); });
        EXPECT_EQ(is_intro_skipped(), 1);
        EXPECT_LT(boot, BOOT_FADE_SECONDS);
    }
    // A key before the minimum: the hold still lasts that long.
    press(KEY_RETURN);
    EXPECT_GE(seconds_taken([] { run_intro(1.0f, INTRO_MAXIMUM_SECONDS); }), 1.0 - 0.1);
}

TEST_F(front_end_start_test, the_boot_picture_fades_in_for_a_quarter_second_without_input)
{
    const double seconds = seconds_taken([] { show_boot_picture(BOOT_PICTURE); });
    EXPECT_GE(seconds, BOOT_FADE_SECONDS - 0.1);
    EXPECT_LT(seconds, BOOT_FADE_SECONDS + 0.05);
    EXPECT_EQ(is_intro_skipped(), 0);
}

// An idle menu waits for its next frame instead of spinning: each pass takes a whole frame.
TEST_F(front_end_start_test, the_menus_sleep_until_the_next_frame_is_due)
{
    static int32_t passes = 0;
    passes = 0;
    set_ui_loop_callback([] {
        if (++passes == 30) {
            end_ui_loop(1);
        }
    });
    const double seconds = seconds_taken([] { run_ui_loop(); });
    set_ui_loop_callback(nullptr);
    end_ui_loop(0);
    EXPECT_EQ(passes, 30);
    EXPECT_GE(seconds, 29 * 0.016);
    EXPECT_LT(seconds, 31 * 0.016 + 0.05);
}

// A screen without a background movie takes the title-bar frame off the stream: the frame goes
// back to its plain white look, whatever movie ran before.
TEST_F(front_end_start_test, no_background_movie_resets_the_title_bar_frame)
{
    t_ui_object* frame = get_title_bar_frame();
    ASSERT_NE(frame, nullptr);
    set_ui_attributes(frame, {ui_rgba(UI_ATTR_FILL_COLOUR, 10, 20, 30, 40),
                              ui_int(UI_ATTR_FILL_KIND, UI_FILL_MOVIE_STREAM)});
    set_background_movie_type(BACKGROUND_MOVIE_NONE, nullptr);
    EXPECT_EQ(ui_ops(frame).get_fill_kind(frame), UI_FILL_MOVIE_FRAMES);
    EXPECT_EQ(ui_ops(frame).get_current_colour(frame, UI_COLOUR_FILL), make_ui_colour(255, 255, 255, 255));
    EXPECT_EQ(movie_stream_playing(), 0);
    EXPECT_EQ(get_requested_background_movie(), BACKGROUND_MOVIE_NONE);
}
