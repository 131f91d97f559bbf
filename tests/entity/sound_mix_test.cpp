#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/soundeff/se_car_mix.h"
#include "platform/sound/streamed.h"
#include "platform/sound_fixture.h"

namespace {

// An engine with samples made at 2500 rpm (BASE1) and 6000 rpm (BASE2), a whine made at 4000.
t_engine_data test_engine()
{
    t_engine_data engine{};
    engine.max_rpm = 8000.0f;
    engine.max_turbo_pressure = 1.5f;
    for (int32_t slot = 0; slot < CAR_SOUND_SLOT_COUNT; ++slot) {
        for (int32_t p = 0; p < SOUND_CURVE_COUNT; ++p) {
            engine.sound_curve[slot][p] = 1.0f;
        }
    }
    engine.sound_value_a[CAR_SAMPLE_BASE1] = 2500.0f;
    engine.sound_value_b[CAR_SAMPLE_BASE1] = 1.0f;
    engine.sound_value_a[CAR_SAMPLE_BASE2] = 6000.0f;
    engine.sound_value_b[CAR_SAMPLE_BASE2] = 1.0f;
    engine.sound_value_a[CAR_SAMPLE_GEARBOX_WHINE] = 4000.0f;
    engine.sound_value_b[CAR_SAMPLE_GEARBOX_WHINE] = 1.0f;
    return engine;
}

t_sound_curves rising_tyre_curves()
{
    t_sound_curves curves{};
    for (auto& curve : curves) {
        for (int32_t p = 0; p < SOUND_CURVE_COUNT; ++p) {
            curve[static_cast<std::size_t>(p)] = static_cast<float>(p) / (SOUND_CURVE_COUNT - 1);
        }
    }
    return curves;
}

t_car_sound_inputs cruising(const t_engine_data& engine, const t_sound_curves* tyres, float rpm)
{
    t_car_sound_inputs in{};
    in.engine = &engine;
    in.tyre_curves = tyres;
    in.player_car = true;
    in.rpm = rpm;
    in.load = 1.0f;
    in.speed = 40.0f;
    in.max_speed = 80.0f;
    in.car_type_factor = 1.0f;
    in.slip_angle_limit = 1.0f;
    in.slip_ratio_limit = 100.0f;
    in.model_speed = 40.0f;
    in.all_wheels_in_contact = true;
    in.surface_codes_touched = 1u << 1;
    return in;
}

}  // namespace

TEST(car_sound_mix, engine_pitch_follows_rpm_and_drops_at_an_upshift)
{
    const t_engine_data engine = test_engine();
    t_car_sound_state state{};
    // Revving up through second, the shift to third at 7000 rpm, then pulling on.
    const float rpms[] = {3000.0f, 5000.0f, 7000.0f, 5200.0f, 6000.0f};
    int32_t previous = 0;
    for (std::size_t i = 0; i < std::size(rpms); ++i) {
        const t_car_slot_mix base1 =
            mix_car_sample(cruising(engine, nullptr, rpms[i]), CAR_SAMPLE_BASE1, state);
        EXPECT_EQ(base1.frequency, static_cast<int32_t>(22050.0 / 2500.0 * rpms[i])) << rpms[i];
        if (i == 3) {
            EXPECT_LT(base1.frequency, previous) << "upshift";
        } else if (i > 0) {
            EXPECT_GT(base1.frequency, previous) << rpms[i];
        }
        previous = base1.frequency;
    }
    // The sample made at 6000 rpm plays as made there.
    EXPECT_EQ(mix_car_sample(cruising(engine, nullptr, 6000.0f), CAR_SAMPLE_BASE2, state).frequency, 22050);
}

TEST(car_sound_mix, zero_divisors_mix_to_finite_values)
{
    t_engine_data engine{};  // no maximum rpm, no reference frequencies, no turbo
    const t_sound_curves tyres = rising_tyre_curves();
    t_car_sound_inputs in = cruising(engine, &tyres, 5000.0f);
    in.max_speed = 0.0f;
    in.speed = 0.0f;
    in.load = std::nanf("");
    in.whine_drive_a = std::numeric_limits<float>::infinity();
    in.whine_drive_b = 1.0f;
    t_car_sound_state state{};
    for (int32_t sample = 0; sample < CAR_SAMPLE_COUNT; ++sample) {
        const t_car_slot_mix mix = mix_car_sample(in, sample, state);
        EXPECT_TRUE(std::isfinite(mix.volume)) << car_sample_names[sample];
        EXPECT_GE(mix.volume, 0.0f) << car_sample_names[sample];
        EXPECT_LE(mix.volume, 1.0f) << car_sample_names[sample];
        EXPECT_GE(mix.frequency, CAR_SOUND_MIN_FREQUENCY) << car_sample_names[sample];
        EXPECT_LE(mix.frequency, CAR_SOUND_MAX_FREQUENCY) << car_sample_names[sample];
    }
    EXPECT_EQ(car_sound_rpm_fraction(engine, 5000.0f), 0.0f);
}

TEST(car_sound_mix, slides_squeal_and_surfaces_follow_the_wheels)
{
    const t_engine_data engine = test_engine();
    const t_sound_curves tyres = rising_tyre_curves();
    t_car_sound_state state{};
    struct t_case {
        const char* what;
        float slip_angle;
        bool in_contact;
        float wetness;
        bool squeals;
    };
    const t_case cases[] = {
        {"rolling straight", 0.0f, true, 0.0f, false},
        {"sliding", 0.6f, true, 0.0f, true},
        {"sliding with a wheel in the air", 0.6f, false, 0.0f, false},
        {"sliding on a wet track", 0.6f, true, 1.0f, false},
    };
    for (const t_case& c : cases) {
        t_car_sound_inputs in = cruising(engine, &tyres, 5000.0f);
        in.slip_angle = c.slip_angle;
        in.all_wheels_in_contact = c.in_contact;
        in.track_wetness = c.wetness;
        const t_car_slot_mix squeal = mix_car_sample(in, CAR_SAMPLE_TYRE_SQUEAL, state);
        EXPECT_EQ(squeal.volume > 0.2f, c.squeals) << c.what;
        EXPECT_EQ(squeal.frequency > 22050, c.slip_angle > 0.0f) << c.what;
    }
    // A player's car on kerb hears kerb, not grass; a computer car only its average surface's
    // outside noise.
    t_car_sound_inputs player = cruising(engine, &tyres, 5000.0f);
    player.surface_codes_touched = 1u << 2;
    EXPECT_GT(mix_car_sample(player, CAR_SAMPLE_TYPE_NOISE_KERB_INTERNAL, state).volume, 0.0f);
    EXPECT_EQ(mix_car_sample(player, CAR_SAMPLE_TYPE_NOISE_GRASS_INTERNAL, state).volume, 0.0f);
    t_car_sound_inputs computer = player;
    computer.player_car = false;
    computer.average_surface = 4;
    EXPECT_GT(mix_car_sample(computer, CAR_SAMPLE_TYPE_NOISE_GRASS_EXTERNAL, state).volume, 0.0f);
    EXPECT_EQ(mix_car_sample(computer, CAR_SAMPLE_TYPE_NOISE_GRASS_INTERNAL, state).volume, 0.0f);
    EXPECT_EQ(mix_car_sample(computer, CAR_SAMPLE_TYPE_NOISE_KERB_EXTERNAL, state).volume, 0.0f);
    computer.average_surface = 7;
    EXPECT_EQ(mix_car_sample(computer, CAR_SAMPLE_TYPE_NOISE_TARMAC_EXTERNAL, state).volume, 0.0f);
}

TEST(car_sound_mix, limiter_cycles_every_four_tenths_and_car_types)
{
    t_car_sound_state state{};
    int32_t silent_frames = 0;
    const float frame = 0.01f;
    for (int32_t i = 0; i < 40; ++i) {  // 0.4 s
        t_car_slot_mix mix = {0.7f, 22050};
        apply_car_sound_limiter(mix, state, frame);
        silent_frames += mix.volume == 0.0f ? 1 : 0;
        EXPECT_TRUE(mix.volume == 0.0f || mix.volume == 1.0f);
    }
    EXPECT_NEAR(silent_frames, 8, 1);  // a fifth of the cycle
    EXPECT_EQ(car_type_sound_factor(0), 1.0f);
    EXPECT_EQ(car_type_sound_factor(16), 0.3f);
    EXPECT_DEATH(car_type_sound_factor(17), "SOUNDEFF: unknown car type 17");
    // A long frame moves the stored volume to its target, never past it.
    EXPECT_EQ(slew_car_sound_volume(0.0f, 0.8f, 1.0f), 0.8f);
    EXPECT_NEAR(slew_car_sound_volume(0.0f, 0.8f, 0.05f), 0.16f, 1e-6f);
}

class car_sound_loopback : public sound_fixture {};

// The base sample's voice, retuned as the mix says, is heard higher with the revs and lower after
// the shift; a sliding car's squeal voice is heard, a rolling one's is not.
TEST_F(car_sound_loopback, heard_pitch_follows_the_engine_and_slides_are_heard)
{
    const t_engine_data engine = test_engine();
    const t_sound_curves tyres = rising_tyre_curves();
    load_tone_sample(0, 1.0f, 0.4f, 220.5f);
    load_tone_sample(1, 1.0f, 0.4f, 882.0f);
    t_sound_channel* base =
        play_sound_sample(get_sound_sample(0), 0.0f, TEST_SAMPLE_RATE, 1.0f, 1, 1, nullptr, 0);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(start_sound_channel(base, 0), 1);
    t_car_sound_state state{};
    double previous = 0.0;
    const float rpms[] = {3000.0f, 6000.0f, 4300.0f};
    for (std::size_t i = 0; i < std::size(rpms); ++i) {
        const t_car_slot_mix mix =
            mix_car_sample(cruising(engine, nullptr, rpms[i]), CAR_SAMPLE_BASE1, state);
        set_sound_channel_frequency(base, mix.frequency);
        render_seconds(0.05f);
        const double heard = measured_frequency(render_seconds(0.5f).left);
        EXPECT_NEAR(heard, 220.5 * mix.frequency / TEST_SAMPLE_RATE, 6.0) << rpms[i];
        if (i == 1) {
            EXPECT_GT(heard, previous * 1.5);
        }
        if (i == 2) {
            EXPECT_LT(heard, previous * 0.8);
        }
        previous = heard;
    }
    stop_sound_channel(base);

    t_sound_channel* squeal =
        play_sound_sample(get_sound_sample(1), 0.0f, TEST_SAMPLE_RATE, 0.0f, 1, 1, nullptr, 0);
    ASSERT_NE(squeal, nullptr);
    ASSERT_EQ(start_sound_channel(squeal, 0), 1);
    double level[2] = {};
    for (int32_t sliding = 0; sliding < 2; ++sliding) {
        t_car_sound_inputs in = cruising(engine, &tyres, 5000.0f);
        in.slip_angle = sliding != 0 ? 0.7f : 0.0f;
        const t_car_slot_mix mix = mix_car_sample(in, CAR_SAMPLE_TYRE_SQUEAL, state);
        set_sound_channel_volume_and_pan(squeal, mix.volume, 0.0f);
        set_sound_channel_frequency(squeal, mix.frequency);
        render_seconds(0.05f);
        const t_rendered out = render_seconds(0.3f);
        level[sliding] = rms(out.left) + rms(out.right);
    }
    EXPECT_LT(level[0], 0.001);
    EXPECT_GT(level[1], 0.05);
}

namespace {

// A built sound read into a sample of the manager; false when the file is not there or unreadable.
bool load_built_sound(int32_t index, const char* path, int32_t& rate)
{
    const std::filesystem::path file_path = std::filesystem::path(KVR_DIST_DIR) / "sounds" / path;
    std::FILE* file = std::fopen(file_path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    t_wav_layout layout{};
    const auto size = static_cast<int32_t>(std::filesystem::file_size(file_path));
    bool ok = read_wav_layout(file, size, layout) == WAV_OK && layout.channels == 1 &&
              layout.bits_per_sample == 16 &&
              std::fseek(file, static_cast<long>(layout.data_offset), SEEK_SET) == 0;
    std::vector<uint8_t> bytes(ok ? layout.data_size : 0);
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok) {
        return false;
    }
    rate = static_cast<int32_t>(layout.sample_rate);
    t_sound_sample* sample = get_sound_sample(index);
    create_sample_buffer(sample, SAMPLE_TYPE_MONO_16, rate, static_cast<int32_t>(bytes.size()));
    uint8_t* data = lock_sample(sample);
    if (data == nullptr) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), data);
    unlock_sample(sample);
    return true;
}

}  // namespace

// A car at full song on a kerb while sliding, with wind and the crowd, every voice at the shipped
// outside volume and the listener right beside it: the rendered mix stays below full scale.
TEST_F(car_sound_loopback, the_loudest_car_mix_does_not_clip)
{
    write_test_file("data/sound.dat", "");
    {
        std::ifstream shipped(std::filesystem::path(KVR_DIST_DIR) / "data" / "sound.dat", std::ios::binary);
        std::ostringstream text;
        text << shipped.rdbuf();
        write_test_file("data/sound.dat", text.str());
    }
    load_sound_data();
    struct t_voice {
        const char* path;
        int32_t sample;  // car sample, or -1 - environment sample
    };
    const t_voice voices[] = {
        {"audi/lmp_b1.wav", CAR_SAMPLE_BASE1},
        {"audi/lmp_b2.wav", CAR_SAMPLE_BASE2},
        {"audi/lmp_b2d.wav", CAR_SAMPLE_BASE2_DISTORTION},
        {"bmw/gt_gw.wav", CAR_SAMPLE_GEARBOX_WHINE},
        {"noble/gt_t1.wav", CAR_SAMPLE_TURBO},
        {"miscloop/wind.wav", CAR_SAMPLE_WIND_NOISE},
        {"surfaces/kerb_e.wav", CAR_SAMPLE_TYPE_NOISE_KERB_EXTERNAL},
        {"surfaces/squeal.wav", CAR_SAMPLE_TYRE_SQUEAL},
        {"surfaces/squall.wav", CAR_SAMPLE_TYRE_SQUALL},
        {"miscloop/crowd.wav", -1 - ENVIRONMENT_SAMPLE_CROWD},
    };
    int32_t index = 0;
    for (const t_voice& voice : voices) {
        int32_t rate = 0;
        ASSERT_TRUE(load_built_sound(index, voice.path, rate)) << voice.path;
        const float volume = voice.sample >= 0
                                 ? get_car_sample_volume(CAMERA_SUB_TYPE_CHASE, voice.sample)
                                 : get_environment_sample_volume(CAMERA_SUB_TYPE_CHASE, -1 - voice.sample);
        t_sound_channel* channel =
            play_sound_sample(get_sound_sample(index), 0.0f, rate, volume, 1, 1, nullptr, 0);
        ASSERT_NE(channel, nullptr) << voice.path;
        ASSERT_EQ(start_sound_channel(channel, 0), 1) << voice.path;
        ++index;
    }
    const t_rendered out = render_seconds(2.0f);
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    }
    EXPECT_GT(rms(out.left), 0.02);
    EXPECT_LT(peak, 1.0f);
    // Paused, the whole mix falls silent; resumed, it sounds again.
    pause_all_sounds();
    render_seconds(0.05f);
    const t_rendered paused = render_seconds(0.5f);
    EXPECT_LT(rms(paused.left) + rms(paused.right), 1e-4);
    resume_paused_sounds();
    render_seconds(0.05f);
    EXPECT_GT(rms(render_seconds(0.3f).left), 0.02);
}
