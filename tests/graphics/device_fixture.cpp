#include "device_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "host/host_window.h"
#include "platform/memory.h"

void t_device_test::SetUp()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

void t_device_test::TearDown()
{
    if (graphics_state.device != 0) {
        shutdown_render_device();
    }
    shutdown_direct3d();
    if (video_started) {
        host_destroy_main_window();
        host_stop_video();
    }
}

bool t_device_test::open_device(int32_t width, int32_t height)
{
    std::string reason;
    if (host_start_video(reason) != HOST_VIDEO_READY) {
        return false;
    }
    video_started = true;
    if (!host_create_main_window("KVR device test", width, height)) {
        return false;
    }
    if (init_graphics() == 0) {
        return false;
    }
    set_display_resolution(width, height, 32, WINDOW_STATUS_WINDOW);
    init_device_state();
    return true;
}

void t_device_test::read_frame(const char* save_as)
{
    ASSERT_TRUE(host_gpu_read_frame(frame, frame_width, frame_height));
    const char* folder = std::getenv("KVR_TEST_PICTURES");
    if (save_as == nullptr || folder == nullptr) {
        return;
    }
    const std::string raw = std::string(folder) + "/" + save_as + ".rgba";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    const std::string command = "convert -size " + std::to_string(frame_width) + "x" +
                                std::to_string(frame_height) + " -depth 8 rgba:" + raw + " " + folder + "/" +
                                save_as + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

t_rgba t_device_test::pixel(int32_t x, int32_t y) const
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_width) + x) * 4;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

void draw_screen_polygon(const t_corner* corners, int32_t count, uint32_t colour, float depth)
{
    t_polygon_node nodes[16] = {};
    for (int32_t i = 0; i < count; ++i) {
        nodes[i].x = corners[i].x;
        nodes[i].y = corners[i].y;
        nodes[i].u = corners[i].u;
        nodes[i].v = corners[i].v;
        nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    }
    int32_t written = 0;
    t_screen_vertex* vertices = get_triangle_vertices(nodes, written);
    ASSERT_NE(vertices, nullptr);
    ASSERT_EQ(written, count);
    for (int32_t i = 0; i < count; ++i) {
        vertices[i] = {nodes[i].x, nodes[i].y, depth, 1.0f, colour, 0xFF000000U, nodes[i].u, nodes[i].v};
    }
    commit_triangle_fan(count);
}

void draw_screen_rectangle(float x0, float y0, float x1, float y1, uint32_t colour, float depth)
{
    const t_corner corners[4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    draw_screen_polygon(corners, 4, colour, depth);
}

void set_plain_state()
{
    set_render_state_flushing(HOST_GPU_BLEND, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_FOG, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_TEST, 0);
    set_render_state_flushing(HOST_GPU_DEPTH_WRITE, 0);
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    set_texture_stage_state_flushing(0, HOST_STAGE_COLOUR_OPERATION, HOST_STAGE_DISABLE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_DISABLE);
}

::testing::AssertionResult pixel_near(const t_rgba& actual, int32_t red, int32_t green, int32_t blue,
                                      int32_t tolerance)
{
    if (std::abs(actual.red - red) <= tolerance && std::abs(actual.green - green) <= tolerance &&
        std::abs(actual.blue - blue) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue)
           << ") expected (" << red << ", " << green << ", " << blue << ")";
}

void load_3d_shaders()
{
    static bool joined = false;
    if (!joined) {
        set_3d_object_database_device_callbacks();
        init_vertex_shaders();
        joined = true;
    }
    load_vertex_shaders();
}

void start_3d_scene(int32_t effect_target_side)
{
    // The effect targets are screens of their texture kinds, as the render system sets them.
    choose_texture_formats();
    load_3d_shaders();
    // The shaded class exists only with the first effect option, chosen before the buffers.
    set_3d_effect_options(1, 1);
    create_effect_targets_ab(1, effect_target_side, effect_target_side);
    set_current_effect_target_a(get_effect_target_a(0));
    set_current_effect_target_b(get_effect_target_b(0));
}

void end_3d_scene(t_3d_view*& view)
{
    set_environment_texture(nullptr);
    set_track_specular_material(nullptr);
    set_current_effect_target_a(nullptr);
    set_current_effect_target_b(nullptr);
    release_effect_targets();
    if (view != nullptr) {
        set_current_3d_view(nullptr);
        free_memory(view);
        view = nullptr;
    }
    release_vertex_shaders();
    host_gpu_clear_capability_limits();
}
