#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "entity/special/update/up_funcs.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_session.h"
#include "game/g_timeaccl.h"
#include "physics/ph_world.h"
#include "support/session/game_harness.h"

TEST(frame_step, a_frame_is_cut_into_sub_steps_of_at_most_a_twentieth_second)
{
    struct t_case {
        float dt;
        int32_t ticks;
        int32_t sub_steps;
        int32_t ticks_per_step;
        float tick_scale;  // h' / h
    };
    const t_case cases[] = {
        {0.12f, 10, 3, 3, 10.0f / 9.0f},
        {0.05f, 5, 1, 5, 1.0f},
        {0.0f, 6, 1, 6, 1.0f},
        {0.16f, 2, 4, 1, 0.5f},
        {0.2f, 10, 4, 3, 10.0f / 12.0f},
        {0.16f, 1, 4, 0, 0.0f},  // no whole tick per sub-step: the tick length is 0
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.dt);
        const t_frame_cut cut = cut_frame_time(c.dt, c.ticks, 0.01f);
        EXPECT_EQ(cut.sub_steps, c.sub_steps);
        EXPECT_LE(cut.sub_step_time, LONGEST_SUB_STEP);
        EXPECT_FLOAT_EQ(cut.sub_step_time * static_cast<float>(cut.sub_steps), c.dt);
        EXPECT_EQ(cut.ticks_per_step, c.ticks_per_step);
        EXPECT_NEAR(cut.tick_time, 0.01f * c.tick_scale, 1e-7f);
    }
}

TEST(session, loading_pictures_follow_the_video_standard)
{
    EXPECT_STREQ(get_loading_picture_name(LOADING_PICTURE_BAR_FILL, 2), "graphics\\bars\\ld_fill.psd");
    EXPECT_STREQ(get_loading_picture_name(LOADING_PICTURE_BAR_GRADIENT, 1), "graphics\\bars\\ld_ntscg.psd");
    EXPECT_STREQ(get_loading_picture_name(LOADING_PICTURE_BAR_OUTLINE, 1), "graphics\\bars\\ld_ntsco.psd");
    EXPECT_STREQ(get_loading_picture_name(LOADING_PICTURE_LOGO, 1), "graphics\\big_logo.psd");
}

// The game runs from the first session test to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};

const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

class game_session : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

// The share of pixels of a frame that differ from the colour of its top-left corner.
double varied_share(const t_harness_frame& frame)
{
    int64_t varied = 0;
    const uint8_t* corner = frame.pixels.data();
    for (std::size_t at = 0; at + 4 <= frame.pixels.size(); at += 4) {
        int32_t difference = 0;
        for (int32_t channel = 0; channel < 3; ++channel) {
            difference += std::abs(frame.pixels[at + channel] - corner[channel]);
        }
        varied += difference > 24 ? 1 : 0;
    }
    return static_cast<double>(varied) / static_cast<double>(frame.pixels.size() / 4);
}

TEST_F(game_session, a_session_on_each_track_starts_is_drawn_and_ends_leaving_nothing_behind)
{
    t_harness_session session;
    session.frames = 4;
    run_harness_session(session);  // the first loads what stays for the whole run
    const t_harness_counts before = count_harness_objects();
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        SCOPED_TRACE(track);
        session.track = track;
        if (pictures != nullptr) {
            session.screenshot = std::string(pictures) + "/session_track" + std::to_string(track) + ".png";
        }
        const int64_t ticks_before = get_physics_tick_count();
        run_harness_session(session);
        EXPECT_GT(get_physics_tick_count(), ticks_before);
        EXPECT_GT(game_run_state.game_time, 0.0f);
        EXPECT_EQ(game_run_state.running, 0);
        EXPECT_EQ(in_game_events_active(), 0);
        EXPECT_EQ(session_state.running, 0);
        const t_harness_frame& frame = get_harness_frame();
        ASSERT_GT(frame.width, 0);
        ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width * frame.height * 4));
        EXPECT_GT(varied_share(frame), 0.2) << "the frame is nearly one colour";
        EXPECT_GT(frame.cars, 1);

        const t_harness_counts after = count_harness_objects();
        EXPECT_EQ(after.live_blocks, before.live_blocks);
        EXPECT_EQ(after.entity_handles, 0);
        EXPECT_EQ(after.device_objects, before.device_objects);
        EXPECT_EQ(after.elevation_caches, 0);
    }
}

TEST_F(game_session, fifty_sessions_in_a_row_leave_no_block_handle_or_device_object)
{
    t_harness_session session;
    session.frames = 3;
    session.draw = false;
    run_harness_session(session);
    const t_harness_counts before = count_harness_objects();
    // Every track in every weather comes round, and the field and the players vary.
    for (int32_t i = 0; i < 50; ++i) {
        session.track = (i * 5) % TRACK_COUNT;
        session.weather = i % WEATHER_COUNT;
        session.human_players = i % 3;
        session.field_size = i % 2 == 0 ? FIELD_SIZE_ALL_CATEGORIES : FIELD_SIZE_PLAYER_CATEGORY;
        run_harness_session(session);
    }
    const t_harness_counts after = count_harness_objects();
    EXPECT_EQ(after.live_blocks, before.live_blocks);
    EXPECT_EQ(after.entity_handles, before.entity_handles);
    EXPECT_EQ(after.device_objects, before.device_objects);
    EXPECT_EQ(after.elevation_caches, 0);
}

TEST_F(game_session, a_track_without_the_weathers_folder_loads_its_normal_folder)
{
    // The harness names a wet folder for track 1 that the data does not hold.
    set_weather_setting(WEATHER_WET);
    const char* folder = choose_session_track_folder(1, WEATHER_WET);
    ASSERT_NE(folder, nullptr);
    EXPECT_STREQ(folder, get_track_directory_for_weather(1, WEATHER_REALISTIC));
    EXPECT_EQ(get_weather_setting(), WEATHER_REALISTIC);
    set_weather_setting(WEATHER_NIGHT);
    EXPECT_STREQ(choose_session_track_folder(0, WEATHER_NIGHT),
                 get_track_directory_for_weather(0, WEATHER_NIGHT));
    EXPECT_EQ(get_weather_setting(), WEATHER_NIGHT);
    // A session there in the wet loads and ends.
    t_harness_session session;
    session.track = 1;
    session.weather = WEATHER_WET;
    session.frames = 2;
    session.draw = false;
    run_harness_session(session);
    EXPECT_EQ(get_weather_setting(), WEATHER_REALISTIC);
}

TEST_F(game_session, paused_frames_draw_without_simulating)
{
    create_world_entity();
    create_update_entities();
    const int64_t ticks = get_physics_tick_count();
    game_run_state.game_time = 0.0f;
    set_frame_dt(0.0f);
    run_frame_step(1, 0);
    EXPECT_EQ(get_physics_tick_count(), ticks);
    EXPECT_EQ(game_run_state.game_time, 0.0f);
    set_frame_dt(0.12f);
    set_frame_rate_row(STARTING_FRAME_RATE_ROW);
    const int32_t per_frame = get_physics_ticks_per_frame();
    run_frame_step(0, 1);
    EXPECT_NEAR(game_run_state.game_time, 0.12f, 1e-6f);
    EXPECT_EQ(get_physics_tick_count() - ticks, cut_frame_time(0.12f, per_frame, 0.01f).sub_steps *
                                                    cut_frame_time(0.12f, per_frame, 0.01f).ticks_per_step);
    EXPECT_FLOAT_EQ(get_frame_dt(), 0.12f);  // restored after the sub-steps

    push_in_game_events();
    EXPECT_EQ(in_game_events_active(), 1);
    pop_in_game_events();
    pop_in_game_events();
    EXPECT_EQ(in_game_events_active(), 0);
    destroy_world_family();
}
