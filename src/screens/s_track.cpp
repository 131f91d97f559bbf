#include "screens/s_track.h"

#include <cstdio>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "graphics/movies/play_mov.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/files/async_load.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_text.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_movie.h"

namespace {

constexpr const char* OVERLAY_NAME = "s_track event overlay";
constexpr float METRES_TO_MILES = 0.000621371f;
constexpr float METRES_TO_KILOMETRES = 0.001f;
constexpr int32_t TEXT_FONT = 1;
constexpr int32_t SMALL_FONT = 4;

// Left column of the screen, under the title bar; the picture stands on the right.
constexpr float INFO_X = 0.06f;
constexpr float LABEL_WIDTH = 0.25f;  // room for the German labels and a gap before the values
constexpr float VALUE_X = INFO_X + LABEL_WIDTH;
constexpr float VALUE_WIDTH = 0.19f;
constexpr float ROW_HEIGHT = 0.05f;
constexpr float FIRST_ROW_Y = 0.43f;

struct t_country_picture {
    int32_t country;
    int32_t picture;  // t_ui_graphic_id
};

constexpr t_country_picture COUNTRY_PICTURES[] = {
    {COUNTRY_AUSTRIA, UI_GRAPHIC_FLAG_AUSTRIA}, {COUNTRY_GERMANY, UI_GRAPHIC_FLAG_GERMANY},
    {COUNTRY_ITALY, UI_GRAPHIC_FLAG_ITALY},     {COUNTRY_JAPAN, UI_GRAPHIC_FLAG_JAPAN},
    {COUNTRY_UK, UI_GRAPHIC_FLAG_UK},           {COUNTRY_USA, UI_GRAPHIC_FLAG_USA},
};

// Tracks 0 to 4 are open from the start.
constexpr int32_t LOCKED_TEXTS[TRACK_COUNT] = {
    0,
    0,
    0,
    0,
    0,
    TXT_LOCKED_TRACK_SEBRING,
    TXT_LOCKED_TRACK_ROCKINGHAM,
    TXT_LOCKED_TRACK_FUKUOKA,
    TXT_LOCKED_TRACK_SILVERSTONE_SHORT,
    TXT_LOCKED_TRACK_HOCKENHEIM_SHORT,
    TXT_LOCKED_TRACK_SPRINGFIELD_SHORT,
    TXT_LOCKED_TRACK_ROCKINGHAM_OVAL,
};

struct t_track_screen_state {
    t_track_screen_parts parts;
    int32_t current_track;
    int32_t new_track_mode;
    t_texture_graphic* logo;
    t_texture_graphic* map;
};
t_track_screen_state track_screen{};

t_ui_object* make_text(t_ui_object* parent, float x, float y, float width, float height, int32_t font,
                       int32_t justification)
{
    return create_ui_object(UI_TYPE_TEXT,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                             ui_int(UI_ATTR_MAIN_FONT, font), ui_int(UI_ATTR_JUSTIFICATION, justification),
                             ui_attr(UI_ATTR_TEXT, u""), ui_colour(UI_ATTR_TEXT_COLOUR, 10)});
}

t_ui_object* make_graphic(t_ui_object* parent, float x, float y, float width, float height,
                          t_texture_graphic* picture)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                             ui_int(UI_ATTR_STRETCH, 1), ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE),
                             ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255),
                             ui_attr(UI_ATTR_PICTURE, picture)});
}

void set_text(t_ui_object* object, const char16_t* text)
{
    set_ui_attributes(object, {ui_attr(UI_ATTR_TEXT, text)});
}

void set_picture(t_ui_object* object, t_texture_graphic* picture)
{
    if (picture == nullptr) {
        set_ui_attributes(object, {ui_null(UI_ATTR_PICTURE)});
    } else {
        set_ui_attributes(object, {ui_attr(UI_ATTR_PICTURE, picture)});
    }
}

bool picture_loaded(const t_texture_graphic* picture)
{
    return picture != nullptr && texture_graphic_is_loaded(picture) != 0;
}

int32_t player_one_category()
{
    const t_team_record* team = get_team_by_id(get_player_team_id(0));
    return team != nullptr ? get_team_category(team) : 0;
}

void show_track_length(const t_track_record& track)
{
    char digits[32];
    t_screen_text line;
    if (get_player_speed_in_mph(0) != 0) {
        std::snprintf(digits, sizeof(digits), "%.3f ", static_cast<double>(track.length * METRES_TO_MILES));
        append_screen_ascii(line, digits);
        append_screen_text(line, get_language_text(TXT_MILES));
    } else {
        std::snprintf(digits, sizeof(digits), "%.3f ",
                      static_cast<double>(track.length * METRES_TO_KILOMETRES));
        append_screen_ascii(line, digits);
        append_screen_text(line, get_language_text(TXT_KILOMETRES_ABREVIATED));
    }
    set_text(track_screen.parts.length_value, screen_text(line));
}

void show_fastest_lap(const t_track_record& track)
{
    const int32_t category = player_one_category();
    const t_lap_entry& lap = track.record_laps[static_cast<std::size_t>(category)];
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    format_race_time_wide(time, lap.time);
    set_text(track_screen.parts.fastest_lap_value, time);
    set_text(track_screen.parts.record_holder, lap.driver_name);
}

void show_country(const t_track_record& track)
{
    const int32_t picture = get_track_country_picture(track.country);
    for (t_ui_object* flag : track_screen.parts.country) {
        set_picture(flag, picture >= 0 ? get_ui_graphic(picture) : nullptr);
        set_ui_visible(flag, picture >= 0 ? 1 : 0);
    }
}

void show_track_info()
{
    t_track_screen_parts& p = track_screen.parts;
    clear_background_movie();
    cancel_texture_graphic_loads();
    const t_track_record* track = get_track(track_screen.current_track);
    // Both pictures stay hidden until they have loaded (the frame update shows them).
    set_picture(p.track_button, nullptr);
    set_picture(p.picture, nullptr);
    set_ui_visible(p.picture, 0);
    track_screen.logo = load_track_logo(track_screen.current_track);
    track_screen.map = load_track_map(track_screen.current_track);
    if (track == nullptr) {
        return;
    }
    show_country(*track);
    set_text(p.name, track->name);
    show_track_length(*track);
    show_fastest_lap(*track);
    if (is_track_unlocked(track_screen.current_track) != 0) {
        set_text(p.locked_text, u"");
        set_ui_visible(p.lock, 0);
        set_footer_text_1_visible(1);
    } else {
        set_ui_attributes(p.locked_text,
                          {ui_int(UI_ATTR_TEXT_ID, get_locked_track_text(track_screen.current_track))});
        set_ui_visible(p.lock, 1);
        set_footer_text_1_visible(0);
    }
}

void start_track_preview()
{
    const t_track_record* track = get_track(track_screen.current_track);
    if (track == nullptr || track->directory == nullptr || movie_stream_playing() != 0) {
        return;
    }
    char file_name[TRACK_FILE_NAME_CAPACITY];
    std::snprintf(file_name, sizeof(file_name), "graphics\\anims\\tracks\\%s.pss", track->directory);
    play_frame_movie(file_name);
}

// The screen's draw hook, every frame while it is shown.
void track_screen_frame_update(t_ui_object* /*screen*/, int32_t /*argument*/)
{
    t_track_screen_parts& p = track_screen.parts;
    const bool logo_loaded = picture_loaded(track_screen.logo);
    const bool map_loaded = picture_loaded(track_screen.map);
    if (!logo_loaded || !map_loaded) {
        centre_ui_object_vertically(p.picture);
    }
    if (logo_loaded && ui_ops(p.track_button).get_picture(p.track_button, UI_PICTURE_MAIN) == nullptr) {
        set_picture(p.track_button, track_screen.logo);
    }
    if (async_loads_finished() != 0 && logo_loaded && map_loaded && ui_common(p.picture).visible == 0) {
        set_picture(p.picture, track_screen.map);
        set_ui_visible(p.picture, 1);
        start_track_preview();
    }
}

void clear_text_object(t_ui_object* object)
{
    set_ui_attributes(object, {ui_int(UI_ATTR_TEXT_ID, 0), ui_attr(UI_ATTR_TEXT, u"")});
}

void enter_track_screen(t_ui_object* screen)
{
    t_track_screen_parts& p = track_screen.parts;
    track_screen.new_track_mode = 0;
    const int32_t unlocked = find_newly_unlocked_track();
    if (unlocked >= 0) {
        track_screen.new_track_mode = 1;
        build_screen(screen, TXT_UNLOCKED_NEW_TRACK, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 0);
    } else {
        build_screen(screen, TXT_TRACK_SELECTION, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT,
                     get_weekend_repeat_flag() == 0 ? 1 : 0);
    }
    set_title_bar_parts_visible(1, 0);
    set_highlight_on(0, p.track_button, 1);
    push_overlay_event(register_track_keys, OVERLAY_NAME);
    if (track_screen.new_track_mode != 0) {
        track_screen.current_track = unlocked;
        get_track(unlocked)->newly_unlocked = 0;
        set_ui_visible(p.new_track_badge, 1);
        restart_ui_object_animations(p.new_track_badge);
    } else {
        track_screen.current_track = get_selected_track_index();
        if (track_screen.current_track < 0 || track_screen.current_track >= TRACK_COUNT) {
            track_screen.current_track = next_unlocked_track(-1, 1);
        }
        set_title_bar_children_state(1, 1);
        set_ui_visible(p.new_track_badge, 0);
    }
    show_track_info();
}

void leave_track_screen(t_ui_object* screen)
{
    t_track_screen_parts& p = track_screen.parts;
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    set_picture(p.picture, nullptr);
    set_picture(p.track_button, nullptr);
    free_track_logo();
    free_track_map();
    track_screen.logo = nullptr;
    track_screen.map = nullptr;
    unbuild_screen(screen);
    set_back_allowed(1);
    pop_event(register_track_keys);
}

void track_screen_build(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_track_screen(screen);
        return;
    }
    enter_track_screen(screen);
}

void step_track(int32_t step)
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    if (track_screen.new_track_mode != 0) {
        return;
    }
    int32_t track = track_screen.current_track + step;
    if (track < 0) {
        track = TRACK_COUNT - 1;
    } else if (track >= TRACK_COUNT) {
        track = 0;
    }
    track_screen.current_track = track;
    show_track_info();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void create_track_objects(t_ui_object* screen)
{
    t_track_screen_parts& p = track_screen.parts;
    p.track_button = create_button(0, screen, 0, track_screen_accept);
    set_ui_attributes(p.track_button,
                      {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_POSITION, INFO_X, 0.22f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 0.36f, 0.12f), ui_int(UI_ATTR_STRETCH, 1)});
    p.name = make_text(screen, INFO_X, 0.355f, 0.42f, 0.06f, TEXT_FONT, 1);
    // The first flag beside the logo, the second under the picture.
    p.country[0] = make_graphic(screen, 0.43f, 0.255f, 0.06f, 0.048f, nullptr);
    p.country[1] = make_graphic(screen, 0.86f, 0.655f, 0.075f, 0.06f, nullptr);
    const int32_t labels[2] = {TXT_TRACK_LENGTH, TXT_FASTEST_LAP};
    t_ui_object* values[2] = {nullptr, nullptr};
    for (int32_t row = 0; row < 2; ++row) {
        const float y = FIRST_ROW_Y + ROW_HEIGHT * static_cast<float>(row);
        t_ui_object* label = make_text(screen, INFO_X, y, LABEL_WIDTH, ROW_HEIGHT, SMALL_FONT, 1);
        set_ui_attributes(label, {ui_int(UI_ATTR_TEXT_ID, labels[row])});
        values[row] = make_text(screen, VALUE_X, y, VALUE_WIDTH, ROW_HEIGHT, SMALL_FONT, 1);
    }
    p.length_value = values[0];
    p.fastest_lap_value = values[1];
    p.record_holder =
        make_text(screen, VALUE_X, FIRST_ROW_Y + 2.0f * ROW_HEIGHT, VALUE_WIDTH, ROW_HEIGHT, SMALL_FONT, 1);
    // Room for five lines of the locked text, which runs longer in some languages.
    p.lock = make_graphic(screen, INFO_X, 0.61f, 0.05f, 0.0667f, get_ui_graphic(UI_GRAPHIC_IC_LOCK));
    p.locked_text = make_text(screen, INFO_X + 0.065f, 0.59f, 0.375f, 0.25f, SMALL_FONT, 1);
    set_ui_attributes(p.locked_text, {ui_int(UI_ATTR_WORD_WRAP, 1)});
    p.picture = make_graphic(screen, 0.5f, 0.24f, 0.44f, 0.4f, nullptr);
    // Where the locked text stands otherwise, at the picture's own proportions.
    p.new_track_badge = make_graphic(screen, INFO_X, 0.6f, 0.3f, 0.2f, get_ui_graphic(UI_GRAPHIC_UNLOCKED));
    set_ui_visible(p.lock, 0);
    set_ui_visible(p.new_track_badge, 0);
}

}  // namespace

void create_track_screen()
{
    s_track = create_screen(TRACK_SCREEN_NUMBER, track_screen_build);
    set_ui_attributes(s_track,
                      {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(track_screen_frame_update))});
    create_track_objects(s_track);
}

void register_track_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, track_screen_previous);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, track_screen_next);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, track_screen_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, track_screen_back);
}

int32_t get_track_screen_track()
{
    return track_screen.current_track;
}

int32_t is_track_screen_in_new_track_mode()
{
    return track_screen.new_track_mode;
}

int32_t get_locked_track_text(int32_t track)
{
    if (track < 0 || track >= TRACK_COUNT) {
        fatal_error("s_track.c unknown track for locked text");
    }
    return LOCKED_TEXTS[track];
}

int32_t get_track_country_picture(int32_t country)
{
    for (const t_country_picture& row : COUNTRY_PICTURES) {
        if (row.country == country) {
            return row.picture;
        }
    }
    return -1;
}

const t_track_screen_parts& get_track_screen_parts()
{
    return track_screen.parts;
}

void track_screen_previous(t_input_event& /*event*/)
{
    step_track(-1);
}

void track_screen_next(t_input_event& /*event*/)
{
    step_track(1);
}

void track_screen_back(t_input_event& event)
{
    if (track_screen.new_track_mode == 0) {
        if (popup_box_is_open() != 0) {
            close_popup_box();
        }
        if (get_weekend_repeat_flag() != 0) {
            return;
        }
        clear_text_object(track_screen.parts.locked_text);
    }
    go_back_screen(event);
}

void track_screen_accept(t_ui_object* /*button*/, int32_t /*argument*/)
{
    if (track_screen.new_track_mode != 0) {
        set_back_allowed(1);
        t_input_event event{};
        track_screen_back(event);
        return;
    }
    if (is_track_unlocked(track_screen.current_track) == 0) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    clear_text_object(track_screen.parts.locked_text);
    cancel_texture_graphic_loads();
    set_selected_track(get_track(track_screen.current_track));
    game_action_next_screen(s_track, 1);
}
