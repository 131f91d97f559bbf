// The toolkit started on a small pool, with a 640 x 480 display size for relative placement.
#pragma once

#include <gtest/gtest.h>

#include "graphics/device/device.h"
#include "ui/ui_object.h"

class t_ui_test : public ::testing::Test {
protected:
    static constexpr int32_t POOL_SIZE = 64;
    void SetUp() override
    {
        saved_width = display_width;
        saved_height = display_height;
        display_width = 640;
        display_height = 480;
        ui_sys_init(POOL_SIZE);
        reset_ui_live_object_count();
    }
    void TearDown() override
    {
        ui_sys_shutdown();
        display_width = saved_width;
        display_height = saved_height;
    }
    int32_t saved_width = 0;
    int32_t saved_height = 0;
};
