#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "entity/entity_sound_3d.h"
#include "platform/sound_fixture.h"

namespace {

t_matrix listener_at(const t_vector3& position, float heading = 0.0f)
{
    t_matrix m;
    matrix_from_angles_and_position(m, heading, 0.0f, 0.0f, position.x, position.y, position.z);
    return m;
}

}  // namespace

TEST(sound_3d, stereo_volume_pan_and_doppler_cases)
{
    const t_matrix listener = listener_at({10.0f, 0.0f, 5.0f});
    const t_vector3 approaching = {0.0f, 0.0f, -34.0f};  // from straight ahead, 34 units a second
    const t_vector3 receding = {0.0f, 0.0f, 30.0f};
    struct t_case {
        const char* what;
        t_vector3 source;
        const t_vector3* velocity;
        float volume, pan;
        int32_t frequency;
    };
    const t_case cases[] = {
        {"at the listener: full and centred", {10.0f, 0.0f, 5.0f}, nullptr, 0.8f, 0.0f, 0},
        {"at the range: silent, frequency kept", {110.0f, 0.0f, 5.0f}, &approaching, 0.0f, 0.0f, 0},
        {"half the range to the side", {60.0f, 0.0f, 5.0f}, nullptr, 0.4f, 0.875f, 0},
        {"half the range to the other side", {-40.0f, 0.0f, 5.0f}, nullptr, 0.4f, -0.875f, 0},
        {"approaching at a tenth of sound speed", {10.0f, 0.0f, 55.0f}, &approaching, 0.4f, 0.0f, 24255},
        {"receding at 30 units a second", {10.0f, 0.0f, 55.0f}, &receding, 0.4f, 0.0f, 20104},
    };
    for (const t_case& c : cases) {
        const t_sound_3d_stereo out =
            compute_sound_3d_attenuation(listener, c.source, nullptr, c.velocity, 22050, 0.8f, 100.0f);
        EXPECT_NEAR(out.volume, c.volume, 1e-5f) << c.what;
        EXPECT_NEAR(out.pan, c.pan, 1e-5f) << c.what;
        EXPECT_EQ(out.frequency, c.frequency) << c.what;
    }
    // Receding faster than sound would stop the voice: it plays at the floor instead.
    const t_vector3 receding_fast = {0.0f, 0.0f, 400.0f};
    EXPECT_EQ(compute_sound_3d_attenuation(listener, {10.0f, 0.0f, 505.0f}, nullptr, &receding_fast, 22050,
                                           0.8f, 1000.0f)
                  .frequency,
              100);
}

TEST(sound_3d, no_range_and_nan_free_at_the_listener)
{
    const t_matrix listener = listener_at({0.0f, 0.0f, 0.0f});
    const t_vector3 still = {0.0f, 0.0f, 0.0f};
    const t_sound_3d_stereo none =
        compute_sound_3d_attenuation(listener, {1.0f, 0.0f, 0.0f}, nullptr, &still, 22050, 1.0f, 0.0f);
    EXPECT_EQ(none.volume, 0.0f);
    const t_sound_3d_stereo here =
        compute_sound_3d_attenuation(listener, {0.0f, 0.0f, 0.0f}, &still, &still, 22050, 1.0f, 50.0f);
    EXPECT_EQ(here.volume, 1.0f);
    EXPECT_EQ(here.pan, 0.0f);
    EXPECT_EQ(here.frequency, 22050);
    const t_sound_3d_placement placed =
        compute_sound_3d_placement(listener, {0.0f, 0.0f, 0.0f}, nullptr, nullptr, 1.0f, 0.0f);
    EXPECT_EQ(placed.volume, 0.0f);
    // A voice that could not be made (no sample, no device) is only computed for.
    EXPECT_EQ(
        set_sound_3d_attenuation(nullptr, listener, {0.0f, 0.0f, 10.0f}, nullptr, &still, 22050, 1.0f, 20.0f),
        0.5f);
    EXPECT_EQ(set_sound_3d_buffer_parameters(nullptr, listener, {0.0f, 0.0f, 10.0f}, nullptr, &still, 22050,
                                             1.0f, 20.0f),
              0.5f);
}

TEST(sound_3d, placement_is_in_the_listeners_frame)
{
    // Turned a quarter to the right (heading +pi/2), a source at world +z lies to the left.
    const t_matrix listener = listener_at({0.0f, 0.0f, 0.0f}, 1.5707963f);
    const t_vector3 source_velocity = {0.0f, 0.0f, 10.0f};
    const t_sound_3d_placement placed =
        compute_sound_3d_placement(listener, {0.0f, 0.0f, 20.0f}, nullptr, &source_velocity, 1.0f, 40.0f);
    const t_vector3 side = get_matrix_row(listener, MATRIX_ROW_SIDE);
    EXPECT_NEAR(placed.position.x, dot_product({0.0f, 0.0f, 20.0f}, side), 1e-4f);
    EXPECT_NEAR(std::fabs(placed.position.x), 20.0f, 1e-3f);
    EXPECT_NEAR(placed.position.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(placed.velocity.x), 10.0f, 1e-3f);
    EXPECT_NEAR(placed.volume, 0.5f, 1e-5f);
}

class sound_3d_loopback : public sound_fixture {};

// A source driving past from left to right in front of the listener: the louder side changes
// over, and the far end is quieter than the middle.
TEST_F(sound_3d_loopback, a_passing_source_crosses_over_and_fades)
{
    load_tone_sample(0, 1.0f, 0.5f);
    t_sound_channel* channel =
        play_sound_sample(get_sound_sample(0), 0.0f, TEST_SAMPLE_RATE, 1.0f, 1, 1, nullptr, 0);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(channel->buffer_3d, nullptr);
    ASSERT_EQ(start_sound_channel(channel, 0), 1);
    const t_matrix listener = listener_at({0.0f, 0.0f, 0.0f});
    const t_vector3 velocity = {30.0f, 0.0f, 0.0f};
    struct t_heard {
        double left, right;
    };
    std::vector<t_heard> heard;
    for (float x : {-60.0f, -20.0f, 0.0f, 20.0f, 60.0f}) {
        set_sound_3d_buffer_parameters(channel, listener, {x, 0.0f, 3.0f}, nullptr, &velocity,
                                       TEST_SAMPLE_RATE, 1.0f, 80.0f);
        commit_deferred_sound_settings();
        render_seconds(0.05f);  // the change settles
        const t_rendered out = render_seconds(0.2f);
        heard.push_back({rms(out.left), rms(out.right)});
    }
    EXPECT_GT(heard[1].left, heard[1].right * 1.5);
    EXPECT_GT(heard[3].right, heard[3].left * 1.5);
    const double middle = heard[2].left + heard[2].right;
    EXPECT_LT(heard[0].left + heard[0].right, middle * 0.7);
    EXPECT_LT(heard[4].left + heard[4].right, middle * 0.7);
    for (const t_heard& h : heard) {
        EXPECT_FALSE(std::isnan(h.left) || std::isnan(h.right));
    }
}

class sound_3d_stereo_loopback : public sound_2d_fixture {};

// A stereo channel is panned by the source's side and silenced outright beyond the range.
TEST_F(sound_3d_stereo_loopback, pans_by_side_and_is_silent_beyond_range)
{
    load_tone_sample(1, 1.0f, 0.5f);
    t_sound_channel* channel =
        play_sound_sample(get_sound_sample(1), 0.0f, TEST_SAMPLE_RATE, 1.0f, 1, 1, nullptr, 0);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(start_sound_channel(channel, 0), 1);
    const t_matrix listener = listener_at({0.0f, 0.0f, 0.0f});
    set_sound_3d_attenuation(channel, listener, {20.0f, 0.0f, 5.0f}, nullptr, nullptr, TEST_SAMPLE_RATE, 1.0f,
                             50.0f);
    render_seconds(0.05f);
    const t_rendered right = render_seconds(0.2f);
    EXPECT_GT(rms(right.right), 0.01);
    EXPECT_GT(rms(right.right), rms(right.left) * 2.0);
    set_sound_3d_attenuation(channel, listener, {-20.0f, 0.0f, 5.0f}, nullptr, nullptr, TEST_SAMPLE_RATE,
                             1.0f, 50.0f);
    render_seconds(0.05f);
    const t_rendered left = render_seconds(0.2f);
    EXPECT_GT(rms(left.left), rms(left.right) * 2.0);
    set_sound_3d_attenuation(channel, listener, {0.0f, 0.0f, 60.0f}, nullptr, nullptr, TEST_SAMPLE_RATE, 1.0f,
                             50.0f);
    render_seconds(0.05f);
    const t_rendered gone = render_seconds(0.2f);
    EXPECT_LT(rms(gone.left) + rms(gone.right), 0.001);
}
