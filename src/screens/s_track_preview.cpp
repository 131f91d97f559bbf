#include "screens/s_track_preview.h"

#include <array>
#include <cstdio>

#include "databases/db_car.h"
#include "databases/db_track.h"
#include "game/c_teammsg.h"
#include "game/g_actions.h"
#include "game/g_options.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_capture.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"

namespace {

constexpr float METRES_PER_MILE = 1609.344f;
constexpr float METRES_PER_KILOMETRE = 1000.0f;
constexpr float LABEL_X = 0.1f;
constexpr float VALUE_X = 0.5f;
constexpr float FIRST_ROW_Y = 0.6f;
constexpr float ROW_SPACING = 0.055f;

constexpr int32_t ROW_LABELS[TRACK_PREVIEW_ROWS] = {
    TXT_TRACK_PREVIEW_PRO_LAP_RECORD,
    TXT_TRACK_PREVIEW_GTS_LAP_RECORD,
    TXT_TRACK_PREVIEW_GT_LAP_RECORD,
    TXT_TRACK_LENGTH,
};
constexpr int32_t ROW_CATEGORIES[TRACK_PREVIEW_ROWS - 1] = {CATEGORY_PRO, CATEGORY_GTS, CATEGORY_GT};

struct t_track_preview_state {
    t_ui_object* logo;
    t_ui_object* map;
    t_ui_object* message;
    t_ui_object* panel;
    std::array<t_ui_object*, TRACK_PREVIEW_ROWS> labels;
    std::array<t_ui_object*, TRACK_PREVIEW_ROWS> values;
};
t_track_preview_state preview{};

void press_track_preview(t_ui_object* /*object*/, int32_t /*argument*/)
{
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    game_action_next_screen(s_track_preview, 1);
}

void fill_track_preview()
{
    const t_track_record* track = get_current_track();
    const int32_t index = get_current_track_index();
    set_ui_attributes(preview.logo,
                      {ui_attr(UI_ATTR_PICTURE, track != nullptr ? load_track_logo(index) : nullptr)});
    set_ui_attributes(preview.map,
                      {ui_attr(UI_ATTR_PICTURE, track != nullptr ? load_track_map(index) : nullptr)});
    const char16_t* message = get_pending_team_manager_message(0, 0);
    set_ui_attributes(preview.message, {ui_attr(UI_ATTR_TEXT, message != nullptr ? message : u"")});
    for (int32_t row = 0; row < TRACK_PREVIEW_ROWS; ++row) {
        char16_t text[64] = u"-";
        if (track != nullptr) {
            format_track_preview_value(text, *track, row);
        }
        set_ui_attributes(preview.values[static_cast<std::size_t>(row)], {ui_attr(UI_ATTR_TEXT, text)});
    }
}

void build_track_preview_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        set_ui_attributes(preview.logo, {ui_null(UI_ATTR_PICTURE)});
        set_ui_attributes(preview.map, {ui_null(UI_ATTR_PICTURE)});
        free_track_logo();
        free_track_map();
        unbuild_screen(screen);
        return;
    }
    // No picture loads while a movie streams: the last screen's movie stops first.
    set_background_movie_type(BACKGROUND_MOVIE_NONE, screen);
    fill_track_preview();
    build_screen(screen, TXT_TRACK_PREVIEW, 1, SCREEN_KIND_MENU, BACKGROUND_MOVIE_TRACK, FOOTER_MODE_CONTINUE,
                 0);
    set_highlight(preview.panel, 1);
}

t_ui_object* create_picture(float x, float y, float width, float height)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, s_track_preview),
                             ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_STRETCH, 1),
                             ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
}

}  // namespace

void format_track_preview_value(char16_t (&text)[64], const t_track_record& track, int32_t row)
{
    if (row < 0 || row >= TRACK_PREVIEW_ROWS) {
        fatal_error("s_track_preview: unknown row %d", row);
    }
    if (row < TRACK_PREVIEW_ROWS - 1) {
        const float time = track.record_laps[ROW_CATEGORIES[row]].time;
        if (time <= 0.0f) {
            ascii_to_wide("-", text);
            return;
        }
        char16_t time_text[RACE_TIME_TEXT_CAPACITY] = {};
        format_race_time_wide(time_text, time);
        std::copy(std::begin(time_text), std::end(time_text), text);
        return;
    }
    const bool miles = get_player_speed_in_mph(0) != 0;
    const float length = track.length / (miles ? METRES_PER_MILE : METRES_PER_KILOMETRE);
    char number[32] = {};
    std::snprintf(number, sizeof number, "%.2f ", static_cast<double>(length));
    ascii_to_wide(number, text);
    int32_t end = 0;
    while (text[end] != 0) {
        ++end;
    }
    for (const char16_t* unit = get_language_text(miles ? TXT_MILES : TXT_KILOMETRES_ABREVIATED);
         *unit != 0 && end + 1 < 64; ++unit) {
        text[end++] = *unit;
    }
    text[end] = 0;
}

void create_track_preview_screen()
{
    s_track_preview = create_screen(TRACK_PREVIEW_SCREEN_NUMBER, build_track_preview_screen);
    preview.logo = create_picture(0.08f, 0.17f, 0.3f, 0.12f);
    preview.map = create_picture(0.6f, 0.17f, 0.3f, 0.38f);
    preview.message = create_row_text(s_track_preview, 0.08f, 0.32f, 0.48f, 0);
    set_ui_attributes(preview.message,
                      {ui_floats(UI_ATTR_RELATIVE_SIZE, 0.48f, 0.24f), ui_int(UI_ATTR_WORD_WRAP, 1)});
    preview.panel = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, s_track_preview), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.06f, 0.58f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.88f, 0.25f), ui_rgba(UI_ATTR_FILL_COLOUR, 19, 37, 82, 200),
         ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(press_track_preview))});
    for (int32_t row = 0; row < TRACK_PREVIEW_ROWS; ++row) {
        const float y = FIRST_ROW_Y + ROW_SPACING * static_cast<float>(row);
        t_ui_object* label = create_row_text(s_track_preview, LABEL_X, y, 0.4f, 0);
        set_ui_attributes(label, {ui_int(UI_ATTR_TEXT_ID, ROW_LABELS[row])});
        preview.labels[static_cast<std::size_t>(row)] = label;
        preview.values[static_cast<std::size_t>(row)] = create_row_text(s_track_preview, VALUE_X, y, 0.4f, 0);
    }
}
