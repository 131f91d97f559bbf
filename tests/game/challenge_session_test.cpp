// Every challenge event starts its first race in the real game: its track, laps and weather, its
// own drivers, and the normal databases back afterwards.
#include <gtest/gtest.h>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "support/session/game_harness.h"

namespace {

class challenge_session : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

// What the game answers while the event's race runs.
struct t_seen_race {
    int32_t game_type = -1;
    int32_t track = -1;
    int32_t laps = -1;
    int32_t weather = -1;
};

}  // namespace

TEST_F(challenge_session, every_event_starts_its_first_race_with_its_own_field)
{
    t_harness_session session;
    session.frames = 3;
    session.draw = false;
    run_harness_session(session);  // the first loads what stays for the whole run
    const t_harness_counts before = count_harness_objects();
    const char16_t* first_team_name = get_team(0, 0)->name;
    ASSERT_NE(first_team_name, nullptr);
    const std::u16string normal_name = first_team_name;

    for (int32_t event = 0; event < CHALLENGE_EVENT_COUNT; ++event) {
        SCOPED_TRACE(event);
        t_seen_race seen;
        session.challenge_event = event;
        session.frames = 12;
        session.on_frame = [&seen](int32_t frame) {
            if (frame == 1) {
                seen = {get_game_type(), get_current_track_index(), get_race_laps(), get_weather_setting()};
            }
        };
        run_harness_session(session);
        EXPECT_EQ(seen.game_type, GAME_TYPE_CHALLENGE);
        EXPECT_EQ(seen.track, get_challenge_race_track(event, 0)->track_id);
        EXPECT_EQ(seen.laps, get_challenge_race_laps(event, 0));
        EXPECT_EQ(seen.weather, get_challenge_race_weather(event, 0));
        const t_harness_frame& frame = get_harness_frame();
        EXPECT_EQ(frame.frames, 12);
        EXPECT_GT(frame.cars, 1) << "the event's field is on the grid";
        EXPECT_GT(frame.game_time, 0.0f);

        const t_harness_counts after = count_harness_objects();
        EXPECT_EQ(after.live_blocks, before.live_blocks);
        EXPECT_EQ(after.entity_handles, 0);
        EXPECT_EQ(after.elevation_caches, 0);
        EXPECT_EQ(std::u16string(get_team(0, 0)->name), normal_name) << "the normal teams are back";
    }
}
