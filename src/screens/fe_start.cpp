#include "screens/fe_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "databases/db_track.h"
#include "game/g_end.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_runners.h"
#include "game/g_session.h"
#include "game/run_flags.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/movies/play_mov.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_keys.h"
#include "platform/files/async_load.h"
#include "platform/input/event_stack.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "screens/fe_models.h"
#include "screens/fe_music.h"
#include "screens/fe_sounds.h"
#include "screens/i_dials.h"
#include "screens/i_hud.h"
#include "screens/i_main.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_screen.h"

namespace {

struct t_front_end_state {
    int32_t loading_fade_pending;
    int32_t intro_skipped;
    int32_t movie_requested;  // t_background_movie
    int32_t movie_started;    // the kind last started
    t_frame_pacer pacer;      // of the frames drawn outside the UI loop
};

t_front_end_state front_end = {};

constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0x00FFFFFFu;  // the alpha is added per frame
constexpr uint32_t LOADING_TEXT_COLOUR = 0xFFFFFFFFu;
constexpr int32_t LOADING_TEXT_FONT = 1;
constexpr float LOADING_TEXT_BOTTOM = 0.925f;  // of the screen height
constexpr uint32_t INTRO_SLEEP_MILLISECONDS = 20;

// Frames drawn outside the UI loop are paced to about this rate so that they never spin a core.
constexpr uint32_t HELD_FRAME_MILLISECONDS = 16;

// The keys that skip the boot picture and the intro hold: the controllers' accept, and the
// keyboard's Return, Space and Escape.
constexpr int32_t INTRO_SKIP_PAD_KEY = PAD_KEY_CROSS;
constexpr int32_t INTRO_SKIP_KEYBOARD_KEYS[] = {KEY_RETURN, KEY_SPACE, KEY_ESCAPE};
constexpr int32_t INTRO_SKIP_CONTROLLERS = 2;

constexpr const char* BACKGROUND_MOVIE_DEFAULT_FILE = "graphics\\anims\\default.pss";
constexpr const char* BACKGROUND_MOVIE_START_FILE = "graphics\\anims\\start.pss";
constexpr const char* BACKGROUND_MOVIE_TRACK_FORMAT = "graphics\\anims\\tracks\\%s.pss";
constexpr const char* BACKGROUND_MOVIE_WINNER_FILE = "graphics\\anims\\winner.pss";
constexpr std::size_t MOVIE_PATH_CAPACITY = 128;

// The toolkit's predefined objects are its type templates, indexed by type (2, BASIC, shares the
// AREA template); what is set on them here every later object of the type starts with.
constexpr int32_t FIRST_SYSTEM_OBJECT = 1;
constexpr int32_t LAST_SYSTEM_OBJECT = 8;
constexpr float SYSTEM_OBJECT_DURATION = 0.4f;  // seconds
constexpr int32_t SYSTEM_OBJECT_FONT = 1;

void skip_intro_key(t_input_event& /*event*/)
{
    front_end.intro_skipped = 1;
}

void bind_intro_skip_keys()
{
    for (int32_t controller = 0; controller < INTRO_SKIP_CONTROLLERS; ++controller) {
        register_key_handler(controller, 0, INTRO_SKIP_PAD_KEY, STATE_DOWN, skip_intro_key);
    }
    for (int32_t key : INTRO_SKIP_KEYBOARD_KEYS) {
        register_key_handler(0, 0, key, STATE_DOWN, skip_intro_key);
    }
}

// A whole frame drawn outside the UI loop: the sound and music go on, the frame is presented and
// the loop waits for the rest of its time.
void present_held_frame()
{
    update_sound_manager();
    present_frame();
    pace_frame(front_end.pacer, HELD_FRAME_MILLISECONDS);
}

// The timers start afresh, and with them the held frames.
void restart_held_frames()
{
    init_timers();
    front_end.pacer.frame_start = frame_timer.last_milliseconds;
}

uint32_t with_alpha(uint32_t colour, float alpha)
{
    const auto byte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    return (colour & 0x00FFFFFFu) | (byte << 24);
}

void draw_boot_frame(const t_texture_graphic* picture, float alpha)
{
    if (begin_device_scene() == 0) {
        return;
    }
    const int32_t width = get_screen_width(get_current_screen());
    const int32_t height = get_screen_height(get_current_screen());
    draw_filled_rectangle(0, 0, width, height, OPAQUE_BLACK);
    if (picture != nullptr) {
        draw_texture_graphic(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), picture,
                             with_alpha(0xFFFFFFFFu, alpha));
    }
    end_device_scene();
}

void draw_loading_frame(float remaining)
{
    if (begin_device_scene() == 0) {
        return;
    }
    const float width = static_cast<float>(get_screen_width(get_current_screen()));
    const float height = static_cast<float>(get_screen_height(get_current_screen()));
    draw_filled_rectangle(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), OPAQUE_BLACK);
    const float alpha = std::round((1.0f - remaining * (1.0f / LOADING_FADE_SECONDS)) * 255.0f);
    if (const t_texture_graphic* background = session_state.loading_pictures[LOADING_PICTURE_BACKGROUND]) {
        draw_texture_graphic(0.0f, 0.0f, width, height, background, with_alpha(WHITE, alpha));
    }
    if (const t_texture_graphic* logo = session_state.loading_pictures[LOADING_PICTURE_LOGO]) {
        float logo_width = 0.0f;
        float logo_height = 0.0f;
        get_texture_graphic_size_float(logo, logo_width, logo_height);
        const float x = std::floor((width - logo_width) * 0.5f);
        const float y = std::floor((height - logo_height) * 0.5f);
        draw_texture_graphic(x, y, x + logo_width, y + logo_height, logo, with_alpha(WHITE, alpha));
    }
    if (run_flags.quitting == 0 && font_is_loaded(LOADING_TEXT_FONT) != 0) {
        if (const char16_t* text = get_language_text(TXT_MEMCARD_LOADING)) {
            save_text_state();
            set_font(LOADING_TEXT_FONT);
            set_text_colour(LOADING_TEXT_COLOUR);
            const float x = std::floor((width - get_text_width(text)) * 0.5f);
            draw_text(text, x, height * LOADING_TEXT_BOTTOM - get_font_height(), 0);
            restore_text_state();
        }
    }
    end_device_scene();
}

void set_up_ui_system_objects()
{
    for (int32_t index = FIRST_SYSTEM_OBJECT; index <= LAST_SYSTEM_OBJECT; ++index) {
        t_ui_object* object = get_ui_type_template(static_cast<t_ui_type>(index));
        if (object == nullptr) {
            continue;
        }
        set_ui_attributes(object, {ui_int(UI_ATTR_DISABLED, 0)});
        if (index == 1 || index == 3 || index == 4 || index == 5) {
            set_ui_attributes(object, {ui_int(UI_ATTR_STRETCH, 0)});
        }
        if (index == 1 || index == 5) {
            set_ui_attributes(object, {ui_attr(UI_ATTR_MOVIE_END_ACTION, restart_movie_graphic)});
        }
        set_ui_channel_durations(object, SYSTEM_OBJECT_DURATION);
        set_ui_channel_delays(object, 0.0f);
        if (index == 1 || index == 3 || index == 6) {
            set_ui_attributes(object, {ui_int(UI_ATTR_MAIN_FONT, SYSTEM_OBJECT_FONT),
                                       ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 191),
                                       ui_int(UI_ATTR_TEXT_STYLE, 1)});
        }
        if (index == 3) {
            set_ui_attributes(object, {ui_int(UI_ATTR_SECOND_FONT, SYSTEM_OBJECT_FONT),
                                       ui_int(UI_ATTR_THIRD_FONT, SYSTEM_OBJECT_FONT),
                                       ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 255)});
            const uint32_t black = make_ui_colour(0, 0, 0, 255);
            ui_ops(object).set_colour(object, UI_COLOUR_THIRD, UI_COLOUR_TARGET, black, 0);
            ui_ops(object).set_colour(object, UI_COLOUR_THIRD, UI_COLOUR_START, black, 0);
        }
    }
    if (t_ui_object* screens = get_ui_type_template(UI_TYPE_SCREEN)) {
        set_ui_attributes(screens, {ui_int(UI_ATTR_STRETCH, 1)});
    }
}

// The file of a movie kind, or null when the kind has nothing to play now.
const char* background_movie_file(int32_t kind, char (&path)[MOVIE_PATH_CAPACITY])
{
    switch (kind) {
    case BACKGROUND_MOVIE_DEFAULT:
    case BACKGROUND_MOVIE_DEFAULT_AGAIN:
        return BACKGROUND_MOVIE_DEFAULT_FILE;
    case BACKGROUND_MOVIE_START:
        return BACKGROUND_MOVIE_START_FILE;
    case BACKGROUND_MOVIE_TRACK: {
        const t_track_record* track = get_current_track();
        if (track == nullptr || track->directory == nullptr) {
            return nullptr;
        }
        std::snprintf(path, sizeof path, BACKGROUND_MOVIE_TRACK_FORMAT, track->directory);
        return path;
    }
    case BACKGROUND_MOVIE_WINNER:
    case BACKGROUND_MOVIE_WINNER_AGAIN:
        return BACKGROUND_MOVIE_WINNER_FILE;
    default:
        fatal_error("UI_INIT: unknown movie type to start streaming");
    }
}

void bind_ui_events()
{
    // Return and Escape reach the accept and back buttons through their stand-ins, so that a
    // screen's own overlay, which binds those buttons, answers them first.
    bind_highlight_keys(0);
}

// With no menu screen yet the front end runs one race from the current options; leaving it
// leaves the game.
void leave_race_without_menu(t_input_event& /*event*/)
{
    exit_session(0);
    set_exit_to_front_end();
}

void run_race_without_front_end()
{
    t_in_game_key_hooks hooks = get_in_game_key_hooks();
    if (hooks.show_menu == nullptr) {
        hooks.show_menu = leave_race_without_menu;
    }
    set_in_game_key_hooks(hooks);
    if (get_human_player_count() > 0 && get_player_team_id(0) < 0) {
        set_player_team(0, 0);
    }
    run_quick_weekend(0);
    end_ui_loop(1);
}

void start_attract_mode()
{
    set_in_game_binding_mode(IN_GAME_BINDING_ATTRACT);
    leave_front_end();
    start_attract_race();
    return_to_front_end();
    set_in_game_binding_mode(IN_GAME_BINDING_RACE);
    if (s_main_menu != nullptr) {
        build_screen(s_main_menu, 0, 1, 1, BACKGROUND_MOVIE_DEFAULT, 1, 0);
    }
    set_title_curve(TITLE_CURVE_NONE);
    reset_input_idle_time();
}

}  // namespace

void show_boot_picture(const char* file_name)
{
    t_texture_graphic* picture =
        load_texture_graphic_file(file_name, TEXTURE_GROUP_ALL, TEXTURE_LOAD_SYNCHRONOUS);
    front_end.intro_skipped = 0;
    push_event(bind_intro_skip_keys, "INTRO EVENTS");
    restart_held_frames();
    float elapsed = 0.0f;
    bool last = false;
    while (!last) {
        process_input_events();
        elapsed += frame_timer.frame_time;
        last = elapsed >= BOOT_FADE_SECONDS || front_end.intro_skipped != 0;
        draw_boot_frame(picture, last ? 255.0f : elapsed * 4.0f * 255.0f);
        present_held_frame();
    }
    pop_event(bind_intro_skip_keys);
    if (picture != nullptr) {
        free_texture_graphic(picture);
    }
}

void run_intro(float minimum_seconds, float maximum_seconds)
{
    front_end.intro_skipped = 0;
    push_event(bind_intro_skip_keys, "INTRO EVENTS");
    init_timers();
    float elapsed = 0.0f;
    while (true) {
        elapsed += frame_timer.frame_time;
        process_input_events();
        sleep_milliseconds(INTRO_SLEEP_MILLISECONDS);
        update_frame_timer();
        if (elapsed > maximum_seconds || (front_end.intro_skipped != 0 && elapsed > minimum_seconds)) {
            break;
        }
    }
    pop_event(bind_intro_skip_keys);
}

int32_t is_intro_skipped()
{
    return front_end.intro_skipped;
}

namespace {

void release_ui_3d_models()
{
    // The players' needle models are made from the database: they go first.
    for (int32_t player = 0; player < HUD_PLAYER_COUNT; ++player) {
        release_dials(player);
    }
    free_ui_3d_database();
}

}  // namespace

void ui_init(int32_t /*full*/)
{
    // Return and Escape answer for the pad's accept and back buttons wherever a screen binds only those.
    set_key_stand_in(KEY_RETURN, PAD_KEY_CROSS);
    set_key_stand_in(KEY_ESCAPE, PAD_KEY_TRIANGLE);
    t_in_game_key_hooks hooks = get_in_game_key_hooks();
    hooks.exit_session = exit_session_key;
    set_in_game_key_hooks(hooks);
    create_ui_voices();
    set_up_ui_system_objects();
    init_ui_colours();
    load_ui_graphics();
    load_ui_3d_database();
    register_shutdown_function(release_ui_3d_models);
    set_ui_user_context(std::span<const char16_t* const>(get_language_texts(), TEXT_TYPE_COUNT));
    load_backgrounds();
    create_all_screens();
    build_hud();
    build_ingame_menu();
    set_device_lost_callback(on_device_lost);
    register_shutdown_function(clear_device_lost_callback);
}

void on_device_lost()
{
    if (is_game_running() != 0 && in_game_events_active() != 0) {
        show_ingame_menu(nullptr);
    }
}

void clear_device_lost_callback()
{
    set_device_lost_callback(nullptr);
}

void push_ui_events_overlay()
{
    push_event(bind_ui_events, "UI events");
    if (s_main_menu != nullptr) {
        set_current_ui_object(s_main_menu);
        show_ui_screen(s_main_menu);
    }
    stop_movie_stream();
    if (s_main_menu != nullptr) {
        show_ui_screen(s_main_menu);
    }
    if (s_autosv != nullptr) {
        show_ui_screen(s_autosv);
    }
    set_ui_loop_callback(front_end_ui_callback);
}

void front_end_ui_callback()
{
    request_loading_fade(1);
    if (is_game_running() != 0) {
        return;  // the race's drawn frames end with a UI frame, which calls this too
    }
    if (!front_end_has_screens()) {
        run_race_without_front_end();
        return;
    }
    t_ui_object* current = get_current_ui_object();
    if (current != nullptr && current == get_active_ui_screen() &&
        get_input_idle_time() >= ATTRACT_IDLE_SECONDS) {
        start_attract_mode();
    }
    start_background_movie();
}

void request_loading_fade(int32_t pending)
{
    front_end.loading_fade_pending = pending;
}

int32_t is_loading_fade_pending()
{
    return front_end.loading_fade_pending;
}

int32_t run_loading_fade()
{
    if (front_end.loading_fade_pending == 0) {
        return 1;
    }
    front_end.loading_fade_pending = 0;
    restart_held_frames();
    const float volume = get_current_music_volume();
    float remaining = LOADING_FADE_SECONDS;
    while (remaining > 0.0f) {
        process_input_events();
        draw_loading_frame(remaining);
        const float scale = std::max(remaining * (1.0f / LOADING_FADE_SECONDS), 0.0f);
        set_music_volume(scale * volume);
        scale_all_sound_volumes(scale);
        present_held_frame();
        remaining -= frame_timer.frame_time;
    }
    stop_music();
    stop_all_sound_channels();
    scale_all_sound_volumes(1.0f);
    set_music_volume(volume);
    return 1;
}

void free_loading_pictures()
{
    free_loading_screen_graphics();
}

void mark_loading_picture_in_use() {}

void release_loading_screen_pictures()
{
    free_loading_pictures();
}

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

// A screen returns to the one it was entered from, which lies under it on the screen stack:
// showing that one again takes every screen above it off.
void go_back_screen(t_input_event& /*event*/)
{
    t_ui_object* active = get_active_ui_screen();
    if (is_back_allowed() == 0 || get_current_ui_object() == active) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    if (t_ui_object* back = get_screen_below(active)) {
        go_to_screen(back);
    }
    play_ui_sound(UI_VOICE_BACK, get_sound_volume());
}

void clear_ui_screen_callback()
{
    set_ui_loop_callback(nullptr);
}

void set_background_movie_type(int32_t kind, t_ui_object* /*screen*/)
{
    front_end.movie_requested = kind;
    if (kind == BACKGROUND_MOVIE_NONE) {
        clear_background_movie();
    }
    start_background_movie();
}

void start_background_movie()
{
    const int32_t kind = front_end.movie_requested;
    if (kind < BACKGROUND_MOVIE_DEFAULT || kind > BACKGROUND_MOVIE_DEFAULT_AGAIN) {
        return;
    }
    if (movie_stream_playing() != 0 && kind == front_end.movie_started) {
        front_end.movie_requested = BACKGROUND_MOVIE_NONE;
        return;
    }
    if (is_game_running() != 0 || async_loads_pending() != 0) {
        return;
    }
    char path[MOVIE_PATH_CAPACITY] = {};
    if (const char* file = background_movie_file(kind, path)) {
        start_movie_stream(file);
        front_end.movie_started = kind;
    }
    front_end.movie_requested = BACKGROUND_MOVIE_NONE;
}

int32_t get_requested_background_movie()
{
    return front_end.movie_requested;
}

void restart_movie_graphic(t_ui_object* object, int32_t /*argument*/)
{
    const int32_t kind = ui_ops(object).get_fill_kind(object);
    switch (kind) {
    case UI_FILL_MOVIE_FRAMES:
        break;  // frame-sequence movies draw nothing, so there is nothing to restart
    case UI_FILL_MOVIE_STREAM:
        restart_movie_stream();
        break;
    default:
        fatal_error("UI_INIT: Illegal graphic type (%d) for restart movie", kind);
    }
}

void quit_game_from_menu()
{
    end_ui_loop(1);
    if (is_game_running() != 0) {
        set_exit_to_front_end();
    }
}
