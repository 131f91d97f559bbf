// A real device on the test display's window, with helpers that draw and read pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/draw2d/polygon.h"
#include "host/host_gpu.h"

struct t_3d_view;

struct t_rgba {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

class t_device_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the device in a window of this size; false (the test is skipped) without a display.
    bool open_device(int32_t width, int32_t height);

    // Reads the frame back; `save_as` names a PNG under KVR_TEST_PICTURES when that is set.
    void read_frame(const char* save_as = nullptr);
    t_rgba pixel(int32_t x, int32_t y) const;

    int32_t frame_width = 0;
    int32_t frame_height = 0;
    std::vector<uint8_t> frame;
    bool video_started = false;
};

// A screen-space polygon through the batches, with one colour and uv per corner.
struct t_corner {
    float x;
    float y;
    float u;
    float v;
};
void draw_screen_polygon(const t_corner* corners, int32_t count, uint32_t colour, float depth = 0.5f);
void draw_screen_rectangle(float x0, float y0, float x1, float y1, uint32_t colour, float depth = 0.5f);

// Blending, alpha test, fog, depth and culling off; stage 0 off.
void set_plain_state();

// Pixel values within a small tolerance of the expected.
::testing::AssertionResult pixel_near(const t_rgba& actual, int32_t red, int32_t green, int32_t blue,
                                      int32_t tolerance = 3);

// The object databases' device callbacks and the shader set, joined once a process (the device's
// focus-change list lasts the whole process), then the shaders loaded for this device.
void load_3d_shaders();
// A 3D scene's state as the render system sets it: the texture formats, the shaders, the
// effect options and one pair of square effect targets made current.
void start_3d_scene(int32_t effect_target_side);
// Undoes start_3d_scene and frees the view; the caller frees its object database first.
void end_3d_scene(t_3d_view*& view);
