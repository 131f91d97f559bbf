#include "ui_device_fixture.h"

#include <filesystem>

#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/timers.h"
#include "ui/ui_attributes.h"
#include "ui/ui_loop.h"
#include "ui/ui_object.h"

namespace fs = std::filesystem;

void t_ui_device_test::open_ui_device(const char* folder_name)
{
    t_device_test::SetUp();
    set_device_hooks({reset_2d_drawing_state, init_screens, release_render_target_screens,
                      recreate_render_target_screens, nullptr});
    folder = make_test_folder(folder_name);
    if (!open_device(WIDTH, HEIGHT)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    init_texture_system();
    set_clip_rectangle(0.0f, 0.0f, WIDTH, HEIGHT);
    saved_frame_time = frame_timer.frame_time;
    frame_timer.frame_time = 0.0f;
    ui_device_open = true;
}

void t_ui_device_test::close_ui_device()
{
    if (ui_device_open) {
        frame_timer.frame_time = saved_frame_time;
        set_texture_graphic_groups(0);
        set_current_screen(nullptr);
        free_all_screens();
        ui_device_open = false;
    }
    t_device_test::TearDown();
    set_device_hooks({});
    remove_test_folder(folder);
}

void t_ui_device_test::copy_built_fonts()
{
    fs::create_directories("fonts");
    for (const char* name : {"fonts/fontbase.dat", "fonts/fontdata.dat"}) {
        fs::copy_file(fs::path(KVR_DIST_DIR) / name, name, fs::copy_options::overwrite_existing);
    }
}

void t_ui_device_test::draw(const char* picture, uint32_t clear)
{
    host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, clear, 1.0f);
    draw_ui_frame();
    read_frame(picture);
}

t_ui_object* t_ui_device_test::screen(int32_t red, int32_t green, int32_t blue)
{
    return create_ui_object(UI_TYPE_SCREEN, {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                             ui_rgba(UI_ATTR_FILL_COLOUR, red, green, blue, 255)});
}
