#include "screens/s_rceng_laps.h"

#include <algorithm>
#include <array>

#include "entity/special/raceeng/re_setup.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "platform/input/event_stack.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_result.h"
#include "screens/s_text.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr const char* OVERLAY_NAME = "race engineer laps event overlay";
constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);
constexpr float TABLE_X = 0.25f;
constexpr float TABLE_Y = 0.2f;
constexpr float TABLE_HEIGHT = 0.57f;
// The lap column holds its heading in the longer languages.
constexpr float COLUMN_WIDTHS[RCENG_LAPS_COLUMN_COUNT] = {0.12f, 0.167883f, 0.167883f, 0.167883f, 0.177938f};
constexpr int32_t SECTOR_COUNT = 3;
constexpr int32_t CHOSEN_RED = 255;  // the chosen lap's texts
constexpr int32_t CHOSEN_GREEN = 200;
constexpr int32_t CHOSEN_BLUE = 60;

struct t_rceng_laps_state {
    t_ui_object* screen;
    t_ui_object* list_frame;
    t_ui_object* area;
    t_ui_object* top_edge;
    t_ui_object* bottom_edge;
    std::array<t_ui_object*, RCENG_LAPS_COLUMN_COUNT> columns;
    t_rceng_laps_view view;
};
t_rceng_laps_state laps{};

const t_result_row* shown_result()
{
    return laps.view.player >= 0 ? find_player_result(get_session_type(), laps.view.player) : nullptr;
}

int32_t lap_count_of(int32_t player)
{
    const t_result_row* row = find_player_result(get_session_type(), player);
    return row != nullptr ? std::clamp<int32_t>(row->laps_completed, 0, RESULT_LAP_ROWS) : 0;
}

int32_t next_player_with_laps(int32_t after)
{
    for (int32_t player = after + 1; player < get_human_player_count(); ++player) {
        if (lap_count_of(player) > 0) {
            return player;
        }
    }
    return -1;
}

void write_headings()
{
    const auto& c = laps.columns;
    add_table_row(c[0], get_language_text(TXT_LAP));
    for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
        t_screen_text heading;
        append_screen_text(heading, get_language_text(TXT_LAP_SECTOR));
        append_screen_ascii(heading, " ");
        append_screen_number(heading, sector + 1);
        add_table_row(c[static_cast<std::size_t>(sector + 1)], screen_text(heading));
    }
    add_table_row(c[4], get_language_text(TXT_TOTAL));
}

void mark_chosen(t_ui_object* cell)
{
    if (cell != nullptr) {
        set_ui_attributes(cell, {ui_rgba(UI_ATTR_TEXT_COLOUR, CHOSEN_RED, CHOSEN_GREEN, CHOSEN_BLUE, 255)});
    }
}

void fill_laps()
{
    for (t_ui_object* column : laps.columns) {
        destroy_ui_object_children(column);
    }
    write_headings();
    const t_result_row* row = shown_result();
    t_rceng_laps_view& v = laps.view;
    v.lap_count = row != nullptr ? lap_count_of(v.player) : 0;
    const int32_t end = std::min(v.first_lap + RESULT_VISIBLE_ROWS, v.lap_count);
    for (int32_t lap = v.first_lap; lap < end; ++lap) {
        std::array<t_ui_object*, RCENG_LAPS_COLUMN_COUNT> cells{};
        cells[0] = set_table_cell_number(laps.columns[0], lap + 1);
        for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
            cells[static_cast<std::size_t>(sector + 1)] =
                set_table_cell_time(laps.columns[static_cast<std::size_t>(sector + 1)],
                                    get_result_lap_sector_time(*row, lap, sector));
        }
        cells[4] = set_table_cell_time(laps.columns[4], get_result_lap_total(*row, lap));
        if (lap == v.chosen_lap) {
            for (t_ui_object* cell : cells) {
                mark_chosen(cell);
            }
        }
    }
    set_table_edge_arrow(laps.top_edge, v.first_lap > 0 ? 1 : 0);
    set_table_edge_arrow(laps.bottom_edge, v.lap_count - v.first_lap > RESULT_VISIBLE_ROWS ? 1 : 0);
    centre_table_columns(laps.area);
    layout_table(laps.area, laps.top_edge, laps.bottom_edge);
}

void refill_while_moving()
{
    set_table_fill_mode(0);
    fill_laps();
    set_table_fill_mode(1);
}

void bind_rceng_laps_keys()
{
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, rceng_laps_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, rceng_laps_down);
}

void show_player(int32_t player)
{
    laps.view.player = player;
    laps.view.chosen_lap = 0;
    laps.view.first_lap = 0;
    fill_laps();
}

void build_rceng_laps_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        unbuild_screen(screen);
        remove_overlay_event(bind_rceng_laps_keys);
        return;
    }
    build_screen(screen, TXT_RACE_ENGINEER_LAPS_TITLE, 0, SCREEN_KIND_STANDINGS, 0, FOOTER_MODE_ACCEPT, 1);
    fill_laps();
    push_overlay_event(bind_rceng_laps_keys, OVERLAY_NAME);
    set_highlight_on(0, laps.list_frame, 1);
}

void answer_query_button(t_ui_object* button, int32_t /*argument*/)
{
    answer_rceng_laps_query(ui_common(button).number == POPUP_BUTTON_0 ? 1 : 0);
}

}  // namespace

void create_rceng_laps_screen()
{
    laps.screen = create_screen(RCENG_LAPS_SCREEN_NUMBER, build_rceng_laps_screen);
    laps.list_frame =
        create_list_scroll_arrows(laps.screen, rceng_laps_accept, get_ui_graphic(UI_GRAPHIC_BU_LARRO),
                                  get_ui_graphic(UI_GRAPHIC_BU_RARRO));
    // The frame's arrows switch players elsewhere; here the players come in turn.
    for (t_ui_object* arrow = ui_common(laps.list_frame).first_child; arrow != nullptr;
         arrow = ui_common(arrow).next_sibling) {
        set_ui_visible(arrow, 0);
    }
    laps.area = create_ui_object(UI_TYPE_AREA,
                                 {ui_attr(UI_ATTR_PARENT, laps.screen),
                                  ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, TABLE_Y),
                                  ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, TABLE_HEIGHT),
                                  ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    update_ui_object_values(laps.screen);
    update_ui_object_values(laps.area);
    laps.top_edge = create_table_edge(laps.area, 1);
    float x = TABLE_X;
    for (int32_t column = 0; column < RCENG_LAPS_COLUMN_COUNT; ++column) {
        laps.columns[static_cast<std::size_t>(column)] = create_table(
            laps.area, x, 0.0f, COLUMN_WIDTHS[column], 1.0f, column == 0 ? 0 : 2, nullptr, CELL_COLOUR);
        x += COLUMN_WIDTHS[column];
    }
    laps.bottom_edge = create_table_edge(laps.area, 0);
    laps.view.player = -1;
}

t_ui_object* get_rceng_laps_screen()
{
    return laps.screen;
}

bool open_rceng_laps_screen()
{
    const int32_t player = next_player_with_laps(-1);
    if (player < 0) {
        return false;
    }
    laps.view = {.player = player, .chosen_lap = 0, .first_lap = 0, .lap_count = lap_count_of(player)};
    go_to_screen(laps.screen);
    return true;
}

const t_rceng_laps_view& get_rceng_laps_view()
{
    return laps.view;
}

const char16_t* get_rceng_laps_cell_text(int32_t column, int32_t row)
{
    if (column < 0 || column >= RCENG_LAPS_COLUMN_COUNT) {
        return nullptr;
    }
    const t_ui_object* cell = get_ui_child(laps.columns[static_cast<std::size_t>(column)], row);
    return cell != nullptr ? get_ui_object_shown_text(cell) : nullptr;
}

void rceng_laps_up(t_input_event& /*event*/)
{
    t_rceng_laps_view& v = laps.view;
    if (v.chosen_lap <= 0) {
        return;
    }
    --v.chosen_lap;
    v.first_lap = std::min(v.first_lap, v.chosen_lap);
    refill_while_moving();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void rceng_laps_down(t_input_event& /*event*/)
{
    t_rceng_laps_view& v = laps.view;
    if (v.chosen_lap + 1 >= v.lap_count) {
        return;
    }
    ++v.chosen_lap;
    v.first_lap = std::max(v.first_lap, v.chosen_lap - RESULT_VISIBLE_ROWS + 1);
    refill_while_moving();
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
}

void rceng_laps_accept(t_ui_object* /*object*/, int32_t /*argument*/)
{
    if (laps.view.player < 0 || laps.view.lap_count <= 0) {
        return;
    }
    show_popup_message(
        get_language_text(TXT_RACE_ENGINEER_ARE_YOU_SURE_YOU_WANT_TO_USE_THE_SELECTED_CARSETUP_QUERY), 1,
        answer_query_button, 1);
}

void answer_rceng_laps_query(int32_t yes)
{
    close_popup_box();
    if (yes == 0) {
        return;
    }
    // The engineer keeps one set-up per player, the one the car runs, which its review has
    // changed lap by lap: that is the set-up the chosen lap leads to.
    copy_player_setup_to_team(laps.view.player, laps.view.chosen_lap);
    const int32_t next = next_player_with_laps(laps.view.player);
    if (next >= 0) {
        show_player(next);
        return;
    }
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    t_input_event event{};
    go_back_screen(event);
}
