#include "screens/fe_start.h"

#include "screens/fe_sounds.h"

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
