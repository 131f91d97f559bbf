#include "screens/s_memcrd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "databases/db_team.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_runners.h"
#include "game/g_save.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/files/memory_card.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/screens.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* FILE_OVERLAY = "Memory Card File Select Events";
constexpr int32_t CARD = 0;
constexpr int32_t UNIT = 0;
constexpr int32_t LABEL_CAPACITY = 96;
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);

struct t_type_titles {
    int32_t load;
    int32_t save;
};
// By save type, from 1.
constexpr std::array<t_type_titles, 4> TYPE_TITLES = {{
    {TXT_MEMCARD_AUTOSAVE_TITLE, TXT_MEMCARD_AUTOSAVE_TITLE},
    {TXT_LOAD_GAME, TXT_SAVE_GAME},
    {TXT_REPLAY_LOAD, TXT_REPLAY_SAVE},
    {TXT_LOAD_CAR_SETUP, TXT_SAVE_CAR_SETUP},
}};

struct t_memcard_state {
    std::array<t_ui_object*, SAVE_SLOT_COUNT> buttons;
    t_ui_object* details;
    t_ui_object* values;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    t_ui_object* return_screen;
    int32_t save_type;
    int32_t direction;
    int32_t slot;
    int32_t file;
    int32_t autosave;
    int32_t retry;
};
t_memcard_state memcard{};

void play(int32_t voice)
{
    play_ui_sound(voice, get_sound_volume());
}

bool known_type(int32_t type)
{
    return type >= MEMCARD_FILE_AUTOSAVE && type <= MEMCARD_FILE_CAR_SETUP;
}

int32_t operation_title()
{
    if (!known_type(memcard.save_type)) {
        fatal_error("S_MEMCARD: Unknown file type %d", memcard.save_type);
    }
    const t_type_titles& titles = TYPE_TITLES[static_cast<std::size_t>(memcard.save_type - 1)];
    return memcard.direction == MEMCARD_OPERATION_LOAD ? titles.load : titles.save;
}

bool file_exists(int32_t file)
{
    return make_save_file_names(CARD, UNIT, memcard.save_type, file) != 0;
}

bool any_file_exists()
{
    for (int32_t file = 0; file < SAVE_SLOT_COUNT; ++file) {
        if (file_exists(file)) {
            return true;
        }
    }
    return false;
}

void append(std::u16string& text, const char* ascii)
{
    char16_t wide[LABEL_CAPACITY] = {};
    ascii_to_wide(ascii, wide);
    text += wide;
}

void add_detail(const char16_t* label, const std::u16string& value)
{
    add_table_row_text(memcard.details, label);
    add_table_row_text(memcard.values, value.c_str());
}

std::u16string number_text(int32_t value)
{
    std::u16string text;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", value);
    append(text, digits);
    return text;
}

void show_details(int32_t file)
{
    destroy_ui_object_children(memcard.details);
    destroy_ui_object_children(memcard.values);
    bool shown = false;
    if (file >= 0 && file < SAVE_SLOT_COUNT && memcard.save_type != MEMCARD_FILE_AUTOSAVE &&
        load_save_description(CARD, UNIT, memcard.save_type, file) != 0) {
        shown = true;
        const t_save_description& description = get_save_description();
        std::u16string heading;
        char number[16];
        std::snprintf(number, sizeof(number), "(%d)", file + 1);
        append(heading, number);
        add_table_row(memcard.details, heading.c_str());
        add_table_row(memcard.values, u"");
        const int32_t players = std::clamp(description.human_player_count, 0, 2);
        for (int32_t player = 0; player < players; ++player) {
            std::u16string name(description.player_names[player],
                                std::char_traits<char16_t>::length(description.player_names[player]));
            add_detail(get_language_text(player == 0 ? TXT_PLAYER_ONE : TXT_PLAYER_TWO), name);
            const t_team_record* team = get_team_by_id(description.team_ids[player]);
            if (team != nullptr && team->name != nullptr) {
                add_detail(get_language_text(TXT_TEAM), team->name);
            }
        }
        if (memcard.save_type == MEMCARD_FILE_CHAMPIONSHIP) {
            if (description.championship_race == -1) {
                add_detail(get_language_text(TXT_CAREER_END_OF_SEASON), u"");
            } else {
                add_detail(get_language_text(TXT_CHAMPIONSHIP_ROUND),
                           number_text(description.championship_race + 1));
            }
        }
    }
    for (t_ui_object* part : {memcard.details, memcard.values, memcard.top_edge, memcard.bottom_edge}) {
        set_ui_visible(part, shown ? 1 : 0);
    }
    if (shown) {
        layout_table(s_memcrd, memcard.top_edge, memcard.bottom_edge);
    }
}

t_ui_object* highlighted_file_button()
{
    return find_player_highlight_in_screen(0, s_memcrd);
}

void refresh_highlighted_details()
{
    const t_ui_object* button = highlighted_file_button();
    show_details(button != nullptr && button != s_memcrd ? ui_common(button).number : -1);
}

void label_buttons()
{
    for (int32_t file = 0; file < SAVE_SLOT_COUNT; ++file) {
        char16_t label[LABEL_CAPACITY] = {};
        make_memory_card_file_label(file, label, LABEL_CAPACITY);
        set_ui_attributes(memcard.buttons[static_cast<std::size_t>(file)],
                          {ui_int(UI_ATTR_TEXT_ID, 0), ui_attr(UI_ATTR_TEXT, label)});
    }
}

// ---- popups

void close_and_return(t_ui_object* /*button*/, int32_t /*argument*/)
{
    close_popup_box();
    return_from_memory_card_screen();
}

void close_and_stay(t_ui_object* /*button*/, int32_t /*argument*/)
{
    close_popup_box();
}

void after_load(t_ui_object* /*button*/, int32_t /*argument*/)
{
    close_popup_box();
    switch (memcard.save_type) {
    case MEMCARD_FILE_CHAMPIONSHIP:
        memcard.return_screen = nullptr;
        go_to_screen(s_career_hub);
        break;
    case MEMCARD_FILE_REPLAY:
        return_from_memory_card_screen();
        start_replay_viewing();
        break;
    case MEMCARD_FILE_CAR_SETUP:
        return_from_memory_card_screen();
        break;
    default:
        fatal_error("S_MEMCRD: unknown file type for load (%d)", memcard.save_type);
    }
}

void show_numbered_popup(int32_t text, int32_t yes_no, t_ui_function action)
{
    show_popup_message(insert_number_in_text(text, memcard.file + 1), yes_no, action, 1);
}

void save_file()
{
    const int32_t written = write_save(CARD, UNIT, memcard.save_type, memcard.file);
    label_buttons();
    if (written == 0) {
        memcard.retry = is_memory_card_present();
        show_numbered_popup(TXT_PC_GAME_SAVE_FAILED, 0,
                            memcard.autosave != 0 ? close_and_return : close_and_stay);
        return;
    }
    if (memcard.autosave != 0) {
        set_game_data_changed(0);
        return_from_memory_card_screen();
        return;
    }
    show_numbered_popup(TXT_MEMCARD_FILE_SAVED_OK, 0, close_and_stay);
}

void answer_overwrite(t_ui_object* button, int32_t /*argument*/)
{
    close_popup_box();
    if (ui_common(button).number == POPUP_BUTTON_1) {
        return;
    }
    save_file();
}

void load_file()
{
    if (load_save(CARD, UNIT, memcard.save_type, memcard.file) == 0) {
        memcard.retry = is_memory_card_present();
        show_popup_message(get_language_text(TXT_PC_GAME_LOAD_FAILED), 0, close_and_stay, 1);
        return;
    }
    show_numbered_popup(TXT_MEMCARD_FILE_LOADED_OK, 0, after_load);
}

// ---- the file screen

void press_file_button(t_ui_object* button, int32_t /*argument*/)
{
    choose_memory_card_file(ui_common(button).number);
}

void move_file_highlight_up(t_input_event& event)
{
    highlight_up(event);
    refresh_highlighted_details();
}

void move_file_highlight_down(t_input_event& event)
{
    highlight_down(event);
    refresh_highlighted_details();
}

void leave_file_screen(t_input_event& /*event*/)
{
    play(UI_VOICE_BACK);
    return_from_memory_card_screen();
}

void bind_file_keys()
{
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, move_file_highlight_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, move_file_highlight_down);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_file_screen);
    register_key_handler(0, 0, PAD_KEY_BACK, STATE_DOWN, leave_file_screen);
}

void enter_file_screen(t_ui_object* screen)
{
    build_screen(screen, operation_title(), 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 1);
    remove_overlay_event(bind_file_keys);  // entered again without leaving
    push_overlay_event(bind_file_keys, FILE_OVERLAY);
    label_buttons();
    position_button_text_default(screen);
    set_highlight(memcard.buttons[0], 1);
    show_details(0);
    if (memcard.direction == MEMCARD_OPERATION_LOAD && !any_file_exists()) {
        show_popup_message(get_language_text(TXT_XBOX_WARNING_NO_SAVE_DATA), 0, close_and_return, 1);
    }
}

void build_file_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        if (popup_box_is_open() != 0) {
            close_popup_box();
        }
        unbuild_screen(screen);
        remove_overlay_event(bind_file_keys);
        return;
    }
    enter_file_screen(screen);
}

void begin_operation(int32_t direction, int32_t save_type, int32_t autosave)
{
    memcard.direction = direction;
    memcard.save_type = save_type;
    memcard.slot = 0;
    memcard.file = 0;
    memcard.autosave = autosave;
    memcard.retry = 0;
    memcard.return_screen = get_active_ui_screen();
}

}  // namespace

void create_memory_card_screen()
{
    s_memcrd = create_screen(MEMCARD_FILE_SCREEN_NUMBER, build_file_screen);
    for (int32_t file = 0; file < SAVE_SLOT_COUNT; ++file) {
        memcard.buttons[static_cast<std::size_t>(file)] =
            create_button(file, s_memcrd, TXT_OK, press_file_button);
    }
    memcard.top_edge = create_table_edge(s_memcrd, 1);
    memcard.bottom_edge = create_table_edge(s_memcrd, 0);
    memcard.details = create_table(s_memcrd, 0.52f, 0.18f, 0.22f, 0.4f, 1, nullptr, CELL_COLOUR);
    memcard.values = create_table(s_memcrd, 0.74f, 0.18f, 0.2f, 0.4f, 1, nullptr, CELL_COLOUR);
}

void start_memory_card_screen(int32_t operation, int32_t file_type)
{
    begin_operation(operation == MEMCARD_OPERATION_LOAD ? MEMCARD_OPERATION_LOAD : MEMCARD_OPERATION_SAVE,
                    file_type, 0);
    if (s_memcrd == nullptr) {
        return;
    }
    if (is_game_running() != 0) {
        show_ui_screen(s_memcrd);
    } else {
        go_to_screen(s_memcrd);
    }
}

void start_memory_card_autosave()
{
    begin_operation(MEMCARD_OPERATION_SAVE, MEMCARD_FILE_AUTOSAVE, 1);
    choose_memory_card_file(0);
}

void make_memory_card_file_label(int32_t file, char16_t* destination, int32_t capacity)
{
    std::u16string label;
    char number[16];
    std::snprintf(number, sizeof(number), "(%d) ", file + 1);
    append(label, number);
    if (!file_exists(file)) {
        label += insert_number_in_text(TXT_MEMCARD_EMPTY_SAVE_SLOT, file + 1);
    } else if (memcard.save_type != MEMCARD_FILE_AUTOSAVE &&
               load_save_description(CARD, UNIT, memcard.save_type, file) == 0) {
        label += insert_number_in_text(TXT_MEMCARD_USED_SAVE_SLOT, file + 1);
    } else {
        int32_t hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
        get_save_file_time(CARD, UNIT, memcard.save_type, file, &hour, &minute, &second, &day, &month, &year);
        char stamp[48];
        std::snprintf(stamp, sizeof(stamp), "%02d:%02d - %02d/%02d/%02d", hour, minute, day, month,
                      year % 100);
        append(label, stamp);
    }
    const std::size_t length = std::min<std::size_t>(label.size(), static_cast<std::size_t>(capacity - 1));
    label.copy(destination, length);
    destination[length] = u'\0';
}

void choose_memory_card_file(int32_t file)
{
    if (file < 0 || file >= SAVE_SLOT_COUNT) {
        return;
    }
    memcard.file = file;
    const bool exists = file_exists(file);
    if (memcard.direction == MEMCARD_OPERATION_LOAD) {
        if (!exists) {
            play(UI_VOICE_DISABLED);
            return;
        }
        load_file();
        return;
    }
    if (exists && memcard.autosave == 0) {
        show_numbered_popup(TXT_MEMCARD_ARE_YOU_SURE_YOU_WANT_TO_OVERWRITE_THIS_FILE, 1, answer_overwrite);
        return;
    }
    if (!exists && get_save_size_kilobytes(memcard.save_type) > get_memory_card_free_kilobytes()) {
        play(UI_VOICE_DISABLED);
        return;
    }
    save_file();
}

void return_from_memory_card_screen()
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    t_ui_object* screen = memcard.return_screen;
    memcard.return_screen = nullptr;
    if (screen == nullptr) {
        play(UI_VOICE_NAVIGATE);
        return;
    }
    if (screen != get_active_ui_screen()) {
        go_to_screen(screen);
    }
}

int32_t get_memory_card_direction()
{
    return memcard.direction;
}

int32_t get_memory_card_file_type()
{
    return memcard.save_type;
}

int32_t get_memory_card_retry()
{
    return memcard.retry;
}

int32_t is_memory_card_autosave()
{
    return memcard.autosave;
}

t_ui_object* get_memory_card_return_screen()
{
    return memcard.return_screen;
}
