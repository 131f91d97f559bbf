#include "screens/s_victory.h"

#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/translat_keys.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/log.h"
#include "screens/fe_music.h"
#include "screens/fe_sound_table.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr const char* VICTORY_PICTURES[VICTORY_KIND_COUNT] = {
    "graphics\\game\\victory1.psd",
    "graphics\\game\\victory2.psd",
    "graphics\\game\\victory3.psd",
};

struct t_victory_state {
    t_ui_object* picture;
    t_ui_object* text;
    t_texture_graphic* loaded;
    int32_t kind;
};
t_victory_state victory{};

void play_victory_music(int32_t sound_id)
{
    build_music_playlist(sound_id, sound_id, 0);
    play_music_track(0);
}

void leave_victory_screen(t_ui_object* screen)
{
    stop_music();
    start_front_end_music();
    set_ui_attributes(victory.picture, {ui_null(UI_ATTR_PICTURE)});
    if (victory.loaded != nullptr) {
        free_texture_graphic(victory.loaded);
        victory.loaded = nullptr;
    }
    unbuild_screen(screen);
}

void press_victory(t_ui_object* /*object*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    game_action_next_screen(s_victory, 1);
}

void build_victory_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_victory_screen(screen);
        return;
    }
    const t_victory_look look = get_victory_look(victory.kind);
    // No picture loads while a movie streams: the last screen's movie stops first.
    set_background_movie_type(BACKGROUND_MOVIE_NONE, screen);
    victory.loaded =
        load_texture_graphic_file(look.picture, UI_GRAPHICS_GROUP_FRONT_END, TEXTURE_LOAD_SYNCHRONOUS);
    build_screen(screen, TXT_CONGRATULATIONS, 1, SCREEN_KIND_MENU, look.movie, FOOTER_MODE_CONTINUE, 0);
    set_ui_attributes(victory.picture, {ui_attr(UI_ATTR_PICTURE, victory.loaded)});
    set_ui_attributes(victory.text, {ui_int(UI_ATTR_TEXT_ID, look.text)});
    play_victory_music(look.music);
    set_highlight(victory.text, 1);
}

}  // namespace

void set_victory_kind(int32_t kind)
{
    if (kind < 0 || kind >= VICTORY_KIND_COUNT) {
        fatal_error("s_victory: unknown victory kind %d", kind);
    }
    victory.kind = kind;
}

int32_t get_victory_kind()
{
    return victory.kind;
}

t_victory_look get_victory_look(int32_t kind)
{
    if (kind < 0 || kind >= VICTORY_KIND_COUNT) {
        fatal_error("s_victory: unknown victory kind %d", kind);
    }
    const bool challenge = get_game_type() == GAME_TYPE_CHALLENGE;
    return {VICTORY_PICTURES[kind], SOUND_MUSIC_FINISH_FIRST + kind,
            challenge ? TXT_CONGRATULATIONS_WON_CHALLENGE : TXT_CONGRATULATIONS_WON_CHAMPIONSHIP,
            challenge ? BACKGROUND_MOVIE_WINNER_AGAIN : BACKGROUND_MOVIE_WINNER};
}

void create_victory_screen()
{
    s_victory = create_screen(VICTORY_SCREEN_NUMBER, build_victory_screen);
    victory.picture = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, s_victory),
                                                         ui_floats(UI_ATTR_RELATIVE_POSITION, 0.15f, 0.17f),
                                                         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.7f, 0.56f),
                                                         ui_int(UI_ATTR_STRETCH, 1),
                                                         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
    victory.text = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, s_victory), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.05f, 0.76f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.9f, 0.08f), ui_int(UI_ATTR_JUSTIFICATION, 0),
         // Wrapped lines keep clear of the box's sides.
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.03f, 0.0f), ui_int(UI_ATTR_MAIN_FONT, 1),
         ui_int(UI_ATTR_WORD_WRAP, 1), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 220, 90, 255),
         ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(press_victory))});
}
