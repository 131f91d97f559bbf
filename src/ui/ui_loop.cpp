#include "ui/ui_loop.h"

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/movies/play_mov.h"
#include "graphics/pictures/texture_graphics.h"
#include "graphics/pictures/texture_levels.h"
#include "platform/files/async_load.h"
#include "platform/input/input_events.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/streamed.h"
#include "platform/timers.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr int32_t SCREEN_SPACE_SCENE = 1;
// The menus draw at about 60 frames a second and sleep away the rest of each frame, so that an
// idle front end does not keep a core busy.
constexpr uint32_t UI_FRAME_MILLISECONDS = 16;

struct t_ui_loop_state {
    int32_t ui_loop_end;
    t_ui_loop_callback ui_loop_callback;
    t_ui_object* current_ui_object;
    uint32_t frame;  // drawn UI frames; new objects hold 0, so the count starts at 1
    t_frame_pacer pacer;
};

t_ui_loop_state ui_loop = {0, nullptr, nullptr, 1, {}};

bool is_live(const t_ui_object* object)
{
    return is_ui_object_live(object);
}

t_ui_rect current_rect(const t_ui_object* object)
{
    const t_ui_common& c = ui_common(object);
    return {c.x, c.y, c.x + c.width, c.y + c.height};
}

// Channels, the every-frame sound and the current rectangle.
void step_ui_object(t_ui_object* object)
{
    animate_ui_channels(object);
    if (is_live(object)) {
        play_ui_object_sound(object, UI_SOUND_EVERY_FRAME);
        update_ui_object_values(object);
    }
}

}  // namespace

void run_ui_loop()
{
    init_timers();
    ui_loop.pacer.frame_start = frame_timer.last_milliseconds;
    while (ui_loop.ui_loop_end == 0) {
        service_async_loads(1);
        poll_texture_graphic_loads();
        process_input_events();
        if (ui_loop.ui_loop_callback != nullptr) {
            ui_loop.ui_loop_callback();
        }
        draw_ui_frame();
        update_sound_manager();
        service_streamed_wavs();
        update_music();
        update_movie_stream();
        present_frame();
        pace_frame(ui_loop.pacer, UI_FRAME_MILLISECONDS);
    }
    draw_ui_frame();
    present_frame();
}

void end_ui_loop(int32_t flag)
{
    ui_loop.ui_loop_end = flag;
}

int32_t get_ui_loop_end()
{
    return ui_loop.ui_loop_end;
}

void set_ui_loop_callback(t_ui_loop_callback callback)
{
    ui_loop.ui_loop_callback = callback;
}

void set_current_ui_object(t_ui_object* object)
{
    ui_loop.current_ui_object = object;
}

t_ui_object* get_current_ui_object()
{
    return ui_loop.current_ui_object;
}

void forget_current_ui_object(const t_ui_object* object)
{
    if (ui_loop.current_ui_object == object) {
        ui_loop.current_ui_object = nullptr;
    }
}

uint32_t get_ui_frame_number()
{
    return ui_loop.frame;
}

void draw_ui_frame()
{
    clear_z_buffer();
    const t_ui_rect saved = get_ui_clip_rect();
    set_current_3d_view(nullptr);
    if (begin_3d_scene(SCREEN_SPACE_SCENE) == 0) {
        set_ui_clip_rect(saved);
        return;
    }
    set_blend_mode(0, 0, 0, 0);
    ++ui_loop.frame;
    // Whatever the last drawing left, the screens start from the whole surface.
    set_ui_clip_rect({0.0f, 0.0f, static_cast<float>(get_screen_width(get_current_screen())),
                      static_cast<float>(get_screen_height(get_current_screen()))});
    const t_ui_rect whole = get_ui_clip_rect();
    t_ui_object* screen = get_first_ui_screen();
    while (screen != nullptr) {
        // A screen's action may pop it: its successor is taken first.
        t_ui_object* next_screen = screen->stack_next;
        if (ui_common(screen).visible != 0 && screen->drawn_frame != ui_loop.frame) {
            screen->drawn_frame = ui_loop.frame;
            set_ui_clip_rect(whole);
            step_ui_object(screen);
            if (!is_live(screen)) {
                screen = is_live(next_screen) ? next_screen : nullptr;
                continue;
            }
            set_ui_relayout(screen);
            ui_ops(screen).draw(screen);
            if (is_live(screen)) {
                if (t_ui_object* child = ui_common(screen).first_child) {
                    set_ui_clip_rect(current_rect(screen));
                    draw_ui_tree(child);
                }
            }
            if (is_live(screen)) {
                if (t_ui_object* sibling = ui_common(screen).next_sibling) {
                    set_ui_clip_rect(whole);
                    draw_ui_tree(sibling);
                }
            }
        }
        screen = is_live(screen) ? screen->stack_next : next_screen;
        if (screen != nullptr && !is_live(screen)) {
            break;
        }
    }
    end_3d_scene();
    set_ui_clip_rect(saved);
}

void step_ui_frame()
{
    draw_ui_frame();
    if (ui_loop.ui_loop_callback != nullptr) {
        ui_loop.ui_loop_callback();
    }
}

void draw_ui_tree(t_ui_object* object)
{
    if (!is_live(object)) {
        return;
    }
    const t_ui_object* parent = ui_common(object).parent;
    while (object != nullptr) {
        t_ui_object* following = ui_common(object).next_sibling;
        if (object->drawn_frame != ui_loop.frame) {
            object->drawn_frame = ui_loop.frame;
            ui_ops(object).draw_tree(object);
        }
        t_ui_object* next = nullptr;
        if (is_live(object) && ui_common(object).parent == parent) {
            next = ui_common(object).next_sibling;
        } else if (is_live(following) && ui_common(following).parent == parent) {
            next = following;
        }
        object = next;
    }
}

void draw_ui_subtree(t_ui_object* object)
{
    const t_ui_rect saved = get_ui_clip_rect();
    step_ui_object(object);
    if (!is_live(object)) {
        set_ui_clip_rect(saved);
        return;
    }
    if (const t_ui_object* parent = ui_common(object).parent) {
        t_ui_rect clip = current_rect(parent);
        clip_ui_rect(clip);
        set_ui_clip_rect(clip);
        clip = current_rect(object);
        clip_ui_rect(clip);
        set_ui_clip_rect(clip);
    }
    if (ui_common(object).visible != 0) {
        ui_ops(object).draw(object);
        if (is_live(object)) {
            if (t_ui_object* child = ui_common(object).first_child) {
                draw_ui_tree(child);
            }
        }
    }
    set_ui_clip_rect(saved);
}
