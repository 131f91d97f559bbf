#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/async_load.h"
#include "platform/files/files.h"
#include "support/test_folder.h"

namespace {

bool movie_playing()
{
    return true;
}

class async_load : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("async-load");
        write_test_file("Graphics/one.psd", "first picture");
        write_test_file("Graphics/two.psd", "second");
    }
    void TearDown() override
    {
        EXPECT_EQ(async_loads_finished(), 1);
        remove_test_folder(folder);
    }
    t_test_folder folder;
};

using async_load_death = async_load;

std::string text_of(const t_async_load* load, const std::array<uint8_t, 64>& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<std::size_t>(load->bytes_read));
}

}  // namespace

TEST_F(async_load, loads_start_one_pass_and_are_read_the_next)
{
    std::array<uint8_t, 64> first_buffer{};
    std::array<uint8_t, 64> second_buffer{};
    t_async_load* first = start_async_file_load("graphics\\one.psd", first_buffer);
    t_async_load* second = start_async_file_load("graphics\\two.psd", second_buffer);
    EXPECT_EQ(async_loads_pending(), 1);
    EXPECT_EQ(first->started, 1);  // queued into an empty queue
    EXPECT_EQ(second->started, 0);
    EXPECT_EQ(release_async_load(first), 0);  // not read yet: nothing changes
    EXPECT_EQ(first->in_use, 1);

    service_async_loads(1);
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(first->failed, 0);
    EXPECT_EQ(text_of(first, first_buffer), "first picture");
    EXPECT_EQ(async_loads_finished(), 0);

    service_async_loads(0);  // may not start: the head stays unstarted
    EXPECT_EQ(second->started, 0);
    service_async_loads(1);
    EXPECT_EQ(second->started, 1);
    EXPECT_EQ(second->done, 0);
    service_async_loads(1);
    EXPECT_EQ(text_of(second, second_buffer), "second");
    EXPECT_EQ(async_loads_finished(), 1);
    EXPECT_EQ(async_loads_pending(), 0);

    EXPECT_EQ(release_async_load(first), 1);
    EXPECT_EQ(release_async_load(second), 1);
    EXPECT_EQ(first->in_use, 0);
}

TEST_F(async_load, cancelled_loads_are_dropped_unread)
{
    std::array<uint8_t, 64> buffer{};
    t_async_load* head = start_async_file_load("graphics\\one.psd", buffer);
    // Opening a missing file would be fatal: the cancelled load is never opened.
    t_async_load* queued = start_async_file_load("graphics\\missing.psd", buffer);
    cancel_async_load(queued);
    EXPECT_EQ(queued->in_use, 1);
    service_async_loads(1);  // reads the head
    EXPECT_EQ(release_async_load(head), 1);
    service_async_loads(1);  // the cancelled load leaves the queue and frees its slot
    EXPECT_EQ(queued->in_use, 0);
    EXPECT_EQ(async_loads_finished(), 1);

    std::array<uint8_t, 64> untouched{};
    t_async_load* started = start_async_file_load("graphics\\two.psd", untouched);
    cancel_async_load(started);  // started, not done
    service_async_loads(1);
    EXPECT_EQ(started->in_use, 0);
    EXPECT_EQ(untouched[0], 0);
}

TEST_F(async_load, a_file_larger_than_its_destination_fails_without_overrun)
{
    std::array<uint8_t, 64> storage{};
    t_async_load* load = start_async_file_load("graphics\\one.psd", std::span<uint8_t>(storage).first(5));
    service_async_loads(1);
    EXPECT_EQ(load->done, 1);
    EXPECT_EQ(load->failed, 1);
    EXPECT_EQ(load->bytes_read, 0);
    EXPECT_EQ(storage[0], 0);
    EXPECT_EQ(release_async_load(load), 1);
}

TEST_F(async_load_death, limits_and_movies)
{
    std::array<uint8_t, 64> buffer{};
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i <= ASYNC_LOAD_CAPACITY; ++i) {
                start_async_file_load("graphics\\one.psd", buffer);
            }
        },
        "Unable to have more than 32 asynchronous files loading at once");
    EXPECT_DEATH(start_async_file_load(std::string(300, 'a').c_str(), buffer), "ASYNCF: File name too long");
    EXPECT_DEATH(
        {
            set_movie_stream_query(movie_playing);
            start_async_file_load("graphics\\one.psd", buffer);
        },
        "ASYNCF: Open Error \\(graphics.one.psd\\) - Movie Streaming Currently In Progress");
}
