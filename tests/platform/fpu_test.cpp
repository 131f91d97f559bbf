#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/host_crash.h"
#include "platform/fpu.h"
#include "support/test_folder.h"

TEST(fpu, stores_truncate_toward_zero_and_stay_in_range)
{
    set_fpu_defaults();
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {2.7f, 2},
        {-2.7f, -2},
        {0.5f, 0},
        {1e10f, std::numeric_limits<int32_t>::max()},
        {-1e10f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& test_case : cases) {
        int32_t stored = 12345;
        float_to_int_current_rounding(test_case.value, &stored);
        EXPECT_EQ(stored, test_case.expected) << test_case.value;
    }
    // Arithmetic rounds to nearest: 1/3 in float rounds up in its last bit.
    volatile float one = 1.0f;
    const float third = one / 3.0f;
    EXPECT_EQ(third, 0.333333343f);
}

TEST(fpu, two_full_force_bytes_give_one)
{
    force_feedback_bytes = {255, 255};
    EXPECT_FLOAT_EQ(get_force_feedback_from_bytes(), 1.0f);
    force_feedback_bytes = {255, 0};
    EXPECT_FLOAT_EQ(get_force_feedback_from_bytes(), 0.5f);
    clear_force_feedback_bytes();
    EXPECT_FLOAT_EQ(get_force_feedback_from_bytes(), 0.0f);
}

TEST(fpu_death, the_zero_divide_trap_reports_a_float_divide_by_zero)
{
    t_test_folder folder = make_test_folder("fpu-trap");
    const std::string report_path = folder.path + "/crash.log";
    volatile float zero = 0.0f;
#ifdef KVR_CHECKED
    EXPECT_EXIT(
        {
            host_install_crash_handler(report_path.c_str());
            t_zero_divide_trap trap;
            volatile float result = 1.0f / zero;
            (void)result;
        },
        testing::KilledBySignal(SIGFPE), "");
    std::ifstream file(report_path);
    std::stringstream report;
    report << file.rdbuf();
    EXPECT_NE(report.str().find("Reason: Float: Divide by zero\n"), std::string::npos) << report.str();
#else
    t_zero_divide_trap trap;
    EXPECT_TRUE(std::isinf(1.0f / zero));
#endif
    EXPECT_FALSE(fpu_zero_divide_trap_armed());
    remove_test_folder(folder);
}
