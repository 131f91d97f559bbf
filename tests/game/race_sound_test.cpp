// A race heard through the loopback output: the harness runs the real game with its sounds, and
// each frame the mix of that frame's time is rendered and measured.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/soundeff/se_creat.h"
#include "entity/special/soundeff/se_funcs.h"
#include "entity/special/soundeff/se_updt.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "host/host_audio.h"
#include "physics/car_controls.h"
#include "physics/car_model.h"
#include "platform/console.h"
#include "platform/input/input_events.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "screens/fe_voice_lists.h"
#include "screens/s_sopt.h"
#include "support/session/game_harness.h"

namespace {

constexpr int32_t RATE = 44100;  // samples per second of the loopback mix
constexpr int32_t WINDOW = 8192;
constexpr double LOW_HZ = 300.0;
constexpr double HIGH_HZ = 6000.0;
constexpr int32_t BINS_PER_OCTAVE = 48;

struct t_heard_frame {
    std::vector<float> left;
    std::vector<float> right;
    float rpm;
    int32_t gear;
    float speed;
    t_vector3 car;  // the watched car's position
};

struct t_race_recording {
    std::vector<t_heard_frame> frames;
    float peak = 0.0f;
};

// Starts the game with its sounds on a loopback output, once for the test program.
bool start_game_with_sound()
{
    static bool started = false;
    if (!started) {
        if (!host_open_audio_loopback(RATE, SOUND_DEVICE_SOURCE_COUNT)) {
            return false;
        }
        t_harness_options options;
        options.game_sound = true;
        if (!start_harness_game(options)) {
            return false;
        }
        // The effects alone are measured.
        set_music_enabled(0);
        started = true;
    }
    return true;
}

// The mix of the time the last frame simulated.
void hear_frame(t_race_recording& recording, t_entity* car)
{
    const int32_t samples = static_cast<int32_t>(std::lround(get_frame_dt() * RATE));
    t_heard_frame frame{};
    if (samples > 0) {
        std::vector<float> mix(static_cast<std::size_t>(samples) * 2);
        EXPECT_TRUE(host_render_audio(mix, samples));
        for (int32_t i = 0; i < samples; ++i) {
            frame.left.push_back(mix[static_cast<std::size_t>(i) * 2]);
            frame.right.push_back(mix[static_cast<std::size_t>(i) * 2 + 1]);
            recording.peak =
                std::max({recording.peak, std::fabs(frame.left.back()), std::fabs(frame.right.back())});
        }
    }
    if (car != nullptr) {
        frame.rpm = get_entity_float(car, FLOAT_TYPE_ENGINE_RPM);
        frame.gear = get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR);
        frame.speed = get_entity_float(car, FLOAT_TYPE_SPEED);
        frame.car = get_mobile_position(car);
    }
    recording.frames.push_back(std::move(frame));
}

// The mono mix of `count` samples ending at the end of frame `last`.
std::vector<double> mono_before(const t_race_recording& recording, std::size_t last, std::size_t count)
{
    std::vector<double> out;
    for (std::size_t f = last + 1; f-- > 0 && out.size() < count;) {
        const t_heard_frame& frame = recording.frames[f];
        for (std::size_t i = frame.left.size(); i-- > 0 && out.size() < count;) {
            out.push_back(0.5 * (frame.left[i] + frame.right[i]));
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The log-magnitude spectrum on a logarithmic frequency scale.
std::vector<double> log_spectrum(const std::vector<double>& samples)
{
    std::vector<std::complex<double>> a(WINDOW);
    for (std::size_t i = 0; i < WINDOW && i < samples.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / WINDOW);
        a[i] = samples[i] * hann;
    }
    fft(a);
    const int32_t bins = static_cast<int32_t>(std::log2(HIGH_HZ / LOW_HZ) * BINS_PER_OCTAVE);
    std::vector<double> out(static_cast<std::size_t>(bins));
    for (int32_t b = 0; b < bins; ++b) {
        const double hz = LOW_HZ * std::exp2(static_cast<double>(b) / BINS_PER_OCTAVE);
        const double position = hz * WINDOW / RATE;
        const auto k = static_cast<std::size_t>(position);
        const double t = position - static_cast<double>(k);
        const double magnitude = (1.0 - t) * std::abs(a[k]) + t * std::abs(a[k + 1]);
        out[static_cast<std::size_t>(b)] = std::log(magnitude + 1e-9);
    }
    return out;
}

// How much higher the second sound is pitched than the first: the shift of the second's log
// spectrum that matches the first's best.
double measured_pitch_ratio(const std::vector<double>& first, const std::vector<double>& second)
{
    const std::vector<double> a = log_spectrum(first);
    const std::vector<double> b = log_spectrum(second);
    const int32_t limit = BINS_PER_OCTAVE;  // one octave either way
    double best = -1e300;
    int32_t best_shift = 0;
    for (int32_t shift = -limit; shift <= limit; ++shift) {
        double sum = 0.0;
        double mean_a = 0.0;
        double mean_b = 0.0;
        int32_t count = 0;
        for (int32_t i = limit; i + limit < static_cast<int32_t>(a.size()); ++i) {
            mean_a += a[static_cast<std::size_t>(i)];
            mean_b += b[static_cast<std::size_t>(i + shift)];
            ++count;
        }
        mean_a /= count;
        mean_b /= count;
        double norm_a = 0.0;
        double norm_b = 0.0;
        for (int32_t i = limit; i + limit < static_cast<int32_t>(a.size()); ++i) {
            const double x = a[static_cast<std::size_t>(i)] - mean_a;
            const double y = b[static_cast<std::size_t>(i + shift)] - mean_b;
            sum += x * y;
            norm_a += x * x;
            norm_b += y * y;
        }
        const double correlation = sum / std::sqrt(norm_a * norm_b + 1e-30);
        if (correlation > best) {
            best = correlation;
            best_shift = shift;
        }
    }
    return std::exp2(static_cast<double>(best_shift) / BINS_PER_OCTAVE);
}

double window_rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

t_entity* player_car()
{
    t_entity* player = get_player_entity_by_id(0);
    return player != nullptr ? get_player_car_entity(player) : nullptr;
}

}  // namespace

TEST(race_sound, engine_pitch_follows_the_rpm_a_slide_squeals_and_pause_is_silent)
{
    if (!start_game_with_sound()) {
        GTEST_SKIP() << "no display";
    }
    constexpr int32_t DRIVE_FRAMES = 700;
    constexpr int32_t PAUSE_FRAMES = 30;
    constexpr int32_t RESUMED_FRAMES = 20;
    constexpr float TOP_RPM = 8200.0f;
    constexpr int32_t TOP_FRAMES = 12;
    t_race_recording recording;
    t_harness_session session;
    session.track = 0;
    session.session_type = 2;
    session.max_ai_cars = 0;
    session.camera_view = CAMERA_SUB_TYPE_COCKPIT;
    session.draw = false;
    session.frames = DRIVE_FRAMES + PAUSE_FRAMES + RESUMED_FRAMES;
    // After the rolling start the player holds the throttle down, heard from his cockpit; once
    // the engine has held the top of first gear for a while he changes up, holding the lever
    // for one frame.
    set_player_assist(0, DRIVER_ASSIST_GEAR, 1);
    int32_t frames_at_top = 0;
    int32_t press = 0;
    float loudest_slide = 0.0f;  // the tyres' voices, squeal and squall, while they sound
    int32_t held_frames = 0;     // paused frames with the voices held, to go on where they stopped
    session.on_frame = [&](int32_t frame) {
        if (frame > DRIVE_FRAMES && frame < DRIVE_FRAMES + PAUSE_FRAMES && sounds_paused() != 0) {
            ++held_frames;
        }
        if (frame > 0) {
            hear_frame(recording, player_car());
        }
        if (t_entity* car = player_car()) {
            t_entity* sound = get_entity_first(car, LIST_TYPE_SOUND_EFFECT);
            for (int32_t slot : {CAR_SAMPLE_TYRE_SQUEAL, CAR_SAMPLE_TYRE_SQUALL}) {
                if (is_sound_channel_playing(get_sound_effect_voice(sound, 0, slot)) != 0) {
                    loudest_slide = std::max(loudest_slide, get_sound_effect_volumes(sound, 0)[slot]);
                }
            }
        }
        // The pause key: the game stops at the end of the drive and goes on after a while.
        if (frame == DRIVE_FRAMES || frame == DRIVE_FRAMES + PAUSE_FRAMES) {
            set_console_line("time_acceleration +ZERO_TIME_ACCELERATION");
            run_console_line();
        }
        if (t_car_model* model = get_player_car_model(0)) {
            t_input_event full{};
            full.value = FULL_KEY_VALUE;
            accelerate_pressed(model, full);
            frames_at_top = model->engine_rpm > TOP_RPM ? frames_at_top + 1 : 0;
            if (press != 0) {
                gear_up_released(model);
            } else if (frames_at_top > TOP_FRAMES && model->gear == 1) {
                gear_up_pressed(model);
                press = frame;
            }
        }
    };
    run_harness_session(session);
    set_player_assist(0, DRIVER_ASSIST_GEAR, 0);
    ASSERT_GE(recording.frames.size(), static_cast<std::size_t>(DRIVE_FRAMES));
    // The mean rpm over the frames that a window ending at frame `last` hears.
    auto window_rpm = [&](std::size_t last) {
        double sum = 0.0;
        std::size_t heard = 0;
        int32_t n = 0;
        for (std::size_t f = last + 1; f-- > 0 && heard < WINDOW;) {
            sum += recording.frames[f].rpm;
            heard += recording.frames[f].left.size();
            ++n;
        }
        return sum / n;
    };
    auto window_gear = [&](std::size_t last) {
        int32_t gear = recording.frames[last].gear;
        std::size_t heard = 0;
        for (std::size_t f = last + 1; f-- > 0 && heard < WINDOW;) {
            if (recording.frames[f].gear != gear) {
                return -1;
            }
            heard += recording.frames[f].left.size();
        }
        return gear;
    };
    // Windows a sixth of a second apart while the player drives: the pitch heard moves as the rpm
    // does, up and down.
    int32_t pairs = 0;
    int32_t same_way = 0;
    int32_t close = 0;
    for (std::size_t f = 20; f + 10 < DRIVE_FRAMES; f += 2) {
        const std::size_t g = f + 10;
        const double expected = window_rpm(g) / window_rpm(f);
        if (window_gear(f) < 1 || window_gear(f) != window_gear(g) || std::fabs(expected - 1.0) < 0.03 ||
            expected > 1.4 || expected < 0.7 || recording.frames[f].speed < 1.0f) {
            continue;
        }
        const double heard =
            measured_pitch_ratio(mono_before(recording, f, WINDOW), mono_before(recording, g, WINDOW));
        ++pairs;
        same_way += (heard > 1.0) == (expected > 1.0) && heard != 1.0 ? 1 : 0;
        close += std::fabs(heard / expected - 1.0) < 0.05 ? 1 : 0;
    }
    EXPECT_GE(pairs, 20) << "the rpm changed while the car was driven";
    EXPECT_GE(same_way, pairs * 3 / 4) << same_way << " of " << pairs;
    EXPECT_GE(close, pairs * 3 / 5) << close << " of " << pairs << " within 5% of the rpm's ratio";
    // The change up: the first gear's top against second gear once the clutch has taken up.
    ASSERT_GT(press, 0) << "the player changed up";
    const auto lever = static_cast<std::size_t>(press) - 1;  // frame k is heard in recording k - 1
    std::size_t after = lever + 30;
    while (after < lever + 60 && window_gear(after) != 2) {
        ++after;
    }
    ASSERT_EQ(window_gear(after), 2);
    const double expected_drop = window_rpm(after) / window_rpm(lever);
    const double heard_drop =
        measured_pitch_ratio(mono_before(recording, lever, WINDOW), mono_before(recording, after, WINDOW));
    std::printf("change up: rpm %.0f -> %.0f, %.3f; heard %.3f\n", window_rpm(lever), window_rpm(after),
                expected_drop, heard_drop);
    EXPECT_LT(heard_drop, 0.97) << "the pitch drops at the change up";
    EXPECT_NEAR(heard_drop / expected_drop, 1.0, 0.05);
    // Off the road at the end of the run the tyres slide, and squeal: a voice playing at an audible
    // volume (the squeal's full volume is the slide's, scaled by the sample's own).
    EXPECT_GT(loudest_slide, 0.01f);
    // Paused, every effect falls silent; going on, the car is heard again.
    ASSERT_GE(recording.frames.size(), static_cast<std::size_t>(DRIVE_FRAMES + PAUSE_FRAMES + 10));
    for (std::size_t f = DRIVE_FRAMES + 1; f < DRIVE_FRAMES + PAUSE_FRAMES - 1; ++f) {
        EXPECT_LT(window_rms(recording.frames[f].left), 1e-4) << "frame " << f;
    }
    EXPECT_GT(window_rms(recording.frames.back().left), 1e-3);
    EXPECT_EQ(held_frames, PAUSE_FRAMES - 1) << "the pause holds the voices rather than ending them";
    EXPECT_EQ(sounds_paused(), 0);
    EXPECT_LT(recording.peak, 1.0f) << "the mix clips";
}

TEST(race_sound, a_passing_car_crosses_from_left_to_right_and_fades)
{
    if (!start_game_with_sound()) {
        GTEST_SKIP() << "no display";
    }
    constexpr float AHEAD = 60.0f;  // metres along the car's way to the listener's place
    constexpr float ASIDE = 10.0f;  // metres to the right of its line
    constexpr int32_t FRAMES = 600;
    t_race_recording recording;
    t_harness_session session;
    session.track = 0;
    session.session_type = 2;
    session.max_ai_cars = 0;
    session.camera_view = CAMERA_SUB_TYPE_CHASE;
    session.draw = false;
    session.frames = FRAMES;
    // Before the start the field runs to the line at an even speed. The player's camera stands
    // by the track ahead of his car and faces across it, so the car comes from its left.
    t_vector3 way{};
    t_vector3 ear{};
    t_matrix stand{};
    float first_crash = 0.0f;
    float second_crash = 0.0f;
    int32_t crash_entries = 0;
    session.on_frame = [&](int32_t frame) {
        t_entity* car = player_car();
        if (frame > 0) {
            hear_frame(recording, car);
        }
        t_entity* player = get_player_entity_by_id(0);
        t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
        if (car == nullptr || camera == nullptr) {
            return;
        }
        if (frame == 0) {
            way = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
            const t_vector3 right = get_mobile_axis(car, ATTITUDE_ROW_SIDE);
            const t_vector3 at = get_mobile_position(car);
            ear = {at.x + way.x * AHEAD + right.x * ASIDE, at.y + 1.5f,
                   at.z + way.z * AHEAD + right.z * ASIDE};
            // Facing the track: forward is to the car's left, so the listener's right is the car's way.
            set_identity_matrix(stand);
            const float rows[3][3] = {{way.x, 0.0f, way.z}, {0.0f, 1.0f, 0.0f}, {-right.x, 0.0f, -right.z}};
            for (int32_t row = 0; row < 3; ++row) {
                for (int32_t column = 0; column < 3; ++column) {
                    stand.element[static_cast<std::size_t>(row * 4 + column)] = rows[row][column];
                }
            }
            stand.element[12] = ear.x;
            stand.element[13] = ear.y;
            stand.element[14] = ear.z;
        }
        set_camera_sub_type(camera, CAMERA_SUB_TYPE_FREE_ROAMING);
        set_entity_attitude(camera, stand);
        // Two crashes of one kind in one frame by the listener: the second is not started.
        if (frame == FRAMES - 10) {
            const t_vector3 still{};
            play_environment_sound(CAMERA_SUB_TYPE_FREE_ROAMING, ENVIRONMENT_SAMPLE_CRASH_HEAVY1, ear, still,
                                   0.5f);
            first_crash = get_voice_list_volume(0, SOUND_CATEGORY_EFFECTS, 0);
            play_environment_sound(CAMERA_SUB_TYPE_FREE_ROAMING, ENVIRONMENT_SAMPLE_CRASH_HEAVY1, ear, still,
                                   1.0f);
            second_crash = get_voice_list_volume(0, SOUND_CATEGORY_EFFECTS, 0);
            crash_entries = get_voice_list_length(0, SOUND_CATEGORY_EFFECTS);
        }
    };
    run_harness_session(session);
    // Where the car is along its way against the listener's place, and what the ear hears then.
    double left_before = 0.0, right_before = 0.0, left_after = 0.0, right_after = 0.0;
    double near = 0.0, far = 0.0;
    // The frames before the crashes at the end.
    const std::size_t heard_frames = std::min(recording.frames.size(), static_cast<std::size_t>(FRAMES - 12));
    for (std::size_t f = 0; f < heard_frames; ++f) {
        const t_heard_frame& frame = recording.frames[f];
        const float along = (frame.car.x - ear.x) * way.x + (frame.car.z - ear.z) * way.z;
        const double l = window_rms(frame.left);
        const double r = window_rms(frame.right);
        if (along < -15.0f && along > -50.0f) {
            left_before += l;
            right_before += r;
        } else if (along > 15.0f && along < 50.0f) {
            left_after += l;
            right_after += r;
        }
        if (std::fabs(along) < 8.0f) {
            near = std::max(near, l + r);
        } else if (along > 70.0f) {
            far = std::max(far, l + r);
        }
    }
    std::printf("before L %.3f R %.3f after L %.3f R %.3f near %.4f far %.4f\n", left_before, right_before,
                left_after, right_after, near, far);
    EXPECT_GT(left_before, 1.5 * right_before) << "coming, it is heard on the left";
    EXPECT_GT(right_after, 1.5 * left_after) << "gone by, it is heard on the right";
    EXPECT_GT(near, 0.0);
    EXPECT_LT(far, 0.3 * near) << "it fades as it goes";
    EXPECT_GT(first_crash, 0.1f);
    EXPECT_EQ(crash_entries, 1);
    EXPECT_EQ(second_crash, first_crash) << "started again within 0.05 s";
    EXPECT_GT(window_rms(recording.frames.back().left), 0.01) << "the crash is heard";
    EXPECT_LT(recording.peak, 1.0f);
}

TEST(race_sound, the_sound_options_slider_sets_how_loud_the_race_is_heard)
{
    if (!start_game_with_sound()) {
        GTEST_SKIP() << "no display";
    }
    constexpr int32_t FRAMES = 240;
    constexpr int32_t FIRST_HEARD = 100;  // the rolling start is under way
    // The same race twice, the second after the player lowered the sound on the sound options.
    const auto race_loudness = [] {
        t_race_recording recording;
        t_harness_session session;
        session.track = 0;
        session.session_type = 2;
        session.max_ai_cars = 0;
        session.camera_view = CAMERA_SUB_TYPE_CHASE;
        session.draw = false;
        session.frames = FRAMES;
        session.on_frame = [&](int32_t frame) {
            if (frame > 0) {
                hear_frame(recording, player_car());
            }
        };
        run_harness_session(session);
        double sum = 0.0;
        int32_t count = 0;
        for (std::size_t f = FIRST_HEARD; f < recording.frames.size(); ++f) {
            sum += window_rms(recording.frames[f].left) + window_rms(recording.frames[f].right);
            ++count;
        }
        return count > 0 ? sum / count : 0.0;
    };
    set_sound_volume(1.0f);
    const double full = race_loudness();
    ASSERT_GT(full, 1e-3) << "the race is heard";
    for (int32_t step = 0; step < 5; ++step) {
        change_sopt_volume(SOPT_SLIDER_SOUND, -SOPT_VOLUME_STEP);
    }
    ASSERT_NEAR(get_sound_volume(), 0.5f, 1e-4f);
    const double half = race_loudness();
    set_sound_volume(1.0f);
    EXPECT_LT(half, full * 0.8);
    EXPECT_GT(half, full * 0.2);
}
