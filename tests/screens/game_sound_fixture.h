// The game's sound layer started as the game starts it, in a test folder of its own files, on a
// loopback output whose mix the tests render and measure.
#pragma once

#include <string>
#include <vector>

#include "platform/sound_fixture.h"
#include "screens/fe_sounds.h"

// A mono 16-bit wav of a tone at a rate.
inline std::string make_tone_wav(float seconds, float hz, int32_t rate, float amplitude = 0.5f)
{
    return make_wav_bytes(make_tone(seconds, hz, amplitude, rate), 1, rate);
}

class game_sound_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("game-sound");
        write_test_file("sounds/ui/uiaccept.wav", make_tone_wav(0.05f, 880.0f, TEST_SAMPLE_RATE));
        for (const auto& [path, bytes] : files()) {
            write_test_file(path, bytes);
        }
        set_sound_3d_mode(1);
        set_sound_streaming_disabled(0);
        ASSERT_TRUE(host_open_audio_loopback(TEST_RENDER_RATE, SOUND_DEVICE_SOURCE_COUNT));
        init_direct_music();
        init_game_sound();
        init_music();
        ASSERT_EQ(is_game_sound_available(), 1);
    }

    void TearDown() override
    {
        release_direct_music();
        release_music();
        release_sound_manager();
        release_direct_sound();
        remove_test_folder(folder);
    }

    // Files written into the game folder before the sound starts.
    virtual std::vector<std::pair<std::string, std::string>> files() const { return {}; }

    t_test_folder folder;
};
