#include "screens/s_result_table.h"

#include <algorithm>

#include "game/translat.h"
#include "game/translat_keys.h"
#include "screens/s_result.h"
#include "ui/a_pictures.h"
#include "ui/a_table.h"
#include "ui/a_title2.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_list_box.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr uint32_t CELL_COLOUR = make_ui_colour(25, 50, 110, 192);
constexpr int32_t CELL_FONT = 1;
constexpr float CELL_MARGINS = 12.0f / 640.0f;  // beside a cell's text, of the display width
constexpr int32_t SECTOR_COUNT = 3;
constexpr int32_t LAP_COLUMN = 0;
constexpr int32_t TOTAL_COLUMN = 4;

}  // namespace

void create_result_table(t_result_table& table, t_ui_object* screen, const t_result_table_layout& layout)
{
    table.column_count =
        static_cast<int32_t>(std::min<std::size_t>(layout.widths.size(), table.columns.size()));
    table.area = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, screen), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, layout.y),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, layout.height), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                       ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    update_ui_object_values(screen);
    update_ui_object_values(table.area);
    table.top_edge = create_table_edge(table.area, 1);
    float x = layout.x;
    for (int32_t column = 0; column < table.column_count; ++column) {
        const auto index = static_cast<std::size_t>(column);
        table.columns[index] = create_table(table.area, x, 0.0f, layout.widths[index], 1.0f,
                                            layout.justifications[index], nullptr, CELL_COLOUR);
        x += layout.widths[index];
    }
    table.bottom_edge = create_table_edge(table.area, 0);
}

void clear_result_table(t_result_table& table)
{
    for (int32_t column = 0; column < table.column_count; ++column) {
        destroy_ui_object_children(table.columns[static_cast<std::size_t>(column)]);
    }
}

void set_result_table_arrows(const t_result_table& table, int32_t first_row, int32_t row_count)
{
    set_table_edge_arrow(table.top_edge, first_row > 0 ? 1 : 0);
    set_table_edge_arrow(table.bottom_edge, row_count - first_row > RESULT_VISIBLE_ROWS ? 1 : 0);
}

void lay_out_result_table(const t_result_table& table)
{
    centre_table_columns(table.area);
    layout_table(table.area, table.top_edge, table.bottom_edge);
}

t_ui_object* get_result_table_column(const t_result_table& table, int32_t column)
{
    return column >= 0 && column < table.column_count ? table.columns[static_cast<std::size_t>(column)]
                                                      : nullptr;
}

const char16_t* get_result_table_cell_text(const t_result_table& table, int32_t column, int32_t row)
{
    const t_ui_object* column_object = get_result_table_column(table, column);
    if (column_object == nullptr) {
        return nullptr;
    }
    const t_ui_object* cell = get_ui_child(column_object, row);
    return cell != nullptr ? get_ui_object_shown_text(cell) : nullptr;
}

t_screen_text fit_result_cell_text(const char16_t* text, float column_width)
{
    t_screen_text line;
    append_screen_text_fitted(line, text, CELL_FONT, column_width - CELL_MARGINS);
    return line;
}

void write_lap_table_headings(const t_result_table& table, const char16_t* lap_heading)
{
    add_table_row(table.columns[LAP_COLUMN], lap_heading);
    for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
        t_screen_text heading;
        append_screen_text(heading, get_language_text(TXT_LAP_SECTOR));
        append_screen_ascii(heading, " ");
        append_screen_number(heading, sector + 1);
        add_table_row(table.columns[static_cast<std::size_t>(sector + 1)], screen_text(heading));
    }
    add_table_row(table.columns[TOTAL_COLUMN], get_language_text(TXT_TOTAL));
}

std::array<t_ui_object*, LAP_TABLE_COLUMN_COUNT> add_lap_table_row(const t_result_table& table,
                                                                   const t_result_row& row, int32_t lap)
{
    std::array<t_ui_object*, LAP_TABLE_COLUMN_COUNT> cells{};
    cells[LAP_COLUMN] = set_table_cell_number(table.columns[LAP_COLUMN], lap + 1);
    for (int32_t sector = 0; sector < SECTOR_COUNT; ++sector) {
        const auto column = static_cast<std::size_t>(sector + 1);
        cells[column] =
            set_table_cell_time(table.columns[column], get_result_lap_sector_time(row, lap, sector));
    }
    cells[TOTAL_COLUMN] = set_table_cell_time(table.columns[TOTAL_COLUMN], get_result_lap_total(row, lap));
    return cells;
}

int32_t get_lap_table_count(const t_result_row* row)
{
    return row != nullptr ? std::clamp<int32_t>(row->laps_completed, 0, RESULT_LAP_ROWS) : 0;
}

t_ui_object* create_result_list_frame(t_ui_object* screen, t_ui_function go_on)
{
    return create_list_scroll_arrows(screen, go_on, get_ui_graphic(UI_GRAPHIC_BU_LARRO),
                                     get_ui_graphic(UI_GRAPHIC_BU_RARRO));
}

void set_result_list_switch_arrows(t_ui_object* frame, int32_t shown)
{
    for (t_ui_object* arrow = ui_common(frame).first_child; arrow != nullptr;
         arrow = ui_common(arrow).next_sibling) {
        set_ui_visible(arrow, shown);
    }
}
