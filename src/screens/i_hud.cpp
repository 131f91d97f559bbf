#include "screens/i_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "databases/db_driver.h"
#include "databases/db_reader.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "screens/i_board.h"
#include "screens/i_dials.h"
#include "screens/i_hud_draw.h"
#include "screens/i_main.h"
#include "screens/i_map.h"
#include "screens/i_mirror.h"
#include "screens/i_pitstop.h"
#include "screens/i_rcmess.h"
#include "ui/a_pictures.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_loop.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace {

struct t_hud_state {
    t_ui_object* screen;
    std::array<t_hud_player, HUD_PLAYER_COUNT> players;
    t_start_lights lights;
};

t_hud_state hud = {};

// Layout of the player messages, fractions of the HUD viewport.
constexpr float MESSAGE_Y_TWO_PLAYERS = 0.53f;
constexpr float MESSAGE_Y_ONE_PLAYER = 0.73f;
constexpr float TITLE_Y_TWO_PLAYERS = 0.55f;
constexpr float TITLE_Y_ONE_PLAYER = 0.75f;
constexpr float MESSAGE_FADE_SECONDS = 0.5f;
constexpr float BLINK_SECONDS = 1.0f;

// The end-of-session band.
constexpr float BAND_HEIGHT = 0.1395833f;
constexpr float BAND_TEXT_MARGIN_Y = 0.1f;
constexpr int32_t BAND_FONT = HUD_FONT_BAND;
constexpr int32_t BAND_COLOUR_ENTRY = 14;

// Start lights: the picture's top as a fraction of the screen, the fade rate and the hold.
constexpr float START_LIGHTS_TOP = 0.16f;
constexpr float START_LIGHTS_BELOW_ANCHOR = 0.01f;
constexpr float START_LIGHTS_FADE_RATE = 1.25f;  // per second
constexpr float START_LIGHTS_GO_HOLD = 2.0f;     // seconds

// Demo mode.
constexpr float DEMO_LOGO_RIGHT = 0.95f;
constexpr float DEMO_TOP = 0.075f;
constexpr float DEMO_TEXT_LEFT = 0.05f;
constexpr float DEMO_PROMPT_Y = 0.75f;

constexpr int32_t LARGEST_DIGIT = 9;

t_hud_player& player_record(int32_t player)
{
    return hud.players[static_cast<std::size_t>(player >= 0 && player < HUD_PLAYER_COUNT ? player : 0)];
}

float display_w()
{
    return static_cast<float>(display_width);
}

float display_h()
{
    return static_cast<float>(display_height);
}

int32_t player_id_of(t_entity* player)
{
    return player != nullptr ? get_entity_int(player, INT_TYPE_PLAYER_ID) : 0;
}

bool is_time_frozen()
{
    return frame_timing.time_acceleration == 0.0f;
}

void clear_player_texts(t_hud_player& p)
{
    p.message = {};
    p.message_seconds = 0.0f;
    p.title = {};
    p.line = {};
    p.title_seconds = 0.0f;
    p.wrong_way = 0;
    p.blink_timer = BLINK_SECONDS;
    p.split = {};
    p.gaps = {};
    p.position_timer = HUD_POSITION_SETTLE_SECONDS;
    p.shown_position = 0;
}

// A message line in the text colour over its shadow, both faded by the factor.
void draw_faded_centred(const char16_t* text, float centre_x, float y, float alpha)
{
    set_font(HUD_FONT_MESSAGE);
    const float left = centre_x - get_text_width(text) * 0.5f;
    const float offset = std::max(1.0f, scale_x_to_display(1.0f));
    fade_colour_alpha(HUD_SHADOW_COLOUR, alpha * 0.75f);
    draw_text(text, left + offset, y + offset, 0);
    fade_colour_alpha(HUD_TEXT_COLOUR, alpha);
    draw_text(text, left, y, 0);
}

void draw_timed_message(t_hud_player& p, const t_hud_viewport& v, int32_t players)
{
    const float dt = get_frame_dt();
    const float centre_x = (v.x + v.width * 0.5f) * display_w();
    if (p.message_seconds > 0.0f) {
        p.message_seconds -= dt;
        if (p.message_seconds > 0.0f) {
            const float y = (v.y + v.height * (players == 2 ? MESSAGE_Y_TWO_PLAYERS : MESSAGE_Y_ONE_PLAYER)) *
                            display_h();
            draw_faded_centred(p.message.data(), centre_x, y, get_hud_message_alpha(p.message_seconds));
        }
    }
    if (p.title_seconds > 0.0f) {
        p.title_seconds -= dt;
        if (p.title_seconds > 0.0f) {
            // One font height below its mark, so that it clears message 1 above it.
            const float row = hud_font_height(HUD_FONT_MESSAGE);
            const float top =
                (v.y + v.height * (players == 2 ? TITLE_Y_TWO_PLAYERS : TITLE_Y_ONE_PLAYER)) * display_h() +
                row;
            const float alpha = get_hud_message_alpha(p.title_seconds);
            for (const auto& [text, y] :
                 {std::pair{p.title.data(), top}, std::pair{p.line.data(), top + row}}) {
                if (text[0] != u'\0') {
                    draw_faded_centred(text, centre_x, y, alpha);
                }
            }
        }
    }
}

void draw_notice(t_hud_player& p, const t_hud_viewport& v)
{
    const char16_t* notice = nullptr;
    if (is_ingame_menu_open() == 0) {
        if (!is_time_frozen()) {
            if (p.wrong_way != 0) {
                notice = get_language_text(TXT_WARNING_MESSAGE_WRONG_WAY);
            }
        } else if (in_game_events_active() != 0) {
            p.blink_timer = BLINK_SECONDS;
            notice = get_language_text(TXT_PAUSED);
        }
    }
    if (notice != nullptr && notice[0] != u'\0') {
        const float alpha = std::clamp(p.blink_timer, 0.0f, 1.0f) * 255.0f;
        const uint32_t colour = (HUD_NOTICE_COLOUR & 0x00FFFFFFU) | (static_cast<uint32_t>(alpha) << 24);
        const float height = hud_font_height(HUD_FONT_NOTICE);
        draw_hud_text_centred(notice, (v.x + v.width * 0.5f) * display_w(),
                              (v.y + v.height * 0.5f) * display_h() - height * 0.5f, HUD_FONT_NOTICE, colour);
        p.blink_timer -= get_frame_dt();
        if (p.blink_timer < 0.0f) {
            p.blink_timer = BLINK_SECONDS;
        }
    }
    p.wrong_way = 0;
}

void draw_pit_exit_countdown(int32_t player_id, const t_hud_viewport& v)
{
    const int32_t digit = get_pit_exit_countdown_digit(get_player_pit_exit_delay(player_id));
    if (digit == 0) {
        return;
    }
    const t_texture_graphic* picture = get_ui_big_digit(digit);
    draw_hud_picture(picture, (v.x + v.width * 0.5f) * display_w() - hud_picture_width(picture) * 0.5f,
                     (v.y + v.height * 0.5f) * display_h() - hud_picture_height(picture) * 0.5f,
                     HUD_HIGHLIGHT_COLOUR);
}

void draw_demo_mode_texts(const t_hud_viewport& v)
{
    if (is_ingame_menu_open() != 0) {
        return;
    }
    const float w = display_w();
    const float h = display_h();
    if (const t_texture_graphic* logo = get_ui_graphic(UI_GRAPHIC_LOGO)) {
        draw_hud_picture(logo, w * DEMO_LOGO_RIGHT - hud_picture_width(logo), h * DEMO_TOP, 0xFFFFFFFFU);
    }
    draw_hud_text(get_language_text(TXT_DEMO_MODE), w * DEMO_TEXT_LEFT, h * DEMO_TOP, HUD_FONT_MESSAGE,
                  HUD_TEXT_COLOUR);
    draw_hud_text_centred(get_language_text(TXT_WARNING_PRESS_KEY), w * 0.5f, h * v.height * DEMO_PROMPT_Y,
                          HUD_FONT_MESSAGE, HUD_DEMO_PROMPT_COLOUR);
}

void draw_player_messages(t_entity* player_entity)
{
    const int32_t id = player_id_of(player_entity);
    t_hud_player& p = player_record(id);
    const t_hud_viewport v = get_player_hud_viewport(player_entity);
    const int32_t players = get_human_player_count();
    draw_timed_message(p, v, players);
    draw_notice(p, v);
    draw_pit_exit_countdown(id, v);
    if (players == 0) {
        draw_demo_mode_texts(v);
    }
}

void draw_start_lights(t_entity* player_entity)
{
    t_start_lights& s = hud.lights;
    const int32_t players = get_human_player_count();
    if (player_id_of(player_entity) != 0 || get_session_type() != SESSION_TYPE_RACE ||
        get_replay_mode() == REPLAY_MODE_PLAYING || players < 1 || s.banner == START_BANNER_HIDDEN) {
        return;
    }
    const t_texture_graphic* picture = get_ui_graphic(
        UI_GRAPHIC_START0 + std::clamp(s.race_state, 0, static_cast<int32_t>(HUD_RACE_STATE_GO)));
    if (picture == nullptr) {
        return;
    }
    float alpha = 255.0f;
    if (s.banner == START_BANNER_FADING_IN) {
        alpha = std::min(1.0f, s.timer * START_LIGHTS_FADE_RATE) * 255.0f;
    } else if (s.banner == START_BANNER_FADING_OUT) {
        alpha = 255.0f - std::min(1.0f, s.timer * START_LIGHTS_FADE_RATE) * 255.0f;
    }
    const t_hud_viewport v = get_player_hud_viewport(player_entity);
    const float pw = hud_picture_width(picture);
    const float ph = hud_picture_height(picture);
    float x = 0.0f;
    float y = 0.0f;
    if (players == 1) {
        x = (v.x + v.width * 0.5f) * display_w() - pw * 0.5f;
        float top = s.height;
        t_entity* camera = get_player_camera_entity(player_entity);
        const int32_t view = camera != nullptr ? get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) : -1;
        if (get_game_display_option_a() != 0 &&
            (view == CAMERA_SUB_TYPE_COCKPIT || view == CAMERA_SUB_TYPE_COCKPIT_CENTRE)) {
            const t_hud_anchor anchor = get_player_hud_anchor(0, 1);
            top = anchor.y + anchor.height + START_LIGHTS_BELOW_ANCHOR;
        }
        y = top * display_h();
    } else {
        x = display_w() * 0.5f - pw * 0.5f;
        y = display_h() * 0.5f - ph * 0.5f;
    }
    const uint32_t colour = (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24) | 0x00FFFFFFU;
    draw_hud_picture(picture, x, y, colour);
}

void show_fastest_lap_notice(t_entity* viewed, const t_driver_record* driver, float lap_time)
{
    show_fastest_lap_message(viewed, driver != nullptr ? driver->name : nullptr, lap_time);
}

void show_finish_panel(int32_t player, int32_t /*race_position*/, float /*best_lap_time*/)
{
    show_session_end_band(player);
}

void close_pit_panel_of_player(t_entity* player)
{
    close_player_pit_menu(player_id_of(player));
}

void restart_stopwatch(t_entity* player)
{
    reset_player_pit_stopwatch(player_id_of(player));
}

void clear_stopwatch(t_entity* player)
{
    clear_player_pit_stopwatch(player_id_of(player));
}

t_mirror_panel mirror_panel_of(int32_t player_id)
{
    const t_hud_anchor a = get_player_hud_anchor(player_id, 0);
    return {a.x, a.y, a.width, a.height};
}

int32_t pit_panel_holds_car(int32_t player_id)
{
    open_player_pit_menu(player_id, 1);
    return is_player_pit_panel_open(player_id);
}

}  // namespace

int32_t get_pit_exit_countdown_digit(float delay_seconds)
{
    if (!(delay_seconds > 0.0f)) {
        return 0;
    }
    // A delay of nine seconds or more would ask for a digit the pictures do not have.
    return delay_seconds >= static_cast<float>(LARGEST_DIGIT) ? LARGEST_DIGIT
                                                              : static_cast<int32_t>(delay_seconds) + 1;
}

float get_hud_message_alpha(float seconds_left)
{
    return seconds_left < MESSAGE_FADE_SECONDS ? std::max(seconds_left, 0.0f) * 2.0f : 1.0f;
}

void copy_hud_text(t_hud_text& destination, const char16_t* text)
{
    destination[0] = u'\0';
    append_hud_text(destination, text);
}

void append_hud_text(t_hud_text& text, const char16_t* part)
{
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(HUD_TEXT_LENGTH) && text[n] != u'\0') {
        ++n;
    }
    for (std::size_t i = 0;
         part != nullptr && part[i] != u'\0' && n < static_cast<std::size_t>(HUD_TEXT_LENGTH); ++i) {
        text[n++] = part[i];
    }
    text[n] = u'\0';
}

void append_hud_number(t_hud_text& text, int32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    char16_t wide[16] = {};
    for (std::size_t i = 0; digits[i] != '\0'; ++i) {
        wide[i] = static_cast<char16_t>(digits[i]);
    }
    append_hud_text(text, wide);
}

t_ui_object* get_hud_screen()
{
    return hud.screen;
}

t_hud_player& get_hud_player(int32_t player)
{
    return player_record(player);
}

const t_start_lights& get_start_lights()
{
    return hud.lights;
}

int32_t get_hud_player_index(t_entity* entity)
{
    if (entity == nullptr) {
        return 0;
    }
    // Mirror and other cameras may view the entity too: the first player camera counts.
    t_entity* player = nullptr;
    for (t_entity* camera = get_entity_first(entity, LIST_TYPE_CAMERA_VIEWING);
         camera != nullptr && player == nullptr;
         camera = get_entity_successor(camera, LIST_TYPE_CAMERA_VIEWING)) {
        player = get_entity_parent(camera, LIST_TYPE_PLAYER_CAMERA);
    }
    const int32_t id = player != nullptr ? get_entity_int(player, INT_TYPE_PLAYER_ID) : 0;
    return id >= 0 && id < HUD_PLAYER_COUNT ? id : 0;
}

void build_hud()
{
    hud.screen = create_ui_object(UI_TYPE_SCREEN, {ui_int(UI_ATTR_NUMBER, HUD_SCREEN_NUMBER),
                                                   ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                   ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                   ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    const uint32_t band = get_ui_colour_word(BAND_COLOUR_ENTRY);
    for (int32_t player = 0; player < HUD_PLAYER_COUNT; ++player) {
        t_hud_player& p = player_record(player);
        p.container = create_ui_object(UI_TYPE_BASIC, {ui_attr(UI_ATTR_PARENT, hud.screen),
                                                       ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f)});
        p.band = create_ui_object(
            UI_TYPE_AREA,
            {ui_attr(UI_ATTR_PARENT, hud.screen), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, BAND_HEIGHT),
             ui_floats(UI_ATTR_TEXT_OFFSET, 0.0f, BAND_TEXT_MARGIN_Y), ui_int(UI_ATTR_MAIN_FONT, BAND_FONT),
             ui_rgba(UI_ATTR_FILL_COLOUR, static_cast<int32_t>((band >> 16) & 0xFF),
                     static_cast<int32_t>((band >> 8) & 0xFF), static_cast<int32_t>(band & 0xFF),
                     static_cast<int32_t>(band >> 24)),
             ui_rgba(UI_ATTR_TEXT_COLOUR, 220, 220, 220, 255), ui_int(UI_ATTR_VISIBLE, 0)});
        build_dials(p.container, player);
        build_race_messages(p.container, player);
        build_rear_view(p.container, player);
        build_pit_stop_panel(p.container, player);
        build_track_map(p.container, player);
        clear_player_texts(p);
    }
    reset_start_lights();
}

void load_hud_graphics()
{
    load_track_map_graphic();
    load_dial_graphics();
    load_fuel_gauge_graphic();
}

void free_hud_graphics()
{
    free_track_map_graphic();
    free_dial_graphics();
    free_fuel_gauge_graphic();
}

void show_hud_screen()
{
    if (hud.screen == nullptr) {
        return;
    }
    show_ui_screen(hud.screen);
    reset_hud();
}

void reset_hud()
{
    for (t_hud_player& p : hud.players) {
        clear_player_texts(p);
    }
    const int32_t players = get_human_player_count();
    for (int32_t player = 0; player < HUD_PLAYER_COUNT; ++player) {
        reset_dials(player);
        reset_race_messages(player);
        if (player < players) {
            layout_track_map(player);
        }
        close_player_pit_menu(player);
        clear_player_pit_stopwatch(player);
    }
    reset_start_lights();
    t_entity* race = get_race_entity();
    for (t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
         player != nullptr; player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        const int32_t id = player_id_of(player);
        if (id < 0 || id >= HUD_PLAYER_COUNT) {
            continue;
        }
        t_hud_player& p = player_record(id);
        const t_hud_viewport v = get_player_hud_viewport(player);
        set_ui_attributes(p.container, {ui_floats(UI_ATTR_RELATIVE_POSITION, v.x, v.y),
                                        ui_floats(UI_ATTR_RELATIVE_SIZE, v.width, v.height)});
        set_ui_attributes(p.band, {ui_floats(UI_ATTR_RELATIVE_POSITION, v.x, v.y),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, v.width, BAND_HEIGHT),
                                   ui_int(UI_ATTR_VISIBLE, 0)});
    }
    for (int32_t player = 0; player < HUD_PLAYER_COUNT; ++player) {
        if (t_ui_object* container = player_record(player).container) {
            set_ui_visible(container, player < players ? 1 : 0);
        }
    }
}

void free_hud()
{
    for (int32_t player = 0; player < HUD_PLAYER_COUNT; ++player) {
        t_hud_player& p = player_record(player);
        p.message_seconds = 0.0f;
        p.title_seconds = 0.0f;
        close_player_pit_menu(player);
        release_dials(player);
    }
    // The screen uncovered is entered again: the race menu below learns so that its session
    // has ended and moves on to that session's results.
    if (hud.screen != nullptr && get_active_ui_screen() == hud.screen) {
        pop_ui_screen(0);
    }
}

void update_hud(t_entity* player)
{
    // Nothing to draw before the HUD is built (a race view without the front end's UI).
    if (player == nullptr || hud.screen == nullptr) {
        return;
    }
    begin_hud_drawing();
    const int32_t id = player_id_of(player);
    t_entity* car = get_player_car_entity(player);
    t_entity* viewed = get_player_viewed_entity(player);
    if (viewed == nullptr) {
        viewed = car;
    }
    const int32_t players = get_human_player_count();
    if (players == 0) {
        draw_demo_mode_texts(get_player_hud_viewport(player));
        return;
    }
    const t_hud_player& p = player_record(id);
    const bool layer = in_game_events_active() != 0;
    const bool quiet = get_cheat_flag(CHEAT_FLAG_QUIET_HUD) != 0;
    if (p.container != nullptr && ui_common(p.container).visible != 0 && layer) {
        if (viewed != nullptr) {
            if (!quiet) {
                draw_dials(viewed, id);
            }
            if (players < 2) {
                draw_rear_view_panel(viewed, id);
            }
        }
        draw_fuel_gauge(player);
        if (!quiet) {
            draw_track_map(player);
        }
        draw_pit_stopwatch(id);
        draw_race_board(viewed, player);
        draw_race_messages(id);
        advance_start_lights_timer();
        if (car != nullptr && car == viewed &&
            get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_GARAGE &&
            get_session_type() == SESSION_TYPE_PRACTICE && get_game_type() != GAME_TYPE_TIME_TRIAL) {
            open_player_pit_menu(id, 1);
        } else if (car == nullptr || car != viewed) {
            close_player_pit_menu(id);
        }
    }
    if (layer) {
        draw_player_messages(player);
    }
    draw_start_lights(player);
    // Whatever the panels drew last, the band finds the same font.
    if (font_is_loaded(HUD_FONT_MESSAGE) != 0) {
        set_font(HUD_FONT_MESSAGE);
    }
}

void set_player_hud_text(t_entity* entity, const char16_t* text, float seconds)
{
    t_hud_player& p = player_record(get_hud_player_index(entity));
    copy_hud_text(p.message, text);
    p.message_seconds = seconds;
}

void set_player_hud_title_text(t_entity* entity, const char16_t* title, const char16_t* line, float seconds)
{
    t_hud_player& p = player_record(get_hud_player_index(entity));
    copy_hud_text(p.title, title);
    copy_hud_text(p.line, line);
    p.title_seconds = seconds;
}

void set_player_wrong_way_flag(t_entity* entity)
{
    player_record(get_hud_player_index(entity)).wrong_way = 1;
}

void show_session_end_band(int32_t player)
{
    if (player < 0 || player >= HUD_PLAYER_COUNT) {
        return;
    }
    t_hud_player& p = player_record(player);
    if (p.container != nullptr) {
        set_ui_visible(p.container, 0);
    }
    release_dials(player);
    t_entity* car = get_player_car_entity(get_player_entity_by_id(player));
    t_hud_text text = {};
    if (get_session_type() == SESSION_TYPE_QUALIFYING) {
        char16_t time[RACE_TIME_TEXT_CAPACITY] = {};
        format_race_time_wide(time, car != nullptr ? get_car_best_lap_time(car) : 0.0f);
        append_hud_text(text, get_language_text(TXT_QUALIFYING_TIME));
        append_hud_text(text, u": ");
        append_hud_text(text, time);
    } else if (is_standings_race() == 0) {
        append_hud_text(text, get_language_text(TXT_SESSION_FINISHED));
    } else {
        append_hud_text(text, get_language_text(TXT_POSITION));
        append_hud_text(text, u" ");
        append_hud_number(text, car != nullptr ? get_entity_int(car, INT_TYPE_RACE_POSITION) + 1 : 0);
    }
    if (p.band != nullptr) {
        set_ui_attributes(p.band, {ui_attr(UI_ATTR_TEXT, static_cast<const char16_t*>(text.data())),
                                   ui_int(UI_ATTR_VISIBLE, 1)});
    }
}

void set_hud_race_state(int32_t state)
{
    hud.lights.race_state = std::clamp(state, static_cast<int32_t>(HUD_RACE_STATE_LIGHTS_OFF),
                                       static_cast<int32_t>(HUD_RACE_STATE_GO));
}

int32_t get_hud_race_state()
{
    return hud.lights.race_state;
}

bool is_hud_start_go()
{
    return hud.lights.race_state == HUD_RACE_STATE_GO;
}

void reset_start_lights()
{
    hud.lights = {HUD_RACE_STATE_LIGHTS_OFF, START_BANNER_FADING_IN, 0.0f, START_LIGHTS_TOP};
}

void advance_start_lights_timer()
{
    t_start_lights& s = hud.lights;
    const float dt = get_frame_dt();
    switch (s.banner) {
    case START_BANNER_FADING_IN:
        s.timer += dt;
        if (s.timer * START_LIGHTS_FADE_RATE >= 1.0f) {
            s.banner = START_BANNER_SHOWN;
            s.timer = 0.0f;
        }
        break;
    case START_BANNER_SHOWN:
        if (s.race_state == HUD_RACE_STATE_GO) {
            s.timer += dt;
            if (s.timer >= START_LIGHTS_GO_HOLD) {
                s.banner = START_BANNER_FADING_OUT;
                s.timer = 0.0f;
            }
        }
        break;
    case START_BANNER_FADING_OUT:
        s.timer += dt;
        if (s.timer * START_LIGHTS_FADE_RATE >= 1.0f) {
            s.banner = START_BANNER_HIDDEN;
            s.timer = 0.0f;
        }
        break;
    default:
        break;
    }
}

t_hud_viewport get_player_hud_viewport(t_entity* player)
{
    if (player == nullptr) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    const t_player_viewport v = compute_player_viewport(player, 0);
    t_hud_viewport out{v.x_start, v.y_start, v.x_size, v.y_size};
    if (get_human_player_count() == 2 && is_widescreen() != 0) {
        out.y = 0.0f;
        out.height = 1.0f;
    }
    return out;
}

t_hud_viewport get_player_hud_viewport_by_id(int32_t player_id)
{
    return get_player_hud_viewport(get_player_entity_by_id(player_id));
}

void install_hud_links()
{
    t_race_services services = get_race_services();
    services.close_player_pit_panel = close_player_pit_menu;
    services.show_finish_panel = show_finish_panel;
    services.show_fastest_lap_notice = show_fastest_lap_notice;
    set_race_services(services);
    t_car_frame_steps steps{};
    steps.rebuild_driver_info = build_split_texts;
    steps.restart_hud_message_timer = restart_stopwatch;
    steps.clear_hud_message_timer = clear_stopwatch;
    steps.close_pit_menu = close_pit_panel_of_player;
    steps.notify_player_pit_panel = pit_panel_holds_car;
    add_car_frame_steps(steps);
    set_player_mirror_panel_query(mirror_panel_of);
}
