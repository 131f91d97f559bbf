// The race engineer in a real race session: nothing is said while the lights are on, and the
// first-lap call is made as the race starts (the harness runs without sound, so the call is seen
// in the radio table, which records the variant played).
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_radio.h"
#include "databases/db_sound_names.h"
#include "entity/special/raceeng/re_funcs.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "host/host_audio.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_device.h"
#include "screens/fe_sounds.h"
#include "screens/i_hud.h"
#include "support/session/game_harness.h"

namespace {

constexpr int64_t FRAME_NS = 16'666'667;  // a 60 Hz display
constexpr int32_t RATE = 44100;           // samples per second of the loopback mix

// The game with its sounds on a loopback output, once for the program; a game that another test
// started first keeps its own options.
bool start_game_for_radio()
{
    static bool loopback = host_open_audio_loopback(RATE, SOUND_DEVICE_SOURCE_COUNT);
    (void)loopback;
    return start_harness_game({.frame_step_ns = FRAME_NS, .game_sound = true});
}

// The game runs from the first session to the end of the program.
class harness_environment : public ::testing::Environment {
public:
    void TearDown() override { stop_harness_game(); }
};

const auto* const harness_end = ::testing::AddGlobalTestEnvironment(new harness_environment);

int32_t sample_id(const char* name)
{
    for (int32_t id = 0; id < SOUND_SAMPLE_NAME_COUNT; ++id) {
        if (std::strcmp(sound_sample_names[static_cast<std::size_t>(id)], name) == 0) {
            return id;
        }
    }
    return -1;
}

TEST(engineer_radio, the_first_lap_call_comes_as_the_lights_go_out)
{
    if (!start_game_for_radio()) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    constexpr int32_t first_lap_kind = 57;  // PCR_RACING_START_OF_FIRST_LAP
    const std::vector<int32_t> first_lap = {sample_id("PCR_15RACE01"), sample_id("PCR_15RACE02")};
    int32_t go_frame = -1;
    int32_t said_frame = -1;
    std::vector<int32_t> said_before_go;
    std::vector<float> since_played(RADIO_MESSAGE_COUNT, -1.0f);
    t_harness_session session;
    session.session_type = 2;
    session.draw = false;
    session.frames = 400;
    session.on_frame = [&](int32_t frame) {
        if (go_frame < 0 && is_hud_start_go()) {
            go_frame = frame;
        }
        for (int32_t kind = 0; kind < RADIO_MESSAGE_COUNT; ++kind) {
            const float t = get_radio_message(kind)->engineer_time;
            // A kind's clock drops back when it plays.
            if (since_played[static_cast<std::size_t>(kind)] >= 0.0f &&
                t < since_played[static_cast<std::size_t>(kind)]) {
                if (go_frame < 0) {
                    said_before_go.push_back(kind);
                } else if (kind == first_lap_kind && said_frame < 0) {
                    said_frame = frame;
                }
            }
            since_played[static_cast<std::size_t>(kind)] = t;
        }
    };
    run_harness_session(session);
    ASSERT_GE(go_frame, 0) << "the race never started";
    EXPECT_TRUE(said_before_go.empty());
    ASSERT_GE(said_frame, 0) << "the first-lap call was not made";
    EXPECT_LE(said_frame - go_frame, 5);
    const t_radio_message& kind = *get_radio_message(first_lap_kind);
    ASSERT_GE(kind.engineer_value, 0);
    const int32_t sample = kind.samples[kind.engineer_value];
    EXPECT_TRUE(sample == first_lap[0] || sample == first_lap[1]) << sample;
}

// With the effects and the music turned down, what the loopback output carries is the engineer.
TEST(engineer_radio, the_call_is_heard_on_the_radio)
{
    if (!start_game_for_radio()) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    if (is_game_sound_available() == 0) {
        GTEST_SKIP() << "the game was started without its sounds";
    }
    const float effects = get_sound_volume();
    set_sound_volume(0.0f);
    set_music_enabled(0);
    int32_t go_frame = -1;
    double loudest_before_go = 0.0;
    double loudest_after_go = 0.0;
    t_harness_session session;
    session.session_type = 2;
    session.draw = false;
    session.frames = 400;
    session.on_frame = [&](int32_t frame) {
        const int32_t samples = static_cast<int32_t>(std::lround(get_frame_dt() * RATE));
        if (samples > 0 && frame > 0) {
            std::vector<float> mix(static_cast<std::size_t>(samples) * 2);
            ASSERT_TRUE(host_render_audio(mix, samples));
            double sum = 0.0;
            for (const float v : mix) {
                sum += static_cast<double>(v) * v;
            }
            const double rms = std::sqrt(sum / static_cast<double>(mix.size()));
            (go_frame < 0 ? loudest_before_go : loudest_after_go) =
                std::max(go_frame < 0 ? loudest_before_go : loudest_after_go, rms);
        }
        if (go_frame < 0 && is_hud_start_go()) {
            go_frame = frame;
        }
    };
    run_harness_session(session);
    set_sound_volume(effects);
    set_music_enabled(1);
    ASSERT_GE(go_frame, 0);
    EXPECT_LT(loudest_before_go, 0.002) << "nothing speaks before the start";
    EXPECT_GT(loudest_after_go, 0.02) << "the first-lap call is heard";
}

}  // namespace
