#include "screens/i_board.h"

#include <algorithm>
#include <cmath>

#include "databases/db_driver.h"
#include "databases/db_team.h"
#include "entity/mobile/vehicle/vh_funcs.h"
#include "entity/special/driver/dr_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/raceeng/re_laps.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/c_career.h"
#include "game/g_options.h"
#include "game/g_race.h"
#include "game/g_timeaccl.h"
#include "game/g_timetext.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "screens/i_hud.h"
#include "screens/i_hud_draw.h"
#include "ui/a_pictures.h"

namespace {

// Layout in 640 x 480 layout pixels from the viewport's corners.
constexpr float BOARD_MARGIN_X = 14.0f;
constexpr float BOARD_MARGIN_Y = 10.0f;
constexpr float LAP_LABEL_GAP = 6.0f;
constexpr float TIMES_GAP = 8.0f;  // between the position digits and the first label
// Tops of the split column, fractions of the viewport's height: below the start lights with one
// player; with two the lights sit on the middle of the screen, across both views, so the column
// starts below the part of them that reaches into the lower view.
constexpr float SPLIT_Y_ONE_PLAYER = 0.3f;
constexpr float SPLIT_Y_TWO_PLAYERS = 0.16f;
constexpr float GROUP_ROWS = 3.5f;  // font rows from one group's top to the next
constexpr int32_t PREVIOUS_LAPS_SHOWN = 3;
constexpr float SECTOR_FACTOR = 0.3333f;
constexpr int32_t SPLIT_EVERY = 3;
constexpr float SAME_TIME = 0.001f;  // seconds
constexpr float ROW_TRIM = 2.0f;     // pixels

float display_w()
{
    return static_cast<float>(display_width);
}

float display_h()
{
    return static_cast<float>(display_height);
}

const t_lap_time_table* lap_table(t_entity* car)
{
    return static_cast<const t_lap_time_table*>(get_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY));
}

const std::array<float, CHECKPOINTS_PER_LAP>* lap_row(t_entity* car, int32_t lap)
{
    const t_lap_time_table* table = lap_table(car);
    if (table == nullptr) {
        return nullptr;
    }
    return &(*table)[static_cast<std::size_t>(std::clamp(lap, 0, LAP_TABLE_ROWS - 1))];
}

float sum_entries(const std::array<float, CHECKPOINTS_PER_LAP>& row, int32_t count)
{
    float sum = 0.0f;
    for (int32_t i = 0; i < count && i < CHECKPOINTS_PER_LAP; ++i) {
        sum += row[static_cast<std::size_t>(i)];
    }
    return sum;
}

int32_t count_cars(int32_t category)
{
    t_entity* race = get_race_entity();
    int32_t count = 0;
    for (t_entity* car = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr; car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (category < 0 || get_car_category(car) == category) {
            ++count;
        }
    }
    return count;
}

// The car is still in its race: it has started and not yet finished.
bool has_race_flag(t_entity* car)
{
    return get_entity_int(car, INT_TYPE_LAP_NUMBER) >= 0 &&
           get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != LAST_LAP_FLAG_FINISHED;
}

void time_text(char16_t (&text)[RACE_TIME_TEXT_CAPACITY], float seconds)
{
    format_race_time_wide(text, seconds);
}

void signed_time_text(t_hud_text& text, float difference)
{
    if (std::fabs(difference) < SAME_TIME) {
        difference = 0.0f;
    }
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    time_text(time, std::fabs(difference));
    text = {};
    text[0] = difference < 0.0f ? u'-' : u'+';
    append_hud_text(text, time);
}

void settle_shown_position(t_hud_player& p, int32_t actual)
{
    if (actual == p.shown_position) {
        p.position_timer = 0.0f;
        return;
    }
    p.position_timer += get_frame_dt();
    if (p.position_timer >= HUD_POSITION_SETTLE_SECONDS) {
        p.position_timer = 0.0f;
        race_engineer_message(actual < p.shown_position ? 1 : 0);
        p.shown_position = actual;
    }
}

float draw_position_block(t_entity* car, t_hud_player& p, float x, float y)
{
    const int32_t category = get_car_category(car);
    settle_shown_position(p, get_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION));
    const int32_t shown = p.shown_position + 1;
    float pen = x + draw_big_number(shown, x, y, HUD_TEXT_COLOUR);
    pen += draw_hud_text(get_language_text(get_ordinal_suffix_text(shown)), pen, y, HUD_FONT_SMALL,
                         HUD_HIGHLIGHT_COLOUR);
    const int32_t in_category = count_cars(category);
    const int32_t overall = count_cars(-1);
    t_hud_text count = {};
    append_hud_text(count, u"/");
    append_hud_number(count, in_category);
    if (in_category != overall) {
        append_hud_text(count, u" (");
        append_hud_number(count, get_entity_int(car, INT_TYPE_RACE_POSITION) + 1);
        append_hud_text(count, u")");
    }
    const float row = hud_font_height(HUD_FONT_MESSAGE);
    draw_hud_text(count.data(), pen, y + big_digit_height() - row, HUD_FONT_MESSAGE, HUD_TEXT_COLOUR);
    return y + std::max(big_digit_height(), row);
}

void draw_lap_block(t_entity* car, float right, float y)
{
    int32_t laps = get_car_laps_remaining(car);
    if (laps < 1 && has_race_flag(car)) {
        laps = 1;
    }
    laps = std::max(laps, 0);
    const float width = big_number_width(laps);
    draw_big_number(laps, right - width, y, HUD_TEXT_COLOUR);
    const float label_right = right - width - scale_x_to_display(LAP_LABEL_GAP);
    if (laps >= 2) {
        const char16_t* first = get_language_text(TXT_LAPS);
        const char16_t* second = get_language_text(TXT_REMAINING);
        const float wide =
            std::max(hud_text_width(first, HUD_FONT_SMALL), hud_text_width(second, HUD_FONT_SMALL));
        const float row = hud_font_height(HUD_FONT_SMALL);
        draw_hud_text(first, label_right - wide, y, HUD_FONT_SMALL, HUD_HIGHLIGHT_COLOUR);
        draw_hud_text(second, label_right - wide, y + row, HUD_FONT_SMALL, HUD_HIGHLIGHT_COLOUR);
    } else {
        draw_hud_text_right(get_language_text(TXT_LAST_LAP), label_right, y, HUD_FONT_MESSAGE,
                            HUD_LABEL_COLOUR);
    }
}

// A label in the label colour over its time; returns the next block's top.
float draw_time_block(const char16_t* label, float seconds, float x, float y)
{
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    time_text(time, seconds);
    draw_hud_text(label, x, y, HUD_FONT_SMALL, HUD_LABEL_COLOUR);
    const float below = y + hud_font_height(HUD_FONT_SMALL) + ROW_TRIM;
    draw_hud_text(time, x, below, HUD_FONT_MESSAGE, HUD_TEXT_COLOUR);
    return below + hud_font_height(HUD_FONT_MESSAGE);
}

float draw_times(t_entity* car, float x, float y, float row, int32_t players)
{
    const int32_t session = get_session_type();
    y = draw_time_block(get_language_text(TXT_CURRENT), get_car_current_lap_time(car), x, y);
    const float best = get_car_best_lap_time(car);
    t_hud_text best_label = {};
    append_hud_text(best_label, get_language_text(TXT_BEST));
    append_hud_text(best_label, u" ");
    append_hud_text(best_label, get_language_text(TXT_LAP));
    y = draw_time_block(best_label.data(), best, x, y);
    if (is_career_test_session() != 0) {
        const float target = get_test_target_lap_time();
        const float top = y;
        y = draw_time_block(get_language_text(TXT_TARGET_TIME), target, x, y);
        if (best > 0.0f && !(target < best) && get_ui_graphic(UI_GRAPHIC_TICK) != nullptr) {
            const float mark_x = x + hud_text_width(u"9:99.99 ", HUD_FONT_MESSAGE);
            draw_hud_picture(get_ui_graphic(UI_GRAPHIC_TICK), mark_x, top + hud_font_height(HUD_FONT_SMALL),
                             0xFFFFFFFFU);
        }
    }
    if (players != 1) {
        return y;
    }
    // The last few finished laps, newest first: "Lap n" and its time in a row; in qualifying the
    // times alone.
    const int32_t lap = get_entity_int(car, INT_TYPE_LAP_NUMBER);
    y += scale_y_to_display(TIMES_GAP);
    const float time_x = x + hud_text_width(u"Lap 99  ", HUD_FONT_SMALL) * 1.4f;
    for (int32_t previous = lap - 1, shown = 0; previous >= 1 && shown < PREVIOUS_LAPS_SHOWN;
         --previous, ++shown) {
        const auto* entries = lap_row(car, previous);
        if (entries == nullptr) {
            break;
        }
        t_hud_text label = {};
        append_hud_text(label, get_language_text(TXT_LAP));
        append_hud_text(label, u" ");
        append_hud_number(label, previous);
        char16_t time[RACE_TIME_TEXT_CAPACITY];
        time_text(time, sum_entries(*entries, CHECKPOINTS_PER_LAP));
        if (session == SESSION_TYPE_QUALIFYING) {
            draw_hud_text(time, x, y, HUD_FONT_MESSAGE, HUD_TEXT_COLOUR);
        } else {
            draw_hud_text(label.data(), x, y + 2.0f, HUD_FONT_SMALL, HUD_LABEL_COLOUR);
            draw_hud_text(time, time_x, y, HUD_FONT_MESSAGE, HUD_TEXT_COLOUR);
        }
        y += row;
    }
    return y;
}

void age_group(t_hud_text_group& group)
{
    if (group.seconds <= 0.0f) {
        return;
    }
    group.seconds -= get_frame_dt();
    if (group.seconds <= 0.0f) {
        group = {};
    }
}

void draw_group(const t_hud_text_group& group, float centre_x, float y, bool signed_colour)
{
    if (group.seconds <= 0.0f) {
        return;
    }
    const float row = hud_font_height(HUD_FONT_MESSAGE);
    draw_hud_text_centred(group.label.data(), centre_x, y, HUD_FONT_SMALL, HUD_HIGHLIGHT_COLOUR);
    draw_hud_text_centred(group.time.data(), centre_x, y + row, HUD_FONT_MESSAGE, HUD_TEXT_COLOUR);
    uint32_t colour = HUD_TEXT_COLOUR;
    if (signed_colour && group.difference[0] == u'-') {
        colour = 0xFF40C040U;
    } else if (signed_colour && group.difference[0] == u'+') {
        colour = HUD_LABEL_COLOUR | 0x00202020U;
    }
    draw_hud_text_centred(group.difference.data(), centre_x, y + row * 2.0f, HUD_FONT_MESSAGE, colour);
}

void draw_split_and_gaps(t_hud_player& p, const t_hud_viewport& v, int32_t players)
{
    // A gap to the car ahead replaces the one to the car behind, unless that came this frame.
    if (players == 2 && p.gaps[0].seconds > 0.0f && p.gaps[1].seconds < HUD_SPLIT_SECONDS) {
        p.gaps[1] = {};
    }
    age_group(p.split);
    age_group(p.gaps[0]);
    age_group(p.gaps[1]);
    const float centre_x = (v.x + v.width * 0.5f) * display_w();
    const float top =
        (v.y + v.height * (players == 2 ? SPLIT_Y_TWO_PLAYERS : SPLIT_Y_ONE_PLAYER)) * display_h();
    const float row = hud_font_height(HUD_FONT_MESSAGE);
    // With one player each group keeps its own row of the column. Two players' views are only half
    // as high: the groups that are drawn close up from the column's top, so that none runs off the
    // bottom of the view.
    float y = top;
    const auto place = [&](const t_hud_text_group& group, bool signed_colour) {
        if (players == 2 && group.seconds <= 0.0f) {
            return;
        }
        draw_group(group, centre_x, y, signed_colour);
        y += row * GROUP_ROWS;
    };
    // The split of a two-player race is not shown and takes no row.
    if (players == 1 || get_session_type() != SESSION_TYPE_RACE) {
        place(p.split, true);
    }
    place(p.gaps[0], false);
    place(p.gaps[1], false);
}

// The car one place ahead of the car in its driver category, or null.
t_entity* car_ahead_in_category(t_entity* car)
{
    const int32_t position = get_entity_int(car, INT_TYPE_CATEGORY_RACE_POSITION);
    return position > 0 ? get_car_at_category_race_position(position - 1, get_car_category(car)) : nullptr;
}

const std::array<float, CHECKPOINTS_PER_LAP>* checkpoint_clock(t_entity* car)
{
    return static_cast<const std::array<float, CHECKPOINTS_PER_LAP>*>(
        get_entity_ptr(car, PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY));
}

void fill_gap_group(t_hud_text_group& group, t_entity* subject, t_entity* ahead, int32_t entry,
                    bool subject_there)
{
    group = {};
    group.seconds = HUD_SPLIT_SECONDS;
    if (subject == nullptr || ahead == nullptr) {
        copy_hud_text(group.label, u"-");
        return;
    }
    const t_driver_record* driver = find_driver_record(get_entity_int(ahead, INT_TYPE_DRIVER_INDEX));
    const t_team_record* team = driver != nullptr ? get_driver_team(driver) : nullptr;
    copy_hud_text(group.label, driver != nullptr ? driver->name : nullptr);
    copy_hud_text(group.time, team != nullptr ? team->name : nullptr);
    const int32_t laps = get_laps_behind(ahead, subject);
    if (laps >= 1) {
        group.difference = {};
        append_hud_number(group.difference, laps);
        append_hud_text(group.difference, u" ");
        append_hud_text(group.difference, get_language_text(TXT_LAP));
        return;
    }
    const auto* mine = checkpoint_clock(subject);
    const auto* theirs = checkpoint_clock(ahead);
    t_entity* race = get_race_entity();
    if (mine == nullptr || theirs == nullptr || race == nullptr) {
        return;
    }
    const auto index = static_cast<std::size_t>(entry);
    // The car behind has not reached the checkpoint yet: the gap is at least the time since.
    const float at = subject_there ? (*mine)[index] : get_entity_float(race, FLOAT_TYPE_RACE_TIME);
    signed_time_text(group.difference, at - (*theirs)[index]);
}

}  // namespace

int32_t get_ordinal_suffix_text(int32_t position)
{
    const int32_t tens = position % 100;
    if (tens < 11 || tens > 13) {
        switch (position % 10) {
        case 1:
            return TXT_SUPERSCRIPT_ST;
        case 2:
            return TXT_SUPERSCRIPT_ND;
        case 3:
            return TXT_SUPERSCRIPT_RD;
        default:
            break;
        }
    }
    return TXT_SUPERSCRIPT_TH;
}

float get_car_best_lap_time(t_entity* car)
{
    const auto* best = static_cast<const std::array<float, CHECKPOINTS_PER_LAP>*>(
        get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
    return best != nullptr ? sum_entries(*best, CHECKPOINTS_PER_LAP) : 0.0f;
}

float get_car_current_lap_time(t_entity* car)
{
    const auto* row = lap_row(car, get_entity_int(car, INT_TYPE_LAP_NUMBER));
    return row != nullptr ? sum_entries(*row, CHECKPOINTS_PER_LAP) : 0.0f;
}

bool get_split_label(int32_t checkpoint_index, t_split_label& label)
{
    if (checkpoint_index < 0 || checkpoint_index % SPLIT_EVERY != 0) {
        return false;
    }
    // Checkpoint 0 is the line, where the split is the whole lap.
    if (checkpoint_index == 0 || checkpoint_index >= CHECKPOINTS_PER_LAP - 1) {
        label = {TXT_LAP, 0};
    } else {
        label = {TXT_LAP_SECTOR,
                 static_cast<int32_t>(static_cast<float>(checkpoint_index + 1) * SECTOR_FACTOR)};
    }
    return true;
}

void build_split_texts(t_entity* player, t_entity* car, int32_t lap_row_index, int32_t group_flag)
{
    t_entity* checkpoint = car != nullptr ? get_entity_parent(car, LIST_TYPE_CHECKPOINT) : nullptr;
    if (player == nullptr || checkpoint == nullptr) {
        return;
    }
    const int32_t index = get_entity_int(checkpoint, INT_TYPE_CHECKPOINT_INDEX);
    t_split_label label{};
    if (!get_split_label(index, label)) {
        return;
    }
    t_hud_player& p = get_hud_player(get_entity_int(player, INT_TYPE_PLAYER_ID));
    // The entries up to the one this checkpoint closes.
    const int32_t entries = index == 0 ? CHECKPOINTS_PER_LAP : index;
    const int32_t entry = entries - 1;
    t_entity* subject = group_flag != 0 ? get_player_viewed_entity(player) : car;
    if (group_flag == 0) {
        t_hud_text_group& split = p.split;
        split = {};
        copy_hud_text(split.label, get_language_text(label.text));
        if (label.text == TXT_LAP_SECTOR) {
            append_hud_text(split.label, u" ");
            append_hud_number(split.label, label.sector);
        }
        const t_lap_time_table* table = lap_table(car);
        const auto* best = static_cast<const std::array<float, CHECKPOINTS_PER_LAP>*>(
            get_entity_ptr(car, PTR_TYPE_BEST_LAP_ARRAY));
        if (table != nullptr) {
            const auto& row =
                (*table)[static_cast<std::size_t>(std::clamp(lap_row_index, 0, LAP_TABLE_ROWS - 1))];
            const float so_far = sum_entries(row, entries);
            char16_t time[RACE_TIME_TEXT_CAPACITY];
            time_text(time, so_far);
            copy_hud_text(split.time, time);
            const float best_so_far = best != nullptr ? sum_entries(*best, entries) : 0.0f;
            if (best_so_far > 0.0f) {
                signed_time_text(split.difference, so_far - best_so_far);
            }
        }
        split.seconds = HUD_SPLIT_SECONDS;
    }
    if (get_session_type() != SESSION_TYPE_RACE || get_game_type() == GAME_TYPE_TIME_TRIAL ||
        count_cars(-1) <= 1) {
        return;
    }
    t_entity* ahead = group_flag != 0 ? car : car_ahead_in_category(car);
    fill_gap_group(p.gaps[static_cast<std::size_t>(group_flag != 0 ? 1 : 0)], subject, ahead, entry,
                   group_flag == 0);
}

void show_fastest_lap_message(t_entity* entity, const char16_t* name, float lap_time)
{
    char16_t time[RACE_TIME_TEXT_CAPACITY];
    time_text(time, lap_time);
    t_hud_text line = {};
    append_hud_text(line, name);
    append_hud_text(line, u" (");
    append_hud_text(line, time);
    append_hud_text(line, u")");
    set_player_hud_title_text(entity, get_language_text(TXT_FASTEST_LAP), line.data(),
                              HUD_FASTEST_LAP_SECONDS);
}

void draw_race_board(t_entity* viewed_car, t_entity* player)
{
    if (player == nullptr) {
        return;
    }
    t_hud_player& p = get_hud_player(get_entity_int(player, INT_TYPE_PLAYER_ID));
    const t_hud_viewport v = get_player_hud_viewport(player);
    const int32_t players = get_human_player_count();
    const t_clip_rectangle saved = get_clip_rectangle();
    const float left = v.x * display_w();
    const float top = v.y * display_h();
    const float right = (v.x + v.width) * display_w();
    set_clip_rectangle(left, top, right - 1.0f, (v.y + v.height) * display_h() - 1.0f);
    draw_split_and_gaps(p, v, players);
    if (viewed_car != nullptr && viewed_car->type == ENTITY_TYPE_CAR) {
        const float x = left + scale_x_to_display(BOARD_MARGIN_X);
        float y = top + scale_y_to_display(BOARD_MARGIN_Y);
        const float row = hud_font_height(HUD_FONT_MESSAGE) - ROW_TRIM;
        if (get_session_type() == SESSION_TYPE_RACE && count_cars(-1) >= 2) {
            y = draw_position_block(viewed_car, p, x, y) + scale_y_to_display(TIMES_GAP);
        }
        if (is_competitive_session() != 0 && get_session_type() != SESSION_TYPE_QUALIFYING) {
            draw_lap_block(viewed_car, right - scale_x_to_display(BOARD_MARGIN_X),
                           top + scale_y_to_display(BOARD_MARGIN_Y));
        }
        draw_times(viewed_car, x, y, row, players);
    }
    set_clip_rectangle(saved.left, saved.top, saved.right, saved.bottom);
}
