#include "screens/fe_start.h"

#include <span>

#include "game/translat.h"
#include "screens/fe_sounds.h"
#include "screens/i_hud.h"
#include "screens/i_main.h"
#include "ui/a_graphics.h"
#include "ui/ui_object.h"

void show_boot_picture(const char* /*file_name*/) {}

void run_intro() {}

void ui_init(int32_t /*full*/)
{
    create_ui_voices();
    // The UI's objects show language texts by their ids.
    set_ui_user_context(std::span<const char16_t* const>(get_language_texts(), TEXT_TYPE_COUNT));
    init_ui_colours();
    load_ui_graphics();
    build_hud();
    build_ingame_menu();
}

void push_ui_events_overlay() {}

void run_loading_fade() {}

void mark_loading_picture_in_use() {}

void release_loading_screen_pictures() {}

void clear_ui_screen_callback() {}
