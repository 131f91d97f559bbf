#include "screens/s_chall.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "databases/db_team.h"
#include "databases/db_track.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_autosv.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* CHALLENGE_OVERLAY = "s_chall event overlay";
constexpr int32_t AUTOSAVE_GAME_DATA = 1;
constexpr float LOCK_FADE_SECONDS = 0.5f;
constexpr uint32_t FRONT_END_TEXTURE_GROUP = 1;

// The event pictures under graphics\, by event.
constexpr std::array<const char*, CHALLENGE_EVENT_COUNT> EVENT_PICTURES = {
    "chall\\cars\\auditt",   "chall\\gtcup",         "chall\\cars\\noble",   "chall\\ukgerm",
    "chall\\cars\\quaife",   "chall\\eurocup",       "chall\\cars\\bmwm3",   "chall\\germgt",
    "chall\\sprint",         "chall\\cars\\sintura", "chall\\gtscup",        "chall\\cars\\panozesp",
    "chall\\storm",          "chall\\cars\\vemac",   "chall\\sebcup",        "chall\\cars\\lister",
    "chall\\atlantic",       "chall\\cars\\mclaren", "chall\\ukcup",         "chall\\fareast",
    "chall\\cars\\bmw",      "chall\\procup",        "chall\\cars\\dome",    "chall\\highspd",
    "chall\\cars\\panoz",    "chall\\fastfuri",      "chall\\cars\\bentley", "chall\\traffic",
    "chall\\cars\\audi",     "chall\\audibent",      "chall\\cars\\pilbeam", "chall\\sebring",
    "chall\\cars\\listerlm", "chall\\bonus",         "chall\\usjapeur",      "chall\\rockov",
    "chall\\cars\\champcar",
};

// The strip: pictures at whole slots around the current event, one more on each side than the
// screen shows so that a slide never uncovers a gap.
constexpr int32_t STRIP_REACH = 4;
constexpr int32_t STRIP_PICTURES = 2 * STRIP_REACH + 1;
constexpr float STRIP_CENTRE_X = 0.435f;
constexpr float STRIP_Y = 0.165f;
constexpr float STRIP_PICTURE_SIZE = 0.13f;  // of the width; the height keeps the pictures' 4:3
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);

struct t_challenge_state {
    std::array<t_texture_graphic*, CHALLENGE_EVENT_COUNT> pictures;
    std::array<t_ui_object*, STRIP_PICTURES> strip;
    t_ui_object* strip_area;
    t_ui_object* strip_frame;
    t_ui_object* info;
    t_ui_object* name;
    t_ui_object* group;
    t_ui_object* description;
    t_ui_object* locked_text;
    t_ui_object* picture_box;
    t_ui_object* lock;
    t_ui_object* laps_column;
    t_ui_object* track_column;
    t_ui_object* entries;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    int32_t current;
    int32_t shown;
    int32_t strip_state;
    float offset;  // of the screen's width, 0 .. one spacing
};
t_challenge_state chall{};

void play(int32_t voice)
{
    play_ui_sound(voice, get_sound_volume());
}

int32_t count_unlocked_events()
{
    int32_t unlocked = 0;
    for (int32_t event = 0; event < CHALLENGE_EVENT_COUNT; ++event) {
        unlocked += is_challenge_unlocked(event) != 0 ? 1 : 0;
    }
    return unlocked;
}

float strip_height()
{
    return STRIP_PICTURE_SIZE * 0.75f * 640.0f / 480.0f;
}

// The strip's pictures at their slots, shifted by the slide's offset against its direction.
void place_strip()
{
    float shift = 0.0f;
    if (chall.strip_state == STRIP_SLIDING_RIGHT) {
        shift = CHALLENGE_STRIP_SPACING - chall.offset;
    } else if (chall.strip_state == STRIP_SLIDING_LEFT) {
        shift = chall.offset - CHALLENGE_STRIP_SPACING;
    }
    for (int32_t slot = 0; slot < STRIP_PICTURES; ++slot) {
        const float x =
            STRIP_CENTRE_X + CHALLENGE_STRIP_SPACING * static_cast<float>(slot - STRIP_REACH) + shift;
        set_ui_relative_position(chall.strip[static_cast<std::size_t>(slot)], x, STRIP_Y);
    }
}

void fill_strip()
{
    for (int32_t slot = 0; slot < STRIP_PICTURES; ++slot) {
        const int32_t event = step_challenge_event(chall.current, slot - STRIP_REACH, chall.shown);
        const int32_t alpha = is_challenge_unlocked(event) != 0 ? 255 : LOCKED_PICTURE_ALPHA;
        set_ui_attributes(chall.strip[static_cast<std::size_t>(slot)],
                          {ui_attr(UI_ATTR_PICTURE, chall.pictures[static_cast<std::size_t>(event)]),
                           ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, alpha)});
    }
    place_strip();
}

void fill_entries(int32_t event)
{
    destroy_ui_object_children(chall.laps_column);
    destroy_ui_object_children(chall.track_column);
    add_table_row(chall.laps_column, get_language_text(TXT_LAPS));
    add_table_row(chall.track_column, get_language_text(TXT_TRACKS));
    const int32_t races = count_challenge_races(event);
    for (int32_t race = 0; race < races; ++race) {
        const t_track_record* track = get_challenge_race_track(event, race);
        set_table_cell_number(chall.laps_column, get_challenge_race_laps(event, race));
        add_table_row_text(chall.track_column,
                           track != nullptr && track->name != nullptr ? track->name : u"");
    }
    layout_table(chall.entries, chall.top_edge, chall.bottom_edge);
}

void show_lock(bool locked, bool fade)
{
    const int32_t alpha = locked ? 255 : 0;
    set_ui_attributes(chall.lock,
                      {ui_int(UI_ATTR_VISIBLE, 1), ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, alpha),
                       ui_float(UI_ATTR_COLOUR_DURATION, fade ? LOCK_FADE_SECONDS : 0.0f),
                       ui_float(UI_ATTR_COLOUR_TIME, 0.0f), ui_int(UI_ATTR_COLOUR_ACTIVE, 1)});
    if (!fade) {
        set_ui_attributes(chall.lock, {ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, alpha)});
    }
}

void refresh_challenge()
{
    const int32_t event = chall.current;
    const bool unlocked = is_challenge_unlocked(event) != 0;
    fill_strip();
    set_ui_attributes(chall.name, {ui_attr(UI_ATTR_TEXT, get_challenge_event_name(event))});
    const char16_t* group = get_challenge_group_text(event);
    set_ui_attributes(chall.group, {ui_attr(UI_ATTR_TEXT, group != nullptr ? group : u"")});
    set_ui_attributes(chall.description, {ui_attr(UI_ATTR_TEXT, get_challenge_description_text(event))});
    set_ui_attributes(chall.locked_text, {ui_attr(UI_ATTR_TEXT, get_challenge_locked_text(event))});
    set_ui_attributes(chall.picture_box,
                      {ui_attr(UI_ATTR_PICTURE, chall.pictures[static_cast<std::size_t>(event)]),
                       ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, unlocked ? 255 : 100)});
    fill_entries(event);
    set_ui_visible(chall.description, unlocked ? 1 : 0);
    set_ui_visible(chall.entries, unlocked ? 1 : 0);
    set_ui_visible(chall.locked_text, unlocked ? 0 : 1);
    set_footer_text_1_visible(unlocked ? 1 : 0);
}

// The strip's slide, once a frame while the strip is drawn.
void animate_strip(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (chall.strip_state == STRIP_STILL) {
        return;
    }
    chall.offset += frame_timer.frame_time * CHALLENGE_STRIP_SPEED;
    if (chall.offset >= CHALLENGE_STRIP_SPACING) {
        chall.offset = 0.0f;
        chall.strip_state = STRIP_STILL;
    }
    place_strip();
}

void step_event(int32_t step)
{
    if (chall.strip_state != STRIP_STILL) {
        return;
    }
    const bool was_unlocked = is_challenge_unlocked(chall.current) != 0;
    chall.current = step_challenge_event(chall.current, step, chall.shown);
    chall.strip_state = step < 0 ? STRIP_SLIDING_LEFT : STRIP_SLIDING_RIGHT;
    chall.offset = 0.0f;
    const bool unlocked = is_challenge_unlocked(chall.current) != 0;
    if (was_unlocked != unlocked) {
        show_lock(!unlocked, true);
    }
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    set_challenge_index(chall.current);
    refresh_challenge();
    play(UI_VOICE_NAVIGATE);
}

void challenge_left(t_input_event& /*event*/)
{
    step_event(-1);
}

void challenge_right(t_input_event& /*event*/)
{
    step_event(1);
}

void challenge_accept(t_input_event& /*event*/)
{
    if (is_challenge_unlocked(chall.current) == 0) {
        play(UI_VOICE_DISABLED);
        return;
    }
    set_ui_visible(chall.info, 0);
    start_challenge_event(chall.current);
    play(UI_VOICE_ACCEPT);
    game_action_next_screen(s_chall, 1);
}

void challenge_back(t_input_event& event)
{
    if (is_challenge_unlocked(chall.current) == 0) {
        show_lock(false, true);
    }
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    set_ui_visible(chall.info, 0);
    go_back_screen(event);
}

void bind_challenge_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, challenge_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, challenge_right);
    register_key_handler(0, 0, PAD_KEY_CROSS, STATE_DOWN, challenge_accept);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, challenge_back);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, challenge_back);
}

void enter_challenge(t_ui_object* screen)
{
    build_screen(screen, TXT_CHALLENGE, 1, SCREEN_KIND_MENU, 6, FOOTER_MODE_ACCEPT, 1);
    set_title_bar_colour(125, 255, 25, 255);
    remove_overlay_event(bind_challenge_keys);  // entered again without leaving
    push_overlay_event(bind_challenge_keys, CHALLENGE_OVERLAY);
    set_ui_visible(chall.info, 1);

    const int32_t hidden =
        count_hidden_challenge_events(count_unlocked_events(), get_secret_challenge_count());
    chall.shown = CHALLENGE_EVENT_COUNT - hidden;
    chall.current = find_opening_challenge_event(chall.shown);
    chall.strip_state = STRIP_STILL;
    chall.offset = 0.0f;
    set_challenge_index(chall.current);
    set_highlight(chall.name, 1);
    show_lock(is_challenge_unlocked(chall.current) == 0, false);
    refresh_challenge();

    if (find_newly_unlocked_team() >= 0 && s_team != nullptr) {
        show_ui_screen(s_team);
    } else if (find_newly_unlocked_track() >= 0 && s_track != nullptr) {
        show_ui_screen(s_track);
    } else if (game_data_needs_saving() != 0) {
        start_autosave(AUTOSAVE_GAME_DATA);
    }
}

void build_challenge(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_challenge_keys);
        return;
    }
    enter_challenge(screen);
}

t_ui_object* create_text(t_ui_object* parent, float x, float y, float width, float height, int32_t font)
{
    return create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_JUSTIFICATION, 1),
                       ui_int(UI_ATTR_MAIN_FONT, font), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255),
                       ui_int(UI_ATTR_WORD_WRAP, 1), ui_attr(UI_ATTR_TEXT, u"")});
}

t_ui_object* create_picture(t_ui_object* parent, float x, float y, float width, float height)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_STRETCH, 1),
                             ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
}

void load_event_pictures()
{
    for (int32_t event = 0; event < CHALLENGE_EVENT_COUNT; ++event) {
        char path[96];
        std::snprintf(path, sizeof(path), "graphics\\%s.psd",
                      EVENT_PICTURES[static_cast<std::size_t>(event)]);
        chall.pictures[static_cast<std::size_t>(event)] =
            load_texture_graphic_file(path, FRONT_END_TEXTURE_GROUP, TEXTURE_LOAD_SYNCHRONOUS);
    }
}

}  // namespace

void create_challenge_screen()
{
    s_chall = create_screen(CHALLENGE_SCREEN_NUMBER, build_challenge);
    load_event_pictures();
    chall.strip_area = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, s_chall), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0),
                       ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(animate_strip))});
    const float height = strip_height();
    chall.strip_frame = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, chall.strip_area),
                       ui_floats(UI_ATTR_RELATIVE_POSITION, STRIP_CENTRE_X - 0.01f, STRIP_Y - 0.013f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, STRIP_PICTURE_SIZE + 0.02f, height + 0.026f),
                       ui_rgba(UI_ATTR_FILL_COLOUR, 125, 255, 25, 70),
                       ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    for (int32_t slot = 0; slot < STRIP_PICTURES; ++slot) {
        chall.strip[static_cast<std::size_t>(slot)] =
            create_picture(chall.strip_area, STRIP_CENTRE_X, STRIP_Y, STRIP_PICTURE_SIZE, height);
    }
    chall.info = create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, s_chall),
                                                 ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                 ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f),
                                                 ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    create_ui_object(UI_TYPE_AREA,
                     {ui_attr(UI_ATTR_PARENT, chall.info), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.04f, 0.37f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 0.92f, 0.5f),
                      ui_rgba(UI_ATTR_FILL_COLOUR, 10, 20, 50, 170),
                      ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    chall.picture_box = create_picture(chall.info, 0.06f, 0.39f, 0.26f, 0.26f);
    chall.lock = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, chall.info), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.16f, 0.47f),
         ui_int(UI_ATTR_AUTO_SIZE, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_IC_LOCK)),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 0)});
    chall.name = create_text(chall.info, 0.35f, 0.425f, 0.59f, 0.05f, 1);
    set_ui_attributes(chall.name, {ui_rgba(UI_ATTR_TEXT_COLOUR, 125, 255, 25, 255)});
    chall.group = create_text(chall.info, 0.35f, 0.38f, 0.59f, 0.045f, 1);
    set_ui_attributes(chall.group, {ui_rgba(UI_ATTR_TEXT_COLOUR, 170, 190, 220, 255)});
    chall.description = create_text(chall.info, 0.35f, 0.47f, 0.59f, 0.165f, 1);
    chall.locked_text = create_text(chall.info, 0.35f, 0.475f, 0.59f, 0.3f, 1);
    chall.entries = create_ui_object(UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, chall.info),
                                                    ui_floats(UI_ATTR_RELATIVE_POSITION, 0.35f, 0.64f),
                                                    ui_floats(UI_ATTR_RELATIVE_SIZE, 0.59f, 0.22f),
                                                    ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    chall.top_edge = create_table_edge(chall.entries, 1);
    chall.bottom_edge = create_table_edge(chall.entries, 0);
    chall.laps_column = create_table(chall.entries, 0.0f, 0.0f, 0.22f, 1.0f, 0, nullptr, CELL_COLOUR);
    chall.track_column = create_table(chall.entries, 0.22f, 0.0f, 0.78f, 1.0f, 1, nullptr, CELL_COLOUR);
}

int32_t count_hidden_challenge_events(int32_t unlocked, int32_t hidden_setting)
{
    if (unlocked >= CHALLENGE_EVENT_COUNT) {
        return 0;
    }
    if (unlocked < CHALLENGE_EVENT_COUNT - hidden_setting) {
        return hidden_setting;
    }
    return CHALLENGE_EVENT_COUNT - 1 - unlocked;
}

int32_t find_opening_challenge_event(int32_t shown)
{
    const int32_t last = std::max(0, std::min(shown, CHALLENGE_EVENT_COUNT) - 1);
    for (int32_t event = 0; event < last; ++event) {
        if (is_challenge_completed(event) == 0) {
            return event;
        }
    }
    return last;
}

int32_t step_challenge_event(int32_t current, int32_t step, int32_t shown)
{
    if (shown <= 0) {
        return 0;
    }
    const int32_t next = (current + step) % shown;
    return next < 0 ? next + shown : next;
}

int32_t get_challenge_screen_event()
{
    return chall.current;
}

int32_t get_challenge_screen_shown()
{
    return chall.shown;
}

int32_t get_challenge_strip_state()
{
    return chall.strip_state;
}
