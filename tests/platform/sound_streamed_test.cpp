#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/host_async_read.h"
#include "platform/sound/streamed.h"
#include "sound_fixture.h"

namespace {

constexpr int32_t MAX_FRAMES = 200;

void sleep_for_reads()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs sound updates, 10 ms apart, until the channel starts; false when it never does.
bool wait_until_started(t_sound_channel* channel)
{
    for (int32_t frame = 0; frame < MAX_FRAMES; ++frame) {
        update_sound_manager();
        if (channel->in_use == 0) {
            return false;
        }
        if (channel->started != 0) {
            return true;
        }
        render_seconds(0.01f);
        sleep_for_reads();
    }
    return false;
}

}  // namespace

TEST_F(sound_fixture, a_streamed_sample_plays_its_file_and_gives_its_buffer_back)
{
    ASSERT_EQ(is_streaming_available(), 1);
    write_test_file("sounds/speech/hello.wav",
                    make_wav_bytes(make_tone(0.2f, 882.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE,
                                   "LIST" + std::string("\4\0\0\0", 4) + "abcd"));
    t_sound_sample* sample = get_sound_sample(3);
    register_streamed_sample(sample, TEST_SAMPLE_RATE, "Sounds\\Speech\\HELLO.wav");
    ASSERT_EQ(sample->streamed, 1);
    EXPECT_EQ(sample->data_size, static_cast<int32_t>(0.2f * TEST_SAMPLE_RATE) * 2);
    for (int32_t round = 0; round < 2; ++round) {
        t_sound_channel* channel = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
        ASSERT_NE(channel, nullptr);
        ASSERT_EQ(start_sound_channel(channel, 0), 1);
        // While the first holds the sample's buffer, a second play cannot start.
        t_sound_channel* second = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
        EXPECT_EQ(start_sound_channel(second, 0), 0);
        EXPECT_EQ(second->in_use, 0);
        ASSERT_TRUE(wait_until_started(channel));
        const t_rendered out = render_seconds(0.1f);
        EXPECT_GT(rms(out.left), 0.05);
        EXPECT_NEAR(measured_frequency(out.left), 882.0, 30.0);
        render_seconds(0.2f);
        update_sound_manager();
        EXPECT_EQ(channel->in_use, 0) << round;
        EXPECT_EQ(sample->buffer, nullptr) << round;
    }
}

TEST_F(sound_fixture, two_reads_finishing_together_start_in_consecutive_frames_with_their_own_data)
{
    write_test_file("sounds/a.wav",
                    make_wav_bytes(make_tone(0.1f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    write_test_file("sounds/b.wav",
                    make_wav_bytes(make_tone(0.3f, 1323.0f, 0.25f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    register_streamed_sample(get_sound_sample(4), TEST_SAMPLE_RATE, "sounds\\a.wav");
    register_streamed_sample(get_sound_sample(5), TEST_SAMPLE_RATE, "sounds\\b.wav");
    t_sound_channel* a = play_sound_sample(get_sound_sample(4), 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
    t_sound_channel* b = play_sound_sample(get_sound_sample(5), 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
    ASSERT_EQ(start_sound_channel(a, 0), 1);
    ASSERT_EQ(start_sound_channel(b, 0), 1);
    for (int32_t wait = 0; wait < MAX_FRAMES && host_reads_pending() > 0; ++wait) {
        sleep_for_reads();
    }
    update_sound_manager();
    EXPECT_EQ(a->started + b->started, 1);
    update_sound_manager();
    EXPECT_EQ(a->started + b->started, 2);
    // Each channel holds its own file's data.
    const std::vector<int16_t> tone_a = make_tone(0.1f, 441.0f, 0.5f, TEST_SAMPLE_RATE);
    const std::vector<int16_t> tone_b = make_tone(0.3f, 1323.0f, 0.25f, TEST_SAMPLE_RATE);
    ASSERT_EQ(lock_sound_buffer(a->buffer).size(), tone_a.size() * 2);
    ASSERT_EQ(lock_sound_buffer(b->buffer).size(), tone_b.size() * 2);
    EXPECT_EQ(std::memcmp(lock_sound_buffer(a->buffer).data(), tone_a.data(), tone_a.size() * 2), 0);
    EXPECT_EQ(std::memcmp(lock_sound_buffer(b->buffer).data(), tone_b.data(), tone_b.size() * 2), 0);
    stop_all_streamed_wavs();
    EXPECT_EQ(a->in_use + b->in_use, 0);
    EXPECT_EQ(get_sound_sample(4)->buffer, nullptr);
}

TEST_F(sound_fixture, a_failed_read_releases_its_channel)
{
    write_test_file("sounds/cut.wav",
                    make_wav_bytes(make_tone(0.2f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    t_sound_sample* sample = get_sound_sample(6);
    register_streamed_sample(sample, TEST_SAMPLE_RATE, "sounds\\cut.wav");
    ASSERT_EQ(sample->streamed, 1);
    // The file shrinks after it was registered: the read comes up short.
    std::filesystem::resize_file("sounds/cut.wav", 100);
    t_sound_channel* channel = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
    ASSERT_EQ(start_sound_channel(channel, 0), 1);
    EXPECT_FALSE(wait_until_started(channel));
    EXPECT_EQ(channel->in_use, 0);
    EXPECT_EQ(sample->buffer, nullptr);
    // The sample can be tried again (and fails the same way, without holding a channel).
    std::filesystem::remove("sounds/cut.wav");
    t_sound_channel* again = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
    EXPECT_EQ(start_sound_channel(again, 0), 0);
    EXPECT_EQ(again->in_use, 0);
}

TEST_F(sound_fixture, a_read_finishing_while_everything_is_paused_waits_for_the_resume)
{
    write_test_file("sounds/late.wav",
                    make_wav_bytes(make_tone(0.2f, 882.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    t_sound_sample* sample = get_sound_sample(8);
    register_streamed_sample(sample, TEST_SAMPLE_RATE, "sounds\\late.wav");
    t_sound_channel* channel = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
    ASSERT_EQ(start_sound_channel(channel, 0), 1);
    pause_all_sounds();
    for (int32_t wait = 0; wait < MAX_FRAMES && host_reads_pending() > 0; ++wait) {
        sleep_for_reads();
    }
    for (int32_t frame = 0; frame < 3; ++frame) {
        update_sound_manager();
    }
    EXPECT_EQ(channel->started, 0);
    EXPECT_LT(rms(render_seconds(0.05f).left), 0.001);
    resume_paused_sounds();
    ASSERT_TRUE(wait_until_started(channel));
    EXPECT_GT(rms(render_seconds(0.05f).left), 0.05);
}

TEST_F(sound_fixture, releasing_a_channel_while_it_reads_is_safe)
{
    write_test_file("sounds/long.wav",
                    make_wav_bytes(make_tone(2.0f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE));
    t_sound_sample* sample = get_sound_sample(7);
    register_streamed_sample(sample, TEST_SAMPLE_RATE, "sounds\\long.wav");
    for (int32_t i = 0; i < 20; ++i) {
        t_sound_channel* channel = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
        ASSERT_EQ(start_sound_channel(channel, 0), 1);
        release_sound_channel_buffer(channel);
        EXPECT_EQ(sample->buffer, nullptr);
        update_sound_manager();
    }
    EXPECT_EQ(first_sound_channel_in_use(), nullptr);
}

TEST(sound_wav, garbled_files_are_refused_with_their_reason)
{
    t_test_folder folder = make_test_folder("sound-wav");
    const std::string good =
        make_wav_bytes(make_tone(0.01f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE);
    std::string no_data = good.substr(0, 36);
    std::string huge_chunk = good;
    huge_chunk.replace(40, 4, std::string("\xff\xff\xff\x7f", 4));
    std::string short_format = good;
    short_format[16] = 8;
    std::string compressed = good;
    compressed[20] = 2;
    struct t_case {
        const char* what;
        std::string bytes;
        t_wav_error expected;
    };
    const t_case cases[] = {
        {"good", good, WAV_OK},
        {"chunk before fmt",
         make_wav_bytes(make_tone(0.01f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE,
                        "junk" + std::string("\3\0\0\0", 4) + std::string("abc\0", 4)),
         WAV_OK},
        {"stereo", make_wav_bytes(make_tone(0.01f, 441.0f, 0.5f, TEST_SAMPLE_RATE, 2), 2, TEST_SAMPLE_RATE),
         WAV_OK},
        {"empty", "", WAV_NOT_RIFF},
        {"not riff", "RIFX" + good.substr(4), WAV_NOT_RIFF},
        {"no data chunk", no_data, WAV_NO_DATA},
        {"cut in the data", good.substr(0, good.size() - 10), WAV_TRUNCATED},
        {"data size beyond the file", huge_chunk, WAV_TRUNCATED},
        {"format record too short", short_format, WAV_NO_FORMAT},
        {"not pcm", compressed, WAV_UNSUPPORTED},
    };
    for (const t_case& c : cases) {
        write_test_file("case.wav", c.bytes);
        std::FILE* file = std::fopen("case.wav", "rb");
        ASSERT_NE(file, nullptr);
        t_wav_layout layout;
        EXPECT_EQ(read_wav_layout(file, static_cast<int32_t>(c.bytes.size()), layout), c.expected) << c.what;
        std::fclose(file);
    }
    remove_test_folder(folder);
}

TEST_F(sound_fixture, mangled_wav_files_never_register_past_their_end)
{
    const std::string good =
        make_wav_bytes(make_tone(0.01f, 441.0f, 0.5f, TEST_SAMPLE_RATE), 1, TEST_SAMPLE_RATE);
    uint32_t state = 1;
    auto random = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    int32_t registered = 0;
    for (int32_t round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Garble a few bytes of the headers, then maybe cut the file.
        for (int32_t i = 0; i < 3; ++i) {
            bytes[random() % 48] = static_cast<char>(random() & 0xFF);
        }
        if (random() % 3 == 0) {
            bytes.resize(random() % bytes.size());
        }
        write_test_file("sounds/fuzz.wav", bytes);
        t_sound_sample* sample = get_sound_sample(8);
        *sample = t_sound_sample{};
        register_streamed_sample(sample, TEST_SAMPLE_RATE, "sounds\\fuzz.wav");
        if (sample->streamed == 0) {
            continue;
        }
        ++registered;
        ASSERT_GT(sample->data_size, 0);
        ASSERT_LE(static_cast<std::size_t>(sample->data_offset) + static_cast<std::size_t>(sample->data_size),
                  bytes.size());
        t_sound_channel* channel = play_sound_sample(sample, 0.0f, 0, 1.0f, 0, 0, nullptr, 0);
        ASSERT_EQ(start_sound_channel(channel, 0), 1);
        wait_until_started(channel);
        release_sound_channel_buffer(channel);
    }
    EXPECT_GT(registered, 0);
    EXPECT_EQ(first_sound_channel_in_use(), nullptr);
}
