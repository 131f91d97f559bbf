#include "screens/s_pl_nam.h"

#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_fonts.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* NAME_OVERLAY = "s_player_name event overlay";
constexpr int32_t NAME_FONT = 1;
constexpr int32_t LETTERS = 26;
constexpr int32_t DIGITS = 10;
constexpr int32_t KEY_ROWS = NAME_KEY_COUNT / NAME_KEY_COLUMNS;
constexpr float KEYBOARD_X = 0.16f;
constexpr float KEYBOARD_Y = 0.38f;
constexpr float KEY_WIDTH = 0.08f;
constexpr float KEY_HEIGHT = 0.07f;
constexpr float KEY_SPACING_X = 0.087f;
constexpr float KEY_SPACING_Y = 0.085f;
constexpr float ROW_FADE_DELAY = 0.12f;  // seconds between rows
constexpr float ROW_FADE_TIME = 0.4f;

enum t_name_mode : int32_t {
    NAME_MODE_LAP_RECORD,
    NAME_MODE_PLAYER,
};

struct t_mode_row {
    int32_t title;
    int32_t title_argument;
    int32_t back_allowed;
};
constexpr t_mode_row MODE_ROWS[] = {
    {TXT_NEW_LAP_RECORD, 1, 0},
    {TXT_ENTER_YOUR_NAME, 0, 1},
};

struct t_name_state {
    std::array<t_ui_object*, NAME_KEY_COUNT> keys;
    t_ui_object* name;
    t_ui_object* frame;
    t_name_entry entry;
    int32_t editor;
    int32_t mode;
};
t_name_state names{};

int32_t name_length(const t_name_entry& entry)
{
    int32_t length = 0;
    while (length < PLAYER_NAME_LENGTH && entry.text[static_cast<std::size_t>(length)] != u'\0') {
        ++length;
    }
    return length;
}

void set_name(t_name_entry& entry, const char16_t* text)
{
    entry.text.fill(u'\0');
    for (int32_t i = 0; text != nullptr && i < PLAYER_NAME_LENGTH && text[i] != u'\0'; ++i) {
        entry.text[static_cast<std::size_t>(i)] = text[i];
    }
}

bool is_character_code(int32_t code)
{
    return (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9');
}

// The width test of the screen: the name text's font, against the field scaled to the display.
bool name_fits_field(const char16_t* name, const char16_t* addition)
{
    char16_t joined[PLAYER_NAME_LENGTH + 2] = {};
    int32_t length = 0;
    for (const char16_t* part : {name, addition}) {
        for (const char16_t* c = part; *c != u'\0' && length < PLAYER_NAME_LENGTH + 1; ++c) {
            joined[length++] = *c;
        }
    }
    save_text_state();
    set_font(NAME_FONT);
    const float width = get_text_width(joined);
    restore_text_state();
    return width < scale_x_to_display(NAME_FIELD_WIDTH);
}

t_ui_rgba editor_colour()
{
    return get_car_slot_colour(names.editor);
}

void show_name()
{
    const t_ui_rgba colour = editor_colour();
    set_ui_attributes(names.name, {ui_attr(UI_ATTR_TEXT, names.entry.text.data()), ui_int(UI_ATTR_VISIBLE, 1),
                                   ui_rgba(UI_ATTR_TEXT_COLOUR, colour.red, colour.green, colour.blue, 255)});
}

void play(int32_t voice)
{
    play_ui_sound(voice, get_sound_volume());
}

// The editor's highlight on OK; the other player's goes to the screen itself.
void place_highlights()
{
    const int32_t other = 1 - names.editor;
    set_highlight_on(other, s_pl_nam, 1);
    set_highlight_on(names.editor, names.keys[NAME_KEY_COUNT - 1], 1);
}

// A new editor on the screen as it stands: the name, the first-key flag and the highlight.
void begin_editing()
{
    set_name(names.entry, get_player_name(names.editor));
    if (names.entry.text[0] == u'\0') {
        set_name(names.entry, get_language_text(TXT_PLAYER));
    }
    names.entry.first_key = 1;
    show_name();
    place_highlights();
}

void finish_lap_record()
{
    set_lap_record_name(names.entry.text.data());
    play(UI_VOICE_ACCEPT);
    const int32_t next = get_new_lap_record_player();
    if (next == 0 || next == 1) {
        names.editor = next;
        begin_editing();
        return;
    }
    names.editor = 0;
    pop_ui_screen(0);
}

void finish_player_name()
{
    if (enter_cheat_code(names.entry.text.data()) == 1) {
        set_name(names.entry, u"");
        show_name();
        play(UI_VOICE_SWOOSH);
        return;
    }
    set_player_name(names.editor, names.entry.text.data());
    play(UI_VOICE_ACCEPT);
    if (names.editor + 1 < get_human_player_count()) {
        ++names.editor;
        begin_editing();
        return;
    }
    names.editor = 0;
    pop_ui_screen(0);
    game_action_next_screen(s_pl_nam, 1);
}

void press_name_key(t_input_event& event)
{
    if (static_cast<int32_t>(event.player) != names.editor) {
        return;
    }
    const t_ui_object* key = find_player_highlight_in_screen(names.editor, s_pl_nam);
    if (key == nullptr || key == s_pl_nam) {
        return;
    }
    const t_name_key_result result = type_name_key(names.entry, ui_common(key).number, name_fits_field);
    switch (result) {
    case NAME_KEY_ADDED:
        play(UI_VOICE_ACCEPT);
        break;
    case NAME_KEY_REMOVED:
        play(UI_VOICE_BACK);
        break;
    case NAME_KEY_REFUSED:
        play(UI_VOICE_DISABLED);
        break;
    case NAME_KEY_FINISHED:
        if (names.entry.text[0] == u'\0') {
            set_name(names.entry, get_language_text(TXT_PLAYER));
        }
        if (names.mode == NAME_MODE_LAP_RECORD) {
            finish_lap_record();
        } else {
            finish_player_name();
        }
        return;
    }
    show_name();
}

void leave_name_entry(t_input_event& event)
{
    if (is_back_allowed() == 0 || static_cast<int32_t>(event.player) != names.editor) {
        return;
    }
    set_ui_visible(names.name, 0);
    names.editor = 0;  // the next visit starts again with the first player
    go_back_screen(event);
}

void bind_name_keys()
{
    // The second controller's highlight keys first: the screen's own keys take over from them.
    if (get_human_player_count() >= 1) {
        bind_highlight_keys_default();
    }
    for (int32_t slot = 0; slot < HIGHLIGHT_PLAYERS; ++slot) {
        register_key_handler(slot, 0, PAD_KEY_CROSS, STATE_DOWN, press_name_key);
        register_key_handler(slot, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_name_entry);
        register_key_handler(slot, 0, PAD_KEY_BACK, STATE_DOWN, leave_name_entry);
    }
}

void style_keys()
{
    for (int32_t index = 0; index < NAME_KEY_COUNT; ++index) {
        t_ui_object* key = names.keys[static_cast<std::size_t>(index)];
        const float delay = ROW_FADE_DELAY * static_cast<float>(index / NAME_KEY_COLUMNS);
        set_button_style(key, 0);
        apply_button_colours(key);
        set_ui_attributes(key, {ui_float(UI_ATTR_COLOUR_DELAY, delay),
                                ui_float(UI_ATTR_COLOUR_DURATION, ROW_FADE_TIME),
                                ui_float(UI_ATTR_COLOUR_TIME, 0.0f), ui_int(UI_ATTR_COLOUR_ACTIVE, 1)});
    }
}

void enter_name_entry(t_ui_object* screen)
{
    const int32_t record_holder = get_new_lap_record_player();
    if (record_holder == 0 || record_holder == 1) {
        names.mode = NAME_MODE_LAP_RECORD;
        names.editor = record_holder;
    } else {
        names.mode = NAME_MODE_PLAYER;
    }
    const t_mode_row& row = MODE_ROWS[names.mode];
    style_keys();
    build_screen(screen, row.title, 1, SCREEN_KIND_MENU, 1, row.title_argument, row.back_allowed);
    remove_overlay_event(bind_name_keys);  // entered again without leaving
    push_overlay_event(bind_name_keys, NAME_OVERLAY);
    begin_editing();
}

void build_name_entry(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_name_keys);
        return;
    }
    enter_name_entry(screen);
}

t_ui_object* create_name_key(int32_t index)
{
    const int32_t column = index % NAME_KEY_COLUMNS;
    const int32_t row = index / NAME_KEY_COLUMNS;
    const int32_t code = get_name_key_code(index);
    char16_t label[2] = {static_cast<char16_t>(code), u'\0'};
    t_ui_object* key = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, s_pl_nam), ui_int(UI_ATTR_NUMBER, code), ui_int(UI_ATTR_DISABLED, 0),
         ui_floats(UI_ATTR_RELATIVE_POSITION, KEYBOARD_X + KEY_SPACING_X * static_cast<float>(column),
                   KEYBOARD_Y + KEY_SPACING_Y * static_cast<float>(row)),
         ui_floats(UI_ATTR_RELATIVE_SIZE, KEY_WIDTH, KEY_HEIGHT)});
    set_button_style(key, 0);
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, key), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_STRETCH, 1),
                      ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
    switch (code) {
    case NAME_KEY_DOT:
        set_ui_attributes(key, {ui_attr(UI_ATTR_TEXT, u".")});
        break;
    case NAME_KEY_SPACE:
        set_ui_attributes(key, {ui_attr(UI_ATTR_TEXT, u"Sp")});
        break;
    case NAME_KEY_DELETE:
        set_ui_attributes(key, {ui_attr(UI_ATTR_TEXT, u"Del")});
        break;
    case NAME_KEY_OK:
        set_ui_attributes(key, {ui_int(UI_ATTR_TEXT_ID, TXT_OK)});
        break;
    default:
        set_ui_attributes(key, {ui_attr(UI_ATTR_TEXT, label)});
        break;
    }
    apply_button_colours(key);
    return key;
}

void link_keys()
{
    for (int32_t index = 0; index < NAME_KEY_COUNT; ++index) {
        const int32_t column = index % NAME_KEY_COLUMNS;
        const int32_t row = index / NAME_KEY_COLUMNS;
        const int32_t right = row * NAME_KEY_COLUMNS + (column + 1) % NAME_KEY_COLUMNS;
        const int32_t down = ((row + 1) % KEY_ROWS) * NAME_KEY_COLUMNS + column;
        link_buttons_left_right(names.keys[static_cast<std::size_t>(index)],
                                names.keys[static_cast<std::size_t>(right)]);
        link_buttons_up_down(names.keys[static_cast<std::size_t>(index)],
                             names.keys[static_cast<std::size_t>(down)]);
    }
}

}  // namespace

t_name_key_result type_name_key(t_name_entry& entry, int32_t code, t_name_fits fits)
{
    const int32_t first_key = entry.first_key;
    entry.first_key = 0;
    if (code == NAME_KEY_OK) {
        return NAME_KEY_FINISHED;
    }
    int32_t length = name_length(entry);
    if (code == NAME_KEY_DELETE) {
        if (length > 0) {
            entry.text[static_cast<std::size_t>(length - 1)] = u'\0';
        }
        return NAME_KEY_REMOVED;
    }
    if (length >= PLAYER_NAME_LENGTH) {
        return NAME_KEY_REFUSED;
    }
    char16_t addition[2] = {u'\0', u'\0'};
    if (code == NAME_KEY_DOT) {
        addition[0] = u'.';
    } else if (code == NAME_KEY_SPACE) {
        addition[0] = u' ';
    } else if (is_character_code(code)) {
        if (first_key != 0) {
            entry.text.fill(u'\0');
            length = 0;
        }
        addition[0] = static_cast<char16_t>(code);
        const bool after_word_start = length > 0 && entry.text[static_cast<std::size_t>(length - 1)] != u' ';
        if (after_word_start && code >= u'A' && code <= u'Z') {
            addition[0] = static_cast<char16_t>(code - u'A' + u'a');
        }
    } else {
        return NAME_KEY_REFUSED;
    }
    if (fits != nullptr && !fits(entry.text.data(), addition)) {
        return NAME_KEY_REFUSED;
    }
    entry.text[static_cast<std::size_t>(length)] = addition[0];
    return NAME_KEY_ADDED;
}

int32_t get_name_key_code(int32_t index)
{
    if (index < LETTERS) {
        return u'A' + index;
    }
    if (index < LETTERS + DIGITS) {
        return u'0' + index - LETTERS;
    }
    return index - LETTERS - DIGITS;
}

void create_player_name_screen()
{
    s_pl_nam = create_screen(PLAYER_NAME_SCREEN_NUMBER, build_name_entry);
    names.frame = create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, s_pl_nam), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.3f, 0.22f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.4f, 0.1f), ui_rgba(UI_ATTR_FILL_COLOUR, 10, 20, 50, 200),
         ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    names.name = create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, names.frame), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.2f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.6f), ui_int(UI_ATTR_JUSTIFICATION, 0),
                       ui_int(UI_ATTR_MAIN_FONT, NAME_FONT), ui_attr(UI_ATTR_TEXT, u"")});
    for (int32_t index = 0; index < NAME_KEY_COUNT; ++index) {
        names.keys[static_cast<std::size_t>(index)] = create_name_key(index);
    }
    link_keys();
}

const char16_t* get_player_name_entry()
{
    return names.entry.text.data();
}

int32_t get_player_name_editor()
{
    return names.editor;
}
