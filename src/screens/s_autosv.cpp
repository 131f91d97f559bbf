#include "screens/s_autosv.h"

#include "game/g_options.h"
#include "game/g_save.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/files/memory_card.h"
#include "platform/log.h"
#include "screens/s_memcrd.h"
#include "screens/screens.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr int32_t CARD = 0;
constexpr int32_t UNIT = 0;

int32_t championship_file_exists()
{
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        if (make_save_file_names(CARD, UNIT, SAVE_TYPE_CHAMPIONSHIP, slot) != 0) {
            return 1;
        }
    }
    return 0;
}

// The check is done: the screen gives way to the one it was laid over.
void pass_on()
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    if (get_active_ui_screen() == s_autosv) {
        pop_ui_screen(0);
    }
}

void answer_low_storage(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number == POPUP_BUTTON_1) {
        run_autosave_check();
        return;
    }
    pass_on();
}

void build_autosave_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        return;
    }
    build_screen(screen, TXT_MEMCARD_AUTOSAVE_TITLE, 1, SCREEN_KIND_BARE, 0, 0, 0);
    run_autosave_check();
}

}  // namespace

void create_autosave_screen()
{
    s_autosv = create_screen(AUTOSAVE_SCREEN_NUMBER, build_autosave_screen);
}

void start_autosave(int32_t flag)
{
    if (flag == 0) {
        set_game_data_changed(0);
        return;
    }
    start_memory_card_autosave();
}

bool autosave_check_passes(int32_t formatted, int32_t autosave_exists, int32_t championship_exists,
                           int32_t free_kilobytes)
{
    if (formatted == 0) {
        return true;
    }
    if (autosave_exists != 0 && championship_exists != 0) {
        return true;
    }
    const int32_t needed =
        get_save_size_kilobytes(SAVE_TYPE_CHAMPIONSHIP) + get_save_size_kilobytes(SAVE_TYPE_AUTOSAVE);
    return free_kilobytes >= needed;
}

void run_autosave_check()
{
    const int32_t present = is_memory_card_present();
    const int32_t formatted = present != 0 ? is_memory_card_formatted() : 0;
    const int32_t autosave = make_save_file_names(CARD, UNIT, SAVE_TYPE_AUTOSAVE, 0);
    if (present != 0 && autosave_check_passes(formatted, autosave, championship_file_exists(),
                                              get_memory_card_free_kilobytes())) {
        pass_on();
        return;
    }
    const char16_t* warning = present != 0 ? get_language_text(TXT_XBOX_WARNING_LOW_STORAGE)
                                           : u"TMP TXT_MEMCARD_AUTOSAVE_NO_CARD_INSERTED_WARNING_XBOX";
    show_popup_message(warning, 1, answer_low_storage, 1);
    set_popup_button_texts(get_language_text(TXT_OK), get_language_text(TXT_GENERIC_WARNING_RETRY));
}
