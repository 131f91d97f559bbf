#include "ui/ui_loop.h"

#include "graphics/device/device.h"
#include "graphics/device/vertex_batches.h"
#include "host/host_gpu.h"
#include "platform/input/input_events.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/streamed.h"
#include "platform/timers.h"

namespace {

constexpr uint32_t FRAME_SLEEP = 10;            // milliseconds
constexpr uint32_t CLEAR_COLOUR = 0xFF102040U;  // ARGB: a dark blue, told apart from an unpainted window

struct t_ui_loop_state {
    int32_t object_capacity;
    t_ui_quit_function quit;
    int32_t exit_requested;
};

t_ui_loop_state ui_loop_state = {0, nullptr, 0};

}  // namespace

void init_ui_system(int32_t object_capacity, t_ui_quit_function quit)
{
    ui_loop_state.object_capacity = object_capacity;
    ui_loop_state.quit = quit;
}

t_ui_quit_function get_ui_quit_function()
{
    return ui_loop_state.quit;
}

void run_ui_loop()
{
    ui_loop_state.exit_requested = 0;
    while (ui_loop_state.exit_requested == 0) {
        process_input_events();
        update_frame_timer();
        if (begin_device_scene() != 0) {
            host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, CLEAR_COLOUR, 1.0f);
            end_device_scene();
        }
        present_frame();
        service_streamed_wavs();
        update_sound_manager();
        update_music();
        sleep_milliseconds(FRAME_SLEEP);
    }
}

void request_ui_loop_exit()
{
    ui_loop_state.exit_requested = 1;
}

void step_ui_frame() {}
