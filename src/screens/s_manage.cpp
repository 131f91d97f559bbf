#include "screens/s_manage.h"

#include <array>
#include <cstdio>
#include <string>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "game/c_career.h"
#include "game/c_champ.h"
#include "game/c_teammsg.h"
#include "game/g_actions.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_runners.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_list_box.h"

namespace {

constexpr const char* MANAGER_OVERLAY = "s_manage event overlay";
constexpr int32_t MANAGER_LOGO_SLOT = 0;
constexpr uint32_t FRONT_END_TEXTURE_GROUP = 1;
constexpr const char* SECOND_PICTURE = "car";
constexpr int32_t OFFERS_MOOD = 1;  // the offering manager looks on neutrally
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);
constexpr std::size_t TEXT_CAPACITY = 96;
// The team record's counters the record table shows, after the number of drivers.
constexpr std::array<int32_t, 3> RECORD_STATISTICS = {6, 0, 8};
constexpr std::array<int32_t, 4> RECORD_TEXTS = {TXT_CARS, TXT_CAREER_NUMBER_OF_TOTAL_POINTS,
                                                 TXT_CAREER_NUMBER_OF_WINS,
                                                 TXT_CAREER_NUMBER_OF_CHAMPIONSHIPS};

enum t_manager_mode : int32_t {
    MANAGER_MODE_OFFERS,
    MANAGER_MODE_MANAGER,
};

struct t_manager_state {
    t_ui_object* logo;
    t_ui_object* face;
    t_ui_object* second;
    t_ui_object* message;
    t_ui_object* counter;
    t_ui_object* team_name;
    t_ui_object* player_name;
    t_ui_object* record;
    t_ui_object* values;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    t_ui_object* failed_marker;
    t_ui_object* offers_frame;
    t_ui_object* message_frame;
    t_texture_graphic* face_picture;
    t_texture_graphic* second_picture;
    std::array<std::u16string, OFFER_SLOT_COUNT> offer_texts;  // as first shown on this visit
    int32_t mode;
    int32_t player;
    int32_t offer;
    int32_t offers;
    int32_t message_index;
    int32_t set_up;  // set on the first entry of a visit
};
t_manager_state manager{};

void play(int32_t voice)
{
    play_ui_sound(voice, get_sound_volume());
}

void free_manager_pictures()
{
    set_ui_attributes(manager.face, {ui_null(UI_ATTR_PICTURE)});
    set_ui_attributes(manager.second, {ui_null(UI_ATTR_PICTURE)});
    if (manager.face_picture != nullptr) {
        free_texture_graphic(manager.face_picture);
        manager.face_picture = nullptr;
    }
    if (manager.second_picture != nullptr) {
        free_texture_graphic(manager.second_picture);
        manager.second_picture = nullptr;
    }
}

t_texture_graphic* load_manager_picture(const t_team_record& team, const char* name)
{
    char path[160];
    std::snprintf(path, sizeof(path), "graphics\\managers\\%s\\%s.psd",
                  team.file_name != nullptr ? team.file_name : "", name);
    return load_texture_graphic_file(path, FRONT_END_TEXTURE_GROUP, TEXTURE_LOAD_SYNCHRONOUS);
}

void show_manager_pictures(const t_team_record* team, int32_t mood)
{
    free_manager_pictures();
    if (team == nullptr) {
        return;
    }
    manager.face_picture = load_manager_picture(*team, get_manager_mood_picture(mood));
    manager.second_picture = load_manager_picture(*team, SECOND_PICTURE);
    set_ui_attributes(manager.face, {ui_attr(UI_ATTR_PICTURE, manager.face_picture)});
    set_ui_attributes(manager.second, {ui_attr(UI_ATTR_PICTURE, manager.second_picture)});
}

void put_text(t_ui_object* object, const char16_t* text)
{
    set_ui_attributes(object, {ui_attr(UI_ATTR_TEXT, text != nullptr ? text : u"")});
}

void put_number(t_ui_object* column, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    char16_t wide[16] = {};
    ascii_to_wide(text, wide);
    add_table_row_text(column, wide);
}

void show_counter()
{
    char16_t text[TEXT_CAPACITY] = {};
    std::u16string line = get_language_text(TXT_CAREER_CONTRACT_OFFER);
    char digits[32];
    std::snprintf(digits, sizeof(digits), " %d ", manager.offer + 1);
    char16_t wide[32] = {};
    ascii_to_wide(digits, wide);
    line += wide;
    line += get_language_text(TXT_OUT_OF);
    std::snprintf(digits, sizeof(digits), " %d", manager.offers);
    ascii_to_wide(digits, wide);
    line += wide;
    line.copy(text, TEXT_CAPACITY - 1);
    put_text(manager.counter, text);
}

void show_record(const t_team_record& team)
{
    destroy_ui_object_children(manager.record);
    destroy_ui_object_children(manager.values);
    add_table_row(manager.record, get_language_text(TXT_TEAM));
    add_table_row(manager.values, u"");
    for (const int32_t text : RECORD_TEXTS) {
        add_table_row_text(manager.record, get_language_text(text));
    }
    put_number(manager.values, count_team_drivers(&team));
    for (const int32_t statistic : RECORD_STATISTICS) {
        put_number(manager.values, team.statistics[static_cast<std::size_t>(statistic)]);
    }
    layout_table(s_manage, manager.top_edge, manager.bottom_edge);
}

const char16_t* cached_offer_text(int32_t offer)
{
    if (offer < 0 || offer >= OFFER_SLOT_COUNT || offer == manager.offer) {
        return nullptr;
    }
    const std::u16string& text = manager.offer_texts[static_cast<std::size_t>(offer)];
    return text.empty() ? nullptr : text.c_str();
}

const char16_t* offer_message(int32_t player, int32_t offer)
{
    return get_offer_message(player, offer);
}

void show_offer_message()
{
    std::u16string& cached = manager.offer_texts[static_cast<std::size_t>(manager.offer)];
    if (cached.empty()) {
        const char16_t* previous = nullptr;
        const char16_t* next = nullptr;
        if (manager.offers >= 2) {
            previous = cached_offer_text(step_offer_index(manager.offer, -1, manager.offers));
            next = cached_offer_text(step_offer_index(manager.offer, 1, manager.offers));
        }
        const char16_t* text =
            pick_offer_message(manager.player, manager.offer, previous, next, offer_message);
        cached = text != nullptr ? text : u"";
    }
    put_text(manager.message, cached.c_str());
}

void refresh_offers()
{
    set_background_movie_type(BACKGROUND_MOVIE_NONE, s_manage);
    const t_team_record* team = get_offer_team(manager.player, manager.offer);
    if (team == nullptr) {
        put_text(manager.message, u"");
        return;
    }
    show_offer_message();
    set_ui_attributes(manager.logo, {ui_attr(UI_ATTR_PICTURE, load_car_logo(MANAGER_LOGO_SLOT, team))});
    put_text(manager.team_name, team->name);
    show_counter();
    show_manager_pictures(team, OFFERS_MOOD);
    show_record(*team);
    const bool failed = get_offer_failed_test_session(manager.player, manager.offer) != 0;
    set_footer_text_1_visible(failed ? 0 : 1);
    set_ui_visible(manager.failed_marker, failed ? 1 : 0);
}

const t_team_record* player_team()
{
    const t_driver_record* driver = get_driver(get_player_driver(manager.player));
    return driver != nullptr ? get_driver_team(driver) : nullptr;
}

const char16_t* manager_message(int32_t index)
{
    if (index == 0) {
        return get_race_report_message(manager.player);
    }
    const int32_t message = choose_team_manager_message(manager.player, index);
    if (message == NO_TEAM_MESSAGE) {
        return nullptr;
    }
    return get_team_manager_message(TEAM_MESSAGE_SLOT_REPORT, message,
                                    get_player_performance_class(manager.player), nullptr,
                                    get_player_name(manager.player));
}

// False when the manager has nothing (more) to say.
bool refresh_manager()
{
    const char16_t* text = get_manager_screen_mode() != 0
                               ? get_pending_team_manager_message(manager.player, 0)
                               : manager_message(manager.message_index);
    put_text(manager.message, text);
    const t_team_record* team = player_team();
    if (team != nullptr) {
        set_ui_attributes(manager.logo, {ui_attr(UI_ATTR_PICTURE, load_car_logo(MANAGER_LOGO_SLOT, team))});
    }
    put_text(manager.counter, u"");
    put_text(manager.player_name, get_player_name(manager.player));
    put_text(manager.team_name, team != nullptr ? team->name : u"");
    return text != nullptr && text[0] != u'\0';
}

void refresh()
{
    if (manager.mode == MANAGER_MODE_OFFERS) {
        refresh_offers();
    } else {
        refresh_manager();
    }
}

void finish_visit()
{
    manager.set_up = 0;
    manager.player = 0;
    game_action_next_screen(s_manage, 1);
}

void next_player()
{
    manager.set_up = 0;
    ++manager.player;
    if (manager.player >= get_human_player_count()) {
        finish_visit();
        return;
    }
    go_to_screen(s_manage);
}

bool from_current_player(const t_input_event& event)
{
    return static_cast<int32_t>(event.player) == manager.player;
}

void change_offer(t_input_event& event, int32_t step)
{
    if (manager.mode != MANAGER_MODE_OFFERS || !from_current_player(event) || manager.offers <= 0) {
        return;
    }
    manager.offer = step_offer_index(manager.offer, step, manager.offers);
    refresh();
    play(UI_VOICE_NAVIGATE);
}

void manager_left(t_input_event& event)
{
    change_offer(event, -1);
}

void manager_right(t_input_event& event)
{
    change_offer(event, 1);
}

void press_offer()
{
    if (manager.offers <= 0) {
        next_player();
        return;
    }
    if (get_offer_failed_test_session(manager.player, manager.offer) != 0) {
        play(UI_VOICE_DISABLED);
        return;
    }
    if (get_offer_state(manager.player, manager.offer) != OFFER_STATE_PLACE) {
        play(UI_VOICE_ACCEPT);
        do_career_test_session(manager.player, manager.offer);
        manager.offer_texts[static_cast<std::size_t>(manager.offer)].clear();
        refresh();
        return;
    }
    play(UI_VOICE_ACCEPT);
    accept_offer(manager.player, manager.offer);
    next_player();
}

void press_manager()
{
    if (get_manager_screen_mode() != 0) {
        finish_visit();
        return;
    }
    ++manager.message_index;
    if (!refresh_manager()) {
        next_player();
    }
}

void manager_accept(t_input_event& event)
{
    if (!from_current_player(event)) {
        return;
    }
    if (manager.mode == MANAGER_MODE_OFFERS) {
        press_offer();
    } else {
        press_manager();
    }
}

void bind_manager_keys()
{
    for (int32_t slot = 0; slot < HIGHLIGHT_PLAYERS; ++slot) {
        register_key_handler(slot, 0, PAD_KEY_CROSS, STATE_DOWN, manager_accept);
        register_key_handler(slot, 0, PAD_KEY_LEFT, STATE_DOWN, manager_left);
        register_key_handler(slot, 0, PAD_KEY_RIGHT, STATE_DOWN, manager_right);
    }
}

void enter_manager(t_ui_object* screen)
{
    manager.mode = get_transfers_done() == 0 ? MANAGER_MODE_OFFERS : MANAGER_MODE_MANAGER;
    const bool offers = manager.mode == MANAGER_MODE_OFFERS;
    build_screen(screen, offers ? TXT_CONTRACT_OFFERS : TXT_TEAM_MANAGER, 0, SCREEN_KIND_MENU, 0,
                 FOOTER_MODE_CONTINUE, 0);
    set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 95, 255, 255)});
    for (t_ui_object* object :
         {manager.counter, manager.record, manager.values, manager.top_edge, manager.bottom_edge}) {
        set_ui_visible(object, offers ? 1 : 0);
    }
    set_ui_visible(manager.failed_marker, 0);
    if (manager.set_up == 0) {
        manager.set_up = 1;
        manager.offer = 0;
        manager.message_index = 0;
        manager.offers = offers ? build_player_offers(manager.player) : 0;
        const t_ui_rgba colour = get_car_slot_colour(manager.player);
        set_ui_attributes(manager.player_name,
                          {ui_attr(UI_ATTR_TEXT, get_player_name(manager.player)),
                           ui_rgba(UI_ATTR_TEXT_COLOUR, colour.red, colour.green, colour.blue, 255)});
    }
    // Every entry draws afresh: leaving freed the pictures, and a test session may have changed
    // an offer and its message.
    for (std::u16string& text : manager.offer_texts) {
        text.clear();
    }
    refresh();
    set_ui_visible(manager.offers_frame, offers ? 1 : 0);
    set_highlight_on(manager.player, manager.logo, 1);
    remove_overlay_event(bind_manager_keys);  // entered again without leaving
    push_overlay_event(bind_manager_keys, MANAGER_OVERLAY);
    if (!offers) {
        show_manager_pictures(player_team(), get_player_performance_class(manager.player));
    }
}

void leave_manager(t_ui_object* screen)
{
    unbuild_screen(screen);
    set_ui_attributes(manager.logo, {ui_null(UI_ATTR_PICTURE)});
    free_car_logo(MANAGER_LOGO_SLOT);
    free_manager_pictures();
    remove_overlay_event(bind_manager_keys);
}

void build_manager(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_manager(screen);
        return;
    }
    enter_manager(screen);
}

t_ui_object* create_text(float x, float y, float width, float height, int32_t font, int32_t wrap)
{
    return create_ui_object(
        UI_TYPE_TEXT, {ui_attr(UI_ATTR_PARENT, s_manage), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_JUSTIFICATION, 1),
                       ui_int(UI_ATTR_MAIN_FONT, font), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255),
                       ui_int(UI_ATTR_WORD_WRAP, wrap), ui_attr(UI_ATTR_TEXT, u"")});
}

t_ui_object* create_picture(float x, float y, float width, float height)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, s_manage), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height), ui_int(UI_ATTR_STRETCH, 1),
                             ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
}

t_ui_object* create_frame(float x, float y, float width, float height)
{
    return create_ui_object(UI_TYPE_AREA,
                            {ui_attr(UI_ATTR_PARENT, s_manage), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height),
                             ui_rgba(UI_ATTR_FILL_COLOUR, 10, 20, 50, 170),
                             ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
}

}  // namespace

void create_team_manager_screen()
{
    s_manage = create_screen(TEAM_MANAGER_SCREEN_NUMBER, build_manager);
    // The offers' test sessions are driven as time trials from this screen, and end back on it.
    set_career_test_session_runner(run_career_test_session);
    manager.message_frame = create_frame(0.06f, 0.715f, 0.88f, 0.14f);
    manager.offers_frame = create_frame(0.53f, 0.34f, 0.41f, 0.36f);
    manager.player_name = create_text(0.08f, 0.17f, 0.4f, 0.05f, 1, 0);
    manager.face = create_picture(0.08f, 0.24f, 0.15f, 0.2667f);
    manager.second = create_picture(0.26f, 0.31f, 0.2f, 0.1333f);
    manager.logo = create_ui_object(UI_TYPE_GRAPHIC,
                                    {ui_attr(UI_ATTR_PARENT, s_manage),
                                     ui_floats(UI_ATTR_RELATIVE_POSITION, 0.551f, 0.2f),
                                     ui_floats(UI_ATTR_RELATIVE_SIZE, 0.3f, 0.11f),
                                     ui_int(UI_ATTR_STRETCH, 1), ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
    manager.failed_marker = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_manage), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.66f, 0.2f),
         ui_int(UI_ATTR_AUTO_SIZE, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BIGCROSS)),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_int(UI_ATTR_VISIBLE, 0)});
    manager.team_name = create_text(0.551f, 0.32f, 0.4f, 0.05f, 1, 0);
    manager.counter = create_text(0.08f, 0.54f, 0.44f, 0.05f, 1, 0);
    manager.message = create_text(0.08f, 0.72f, 0.84f, 0.13f, 1, 1);
    manager.top_edge = create_table_edge(s_manage, 1);
    manager.bottom_edge = create_table_edge(s_manage, 0);
    manager.record = create_table(s_manage, 0.551f, 0.37f, 0.3f, 0.292f, 1, nullptr, CELL_COLOUR);
    manager.values = create_table(s_manage, 0.800988f, 0.37f, 0.1f, 0.292f, 0, nullptr, CELL_COLOUR);
}

const char* get_manager_mood_picture(int32_t mood)
{
    switch (mood) {
    case 0:
        return "happy";
    case 1:
        return "normal";
    case 2:
        return "mad";
    default:
        fatal_error("s_manage.c: unknown mood to get graphic");
    }
    return "normal";
}

int32_t step_offer_index(int32_t index, int32_t step, int32_t count)
{
    if (count <= 0) {
        return 0;
    }
    const int32_t next = (index + step) % count;
    return next < 0 ? next + count : next;
}

const char16_t* pick_offer_message(int32_t player, int32_t offer, const char16_t* previous,
                                   const char16_t* next, t_offer_message_draw draw)
{
    const auto same = [](const char16_t* a, const char16_t* b) {
        return a != nullptr && b != nullptr && std::u16string_view(a) == std::u16string_view(b);
    };
    const char16_t* text = nullptr;
    for (int32_t attempt = 0; attempt < OFFER_MESSAGE_TRIES; ++attempt) {
        text = draw(player, offer);
        if (!same(text, previous) && !same(text, next)) {
            break;
        }
    }
    return text;
}

int32_t get_team_manager_player()
{
    return manager.player;
}

int32_t get_team_manager_offer()
{
    return manager.offer;
}

const char16_t* get_team_manager_message_text()
{
    const t_ui_object* object = manager.message;
    return object != nullptr ? ui_ops(object).get_text(object) : nullptr;
}
