#include "screens/fe_start.h"

#include "game/g_options.h"
#include "screens/fe_sounds.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

struct t_front_end_state {
    int32_t background_movie_kind;
};
t_front_end_state front_end{};

}  // namespace

void show_boot_picture(const char* /*file_name*/) {}

void run_intro() {}

void ui_init(int32_t /*full*/)
{
    create_ui_voices();
}

void push_ui_events_overlay() {}

void run_loading_fade() {}

void mark_loading_picture_in_use() {}

void release_loading_screen_pictures() {}

void clear_ui_screen_callback() {}

void press_highlighted_button(t_input_event& event)
{
    const int32_t popup_player = get_popup_box_player();
    const int32_t player = popup_player >= 0 ? popup_player : event.player;
    t_ui_object* button = get_highlight(player);
    if (button == nullptr || !is_ui_object_live(button)) {
        return;
    }
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    call_ui_action_function(button, UI_EVENT_NORMAL);
}

// The screens do not name their return screens yet: going back is refused where it is not
// allowed, and otherwise only sounds.
void go_back_screen(t_input_event& /*event*/)
{
    const bool allowed = is_back_allowed() != 0 && get_current_ui_object() != get_active_ui_screen();
    play_ui_sound(allowed ? UI_VOICE_BACK : UI_VOICE_DISABLED, get_sound_volume());
}

void set_background_movie_type(int32_t kind)
{
    front_end.background_movie_kind = kind;
}

int32_t get_background_movie_type()
{
    return front_end.background_movie_kind;
}
