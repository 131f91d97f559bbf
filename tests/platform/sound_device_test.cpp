#include <algorithm>
#include <cstdlib>
#include <string>

#include "sound_fixture.h"

namespace {

// Each case runs in a fresh process: the output reads its driver list once per process.
class sound_device_process : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, saved_style); }
    std::string saved_style;
};

enum t_device_exit : int {
    DEVICE_EXIT_OK = 0,
    DEVICE_EXIT_NOT_OPENED = 10,
    DEVICE_EXIT_WRONG_DEVICE,
    DEVICE_EXIT_PLAYED_WITHOUT_DEVICE,
};

[[noreturn]] void open_named_device(const char* drivers, const char* name, bool expect_open)
{
    ::setenv("ALSOFT_DRIVERS", drivers, 1);
    std::string wanted = name;
    if (wanted == "first listed") {
        const auto names = host_list_audio_devices();
        wanted = names.empty() ? std::string() : names.front();
    }
    set_sound_device_name(wanted.c_str());
    const int32_t opened = init_sound_manager();
    if (!expect_open) {
        allocate_sound_samples(1);
        create_sample_buffer(get_sound_sample(0), SAMPLE_TYPE_MONO_16, TEST_SAMPLE_RATE, 100);
        const bool played =
            play_sound_sample(get_sound_sample(0), 0.0f, 0, 1.0f, 0, 0, nullptr, 0) != nullptr;
        update_sound_manager();
        std::exit(opened != 0 ? DEVICE_EXIT_WRONG_DEVICE
                  : played    ? DEVICE_EXIT_PLAYED_WITHOUT_DEVICE
                              : DEVICE_EXIT_OK);
    }
    if (opened == 0) {
        std::exit(DEVICE_EXIT_NOT_OPENED);
    }
    // An unmatched name falls back to the default device; a matched one opens that device.
    const std::string chosen = host_audio_device_name();
    const auto names = host_list_audio_devices();
    const bool listed = std::find(names.begin(), names.end(), chosen) != names.end();
    const bool right = listed && (wanted == "No Such Device" || chosen == wanted);
    std::exit(right && host_audio_source_limit() >= SOUND_DEVICE_SOURCE_COUNT ? DEVICE_EXIT_OK
                                                                              : DEVICE_EXIT_WRONG_DEVICE);
}

}  // namespace

TEST_F(sound_device_process, opening_by_name_falls_back_and_no_device_leaves_sound_off)
{
    t_test_folder folder = make_test_folder("sound-device");
    write_test_file("sounds/ui/uiaccept.wav",
                    make_wav_bytes(make_tone(0.05f, 880.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    EXPECT_EXIT(open_named_device("null", "first listed", true), ::testing::ExitedWithCode(DEVICE_EXIT_OK),
                "");
    EXPECT_EXIT(open_named_device("null", "No Such Device", true), ::testing::ExitedWithCode(DEVICE_EXIT_OK),
                "");
    EXPECT_EXIT(open_named_device("no-such-driver", "", false), ::testing::ExitedWithCode(DEVICE_EXIT_OK),
                "");
    remove_test_folder(folder);
}

TEST_F(sound_device_process, a_missing_probe_file_is_fatal_unless_streaming_is_off)
{
    t_test_folder folder = make_test_folder("sound-probe");
    EXPECT_DEATH(
        {
            host_open_audio_loopback(TEST_RENDER_RATE, SOUND_DEVICE_SOURCE_COUNT);
            init_sound_manager();
        },
        "SOUNDMAN: uiaccept.wav not found");
    EXPECT_EXIT(
        {
            host_open_audio_loopback(TEST_RENDER_RATE, SOUND_DEVICE_SOURCE_COUNT);
            set_sound_streaming_disabled(1);
            std::exit(init_sound_manager() == 1 && is_streaming_available() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    remove_test_folder(folder);
}

TEST_F(sound_fixture, an_unknown_sample_type_is_fatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(create_sound_buffer(5, TEST_SAMPLE_RATE, 100), "Unknown sample type in create_sound_buffer");
    EXPECT_DEATH(create_sound_buffer(0, TEST_SAMPLE_RATE, 100), "Unknown sample type in create_sound_buffer");
    GTEST_FLAG_SET(death_test_style, "fast");
}
