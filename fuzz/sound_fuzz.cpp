// The sounds: the input is a wav file, loaded as a sound effect (whole, into a sample) and
// registered as a streamed sample, on a loopback output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz_support.h"
#include "host/host_audio.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/streamed.h"
#include "screens/fe_sound_table.h"

namespace {

constexpr const char* SOUND_FILE = "sounds\\fuzz.wav";
constexpr int32_t RENDER_RATE = 44100;  // samples per second
constexpr int32_t SAMPLE_RATE = 22050;
constexpr int32_t EFFECT_SAMPLE = 0;
constexpr int32_t STREAMED_SAMPLE = 1;

void release_samples()
{
    release_sample(get_sound_sample(EFFECT_SAMPLE));
    t_sound_sample* streamed = get_sound_sample(STREAMED_SAMPLE);
    *streamed = {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start_fuzz_folder("sound");
    copy_built_data("sounds/ui/uiaccept.wav");
    if (!host_open_audio_loopback(RENDER_RATE, SOUND_DEVICE_SOURCE_COUNT) || init_sound_manager() != 1) {
        std::fprintf(stderr, "fuzz: no sound output\n");
        std::abort();
    }
    allocate_sound_samples(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    write_fuzz_file(SOUND_FILE, std::span(data, size));
    run_fuzz_reader(
        [] {
            load_wav_sound_effect(EFFECT_SAMPLE, SOUND_FILE, SAMPLE_RATE);
            register_streamed_sample(get_sound_sample(STREAMED_SAMPLE), SAMPLE_RATE, SOUND_FILE);
        },
        release_samples);
    release_samples();
    return 0;
}
