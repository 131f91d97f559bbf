#include "ui/a_screen.h"

#include <array>

#include "game/g_race_loop.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "screens/fe_start.h"
#include "ui/a_hilite.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* BACKGROUND_FILES[NUM_BACKGROUNDS] = {nullptr, "graphics\\bkgs\\bg_a.psd",
                                                           "graphics\\bkgs\\start.psd"};
constexpr uint32_t BACKGROUND_GROUPS = 1;
constexpr int32_t BACKGROUND_LOAD_TYPE = 1;
constexpr const char* UNBUILDING_EVENT_NAME = "a_screen unbuilding key events";

constexpr uint32_t COLOUR_HEADER_SCREEN = make_ui_colour(19, 37, 82, 179);
constexpr uint32_t COLOUR_PICTURE_SCREEN = make_ui_colour(255, 255, 255, 255);
constexpr uint32_t COLOUR_BLACK_SCREEN = make_ui_colour(0, 0, 0, 255);
constexpr uint32_t COLOUR_PLAIN_SCREEN = make_ui_colour(49, 76, 118, 255);
constexpr uint32_t COLOUR_CLEAR = make_ui_colour(0, 0, 0, 0);
constexpr uint32_t COLOUR_OPAQUE = make_ui_colour(0, 0, 0, 255);

constexpr int32_t MAX_REMEMBERED_SCREENS = 96;

struct t_remembered_highlight {
    t_ui_object* screen;
    t_ui_object* button;
};

struct t_screen_state {
    std::array<t_remembered_highlight, MAX_REMEMBERED_SCREENS> remembered;
    std::array<t_ui_object*, NUM_SCREEN_FRAMES> frames;
    std::array<t_texture_graphic*, NUM_BACKGROUNDS> backgrounds;
    t_ui_object* fade;
    int32_t kind;
    int32_t back_allowed;
    t_ui_object* pending;
    t_ui_object* previous;
    t_ui_object* main_menu;
    bool blocking;  // the unbuilding event is on the event stack
};
t_screen_state state{};

// The button each screen had highlighted when it was last hidden. A screen's own record keeps no
// pointer in its integer fields, so the framework keeps them here.
t_remembered_highlight* find_entry(const t_ui_object* screen)
{
    for (t_remembered_highlight& entry : state.remembered) {
        if (entry.screen == screen) {
            return &entry;
        }
    }
    return nullptr;
}

t_ui_object* find_remembered(const t_ui_object* screen)
{
    const t_remembered_highlight* entry = find_entry(screen);
    return entry != nullptr && is_ui_object_live(entry->button) ? entry->button : nullptr;
}

void remember_highlight(t_ui_object* screen, t_ui_object* button)
{
    t_remembered_highlight* entry = find_entry(screen);
    if (entry == nullptr) {
        entry = find_entry(nullptr);
    }
    if (entry != nullptr) {
        entry->screen = button != nullptr ? screen : nullptr;
        entry->button = button;
    }
}

void empty_frame_hook(t_ui_object* /*object*/, int32_t /*argument*/) {}

bool is_header_kind(int32_t kind)
{
    return kind == SCREEN_KIND_RACE_MENU || kind == SCREEN_KIND_STANDINGS || kind == SCREEN_KIND_IN_GAME;
}

int32_t choose_frame(const t_ui_object* screen, int32_t kind)
{
    if (kind == SCREEN_KIND_BARE) {
        return SCREEN_FRAME_PLAIN;
    }
    if (is_header_kind(kind)) {
        return SCREEN_FRAME_HEADER;
    }
    const bool own_front_end_screen = screen == state.main_menu || screen == get_current_ui_object() ||
                                      ui_common(screen).number == BUTTON_CONFIGURATION_SCREEN;
    return is_game_running() != 0 && !own_front_end_screen ? SCREEN_FRAME_HEADER : SCREEN_FRAME_TITLE_BAR;
}

void set_both_fill_colours(t_ui_object* object, uint32_t target, uint32_t start)
{
    ui_ops(object).set_colour(object, UI_COLOUR_FILL, UI_COLOUR_TARGET, target, 0);
    ui_ops(object).set_colour(object, UI_COLOUR_FILL, UI_COLOUR_START, start, 0);
}

uint32_t choose_screen_colour(const t_ui_object* screen, int32_t frame, int32_t kind)
{
    if (frame == SCREEN_FRAME_HEADER || is_header_kind(kind)) {
        return COLOUR_HEADER_SCREEN;
    }
    if (ui_ops(screen).get_picture(screen, UI_PICTURE_MAIN) != nullptr) {
        return COLOUR_PICTURE_SCREEN;
    }
    return kind == SCREEN_KIND_NO_BACKGROUND ? COLOUR_BLACK_SCREEN : COLOUR_PLAIN_SCREEN;
}

void attach_frame(t_ui_object* screen, t_ui_object* frame)
{
    for (t_ui_object* each : state.frames) {
        if (each != nullptr && ui_common(each).parent != nullptr) {
            unlink_ui_object(each);
        }
    }
    if (frame != nullptr) {
        link_ui_object(frame, screen, nullptr);
    }
}

}  // namespace

void bind_no_screen_keys() {}

void load_backgrounds()
{
    state.frames[SCREEN_FRAME_PLAIN] = create_plain_frame();
    state.frames[SCREEN_FRAME_TITLE_BAR] = create_title_bar_frame();
    state.frames[SCREEN_FRAME_HEADER] = create_header_frame();
    if (state.fade == nullptr) {
        // Drawn as a plain panel: the fade is a black veil over the whole screen.
        state.fade = create_ui_object(
            UI_TYPE_GRAPHIC,
            {ui_int(UI_ATTR_NUMBER, SCREEN_FADE_NUMBER), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0),
             ui_int(UI_ATTR_STRETCH, 1), ui_float(UI_ATTR_ALL_DURATIONS, SCREEN_FADE_DURATION)});
    }
    state.backgrounds[0] = nullptr;
    for (int32_t index = 1; index < NUM_BACKGROUNDS; ++index) {
        state.backgrounds[static_cast<std::size_t>(index)] =
            load_texture_graphic_file(BACKGROUND_FILES[index], BACKGROUND_GROUPS, BACKGROUND_LOAD_TYPE);
    }
}

t_ui_object* create_screen(int32_t number, t_ui_function build_callback)
{
    return create_ui_object(
        UI_TYPE_SCREEN, {ui_int(UI_ATTR_NUMBER, number), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                         ui_attr(UI_ATTR_MAIN_ACTION, build_callback), ui_int(UI_ATTR_MODE, UI_MODE_ANY)});
}

t_texture_graphic* get_background_graphic(int32_t index)
{
    if (index < 0 || index >= NUM_BACKGROUNDS) {
        return nullptr;
    }
    return state.backgrounds[static_cast<std::size_t>(index)];
}

t_ui_object* get_screen_frame(int32_t frame)
{
    return frame >= 0 && frame < NUM_SCREEN_FRAMES ? state.frames[static_cast<std::size_t>(frame)] : nullptr;
}

t_ui_object* get_screen_fade()
{
    return state.fade;
}

void build_screen(t_ui_object* screen, int32_t title_text, int32_t background, int32_t kind, int32_t movie,
                  int32_t title_argument, int32_t back_allowed)
{
    state.kind = kind;
    const int32_t frame_index = choose_frame(screen, kind);
    t_ui_object* frame = state.frames[static_cast<std::size_t>(frame_index)];
    if (back_allowed >= 0) {
        state.back_allowed = back_allowed;
    }
    const bool in_game_look = is_game_running() != 0 || kind == SCREEN_KIND_RACE_MENU;
    t_texture_graphic* picture =
        in_game_look || kind == SCREEN_KIND_NO_BACKGROUND ? nullptr : get_background_graphic(background);
    if (picture != nullptr) {
        set_ui_attributes(screen, {ui_attr(UI_ATTR_PICTURE, picture)});
    } else {
        set_ui_attributes(screen, {ui_null(UI_ATTR_PICTURE)});
    }
    if (frame != nullptr) {
        if (in_game_look) {
            set_ui_attributes(frame, {ui_null(UI_ATTR_DRAW_HOOK)});
        } else if (frame_index == SCREEN_FRAME_PLAIN) {
            set_ui_attributes(frame,
                              {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(empty_frame_hook))});
        }
    }
    attach_frame(screen, frame);
    start_screen_fade(screen, 1);
    const uint32_t colour = choose_screen_colour(screen, frame_index, kind);
    set_both_fill_colours(screen, colour, colour);
    if (frame_index != SCREEN_FRAME_HEADER) {
        set_background_movie_type(movie, screen);
    }
    if (frame_index == SCREEN_FRAME_TITLE_BAR) {
        setup_title_bar(title_text, kind, title_argument);
        restart_ui_object_animations(screen);
        init_timers();
    } else if (frame_index == SCREEN_FRAME_HEADER) {
        draw_screen_header(title_text, title_argument);
    }
    if (t_ui_object* remembered = find_remembered(screen)) {
        set_highlight_on(0, remembered, 1);
    }
}

void unbuild_screen(t_ui_object* screen)
{
    set_ui_attributes(screen, {ui_null(UI_ATTR_PICTURE)});
    remember_highlight(screen, find_player_highlight_in_screen(0, screen));
    cancel_texture_graphic_loads();
}

void start_screen_fade(t_ui_object* screen, int32_t entering)
{
    t_ui_object* title_bar = state.frames[SCREEN_FRAME_TITLE_BAR];
    if (title_bar != nullptr && ui_common(title_bar).parent == screen) {
        const int32_t variant = state.kind == SCREEN_KIND_HUB || screen == state.main_menu ? 1 : 0;
        animate_title_bar(screen, entering, variant);
    }
    t_ui_object* fade = state.fade;
    if (fade == nullptr || screen == nullptr) {
        return;
    }
    if (ui_common(fade).parent != nullptr) {
        unlink_ui_object(fade);
    }
    link_ui_object(fade, screen, get_last_ui_child(screen));
    set_ui_attributes(fade, {ui_null(UI_ATTR_PICTURE), ui_int(UI_ATTR_VISIBLE, 1)});
    if (entering == 0) {
        set_ui_attributes(
            fade, {ui_attr(UI_ATTR_ALL_DONE_ACTIONS, static_cast<t_ui_function>(finish_screen_change))});
    }
    if (is_game_running() != 0) {
        set_both_fill_colours(fade, COLOUR_CLEAR, COLOUR_CLEAR);
    } else if (entering != 0) {
        set_both_fill_colours(fade, COLOUR_CLEAR, COLOUR_OPAQUE);
    } else {
        set_both_fill_colours(fade, COLOUR_OPAQUE, COLOUR_CLEAR);
    }
    restart_ui_object_animations(fade);
    set_ui_relayout(fade);
    if (entering != 0) {
        set_ui_relayout(screen);
        return;
    }
    if (!state.blocking) {
        push_event(bind_no_screen_keys, UNBUILDING_EVENT_NAME);
        state.blocking = true;
    }
}

void go_to_screen(t_ui_object* screen)
{
    if (screen == nullptr) {
        return;
    }
    const bool running = state.pending != nullptr;
    state.pending = screen;
    // A change already under way keeps its fade and its one key blocker; it ends on the newest target.
    if (!running) {
        start_screen_fade(get_active_ui_screen(), 0);
    }
}

void finish_screen_change(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (state.pending == nullptr) {
        return;
    }
    t_ui_object* target = state.pending;
    // Cleared first: entering a screen may run a whole session (the menus over a running race do)
    // and ask for the next change from inside it.
    state.pending = nullptr;
    state.previous = get_active_ui_screen();
    if (state.blocking) {
        pop_event(bind_no_screen_keys);
        state.blocking = false;
    }
    // The way a player takes through the front end, for reading a run back from its log; logged
    // before the entry, which may run that whole session.
    debug_log_printf("UI: screen %d", ui_common(target).number);
    show_ui_screen(target);
}

int32_t is_screen_change_pending()
{
    return state.pending != nullptr ? 1 : 0;
}

t_ui_object* get_pending_screen()
{
    return state.pending;
}

t_ui_object* get_previous_screen()
{
    return state.previous;
}

int32_t get_current_screen_kind()
{
    return state.kind;
}

int32_t is_back_allowed()
{
    return state.back_allowed;
}

void set_back_allowed(int32_t allowed)
{
    state.back_allowed = allowed != 0 ? 1 : 0;
}

void set_pending_screen(t_ui_object* screen)
{
    state.pending = screen;
}

void set_previous_screen(t_ui_object* screen)
{
    state.previous = screen;
}

void set_main_menu_screen(t_ui_object* screen)
{
    state.main_menu = screen;
}

t_ui_object* get_main_menu_screen()
{
    return state.main_menu;
}

void reset_screen_framework()
{
    state = {};
}
