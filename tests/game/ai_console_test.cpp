#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "game/g_ai_console.h"
#include "platform/console.h"

namespace {

// A name read from a buffer that is later filled with another name must give the other variable,
// however the reads are sped up.
TEST(ai_console, reused_name_buffer_gives_each_variable)
{
    std::array<char, 64> name{};
    std::strcpy(name.data(), "ai_console_refuel_litres_per_second");
    EXPECT_FLOAT_EQ(get_ai_console_float(name.data()), 8.0f);
    EXPECT_FLOAT_EQ(get_ai_console_float(name.data()), 8.0f);
    std::strcpy(name.data(), "ai_console_reshod_basic_time");
    EXPECT_FLOAT_EQ(get_ai_console_float(name.data()), 7.0f);
    EXPECT_FLOAT_EQ(get_ai_console_float("ai_console_gts_camber_modifier"), 1.55f);
}

// A place found once follows the console's later changes, as the name does.
TEST(ai_console, place_follows_console_changes)
{
    init_console();
    register_ai_skill_console_variables();
    const int32_t place = find_ai_console_float("ai_console_max_time_to_fix_engine");
    EXPECT_FLOAT_EQ(get_ai_console_float_at(place),
                    get_ai_console_float("ai_console_max_time_to_fix_engine"));
    set_console_line("set ai_console_max_time_to_fix_engine 33");
    run_console_line();
    EXPECT_FLOAT_EQ(get_ai_console_float_at(place), 33.0f);
    EXPECT_FLOAT_EQ(get_ai_console_float("ai_console_max_time_to_fix_engine"), 33.0f);
    set_console_line("set ai_console_max_time_to_fix_engine 20");
    run_console_line();
}

}  // namespace
