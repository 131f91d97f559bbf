#include "screens/i_modify.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "databases/db_car.h"
#include "databases/db_gearbox.h"
#include "databases/db_team.h"
#include "databases/g_csetup.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_keys.h"
#include "game/g_timeaccl.h"
#include "host/host_keys.h"
#include "physics/car_model.h"
#include "platform/files/files.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "screens/fe_start.h"
#include "screens/i_modify_menus.h"
#include "ui/a_button.h"
#include "ui/a_hilite.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_screen.h"

namespace {

constexpr const char* MODIFY_OVERLAY = "modify car model event overlay";
constexpr int32_t EXIT_BUTTON = MODIFY_MENU_COUNT;
constexpr int32_t MODIFY_NAME_CAPACITY = 40;  // the longest item name and its end
constexpr int32_t LINE_TEXT_CAPACITY = 96;

// Places, fractions of the screen.
constexpr float LIST_X = 0.05f;
constexpr float LIST_Y = 0.05f;
constexpr float LIST_WIDTH = 0.5f;
constexpr float MENU_ROW = 0.055f;
constexpr float VALUE_ROW = 0.047f;

struct t_modify_screens {
    t_ui_object* menu_screen;
    t_ui_object* value_screen;
    std::array<t_ui_object*, MODIFY_MENU_COUNT + 1> menu_buttons;
    std::array<t_ui_object*, MODIFY_ITEM_SLOTS> lines;
    std::array<char16_t, LINE_TEXT_CAPACITY> text;
    int32_t showing_values;  // the value list lies over the menus
};
t_modify_screens tuning{};

t_ui_object* create_line(t_ui_object* screen, int32_t number, float y, t_ui_function action)
{
    return create_ui_object(UI_TYPE_BUTTON,
                            {ui_attr(UI_ATTR_PARENT, screen), ui_int(UI_ATTR_NUMBER, number),
                             ui_floats(UI_ATTR_RELATIVE_POSITION, LIST_X, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, LIST_WIDTH, VALUE_ROW),
                             ui_int(UI_ATTR_JUSTIFICATION, 1), ui_int(UI_ATTR_MAIN_FONT, 4),
                             ui_attr(UI_ATTR_TEXT, u""), ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 40, 160),
                             ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255),
                             ui_attr(UI_ATTR_MAIN_ACTION, action),
                             ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(get_button_3d_model)),
                             ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY)});
}

void link_as_ring(t_ui_object* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        link_buttons_up_down(objects[i], objects[(i + 1) % count]);
    }
}

void refresh_modify_lines()
{
    const int32_t count = get_modify_menu(get_modify_target().menu).item_count;
    for (int32_t line = 0; line < count; ++line) {
        set_ui_attributes(tuning.lines[static_cast<std::size_t>(line)],
                          {ui_attr(UI_ATTR_TEXT, get_modify_line_text(line))});
    }
}

// The key handlers act on the top one of the two screens.
t_ui_object* highlighted_line()
{
    t_ui_object* object = find_player_highlight_in_screen(0, tuning.value_screen);
    return object != nullptr && ui_common(tuning.value_screen).visible != 0 ? object : nullptr;
}

void change_value(int32_t direction)
{
    if (const t_ui_object* line = highlighted_line()) {
        step_modify_value(ui_common(line).number, direction);
        refresh_modify_lines();
    }
}

void modify_left(t_input_event& /*event*/)
{
    change_value(-1);
}

void modify_right(t_input_event& /*event*/)
{
    change_value(1);
}

// Back on the value list returns to the menus; on the menus it leaves the overlay.
void modify_back(t_input_event& /*event*/)
{
    pop_ui_screen(0);
}

void bind_modify_keys()
{
    register_key_handler(0, 0, PAD_KEY_LEFT, STATE_DOWN, modify_left);
    register_key_handler(0, 0, PAD_KEY_RIGHT, STATE_DOWN, modify_right);
    register_key_handler(0, 0, PAD_KEY_UP, STATE_DOWN, highlight_up);
    register_key_handler(0, 0, PAD_KEY_DOWN, STATE_DOWN, highlight_down);
    // Accept and back, on the controller and on the keyboard: nothing else lies under the overlay
    // in a race that would take them.
    register_key_handler(0, 0, PAD_KEY_CROSS, STATE_DOWN, press_highlighted_button);
    register_key_handler(0, 0, KEY_RETURN, STATE_DOWN, press_highlighted_button);
    register_key_handler(0, 0, PAD_KEY_TRIANGLE, STATE_DOWN, modify_back);
    register_key_handler(0, 0, KEY_ESCAPE, STATE_DOWN, modify_back);
}

// The car the overlay tunes: the one the player views, else the player's first, else the race's.
t_entity* find_tuned_car(int32_t player_id)
{
    t_entity* player = get_player_entity_by_id(player_id);
    t_entity* viewed = player != nullptr ? get_player_viewed_entity(player) : nullptr;
    if (viewed != nullptr && viewed->type == ENTITY_TYPE_CAR) {
        return viewed;
    }
    if (t_entity* car = player != nullptr ? get_player_car_entity(player) : nullptr) {
        return car;
    }
    t_entity* race = get_race_entity();
    return race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr;
}

void take_car_records(t_modify_target& target, t_entity* car)
{
    if (car == nullptr) {
        return;
    }
    target.team = get_entity_int(car, INT_TYPE_TEAM_INDEX);
    target.car_type = get_entity_int(car, INT_TYPE_CAR_TYPE);
    target.engine = get_entity_int(car, INT_TYPE_CAR_ENGINE_TYPE);
    target.gearbox = get_entity_int(car, INT_TYPE_CAR_GEARBOX_TYPE);
    target.brake = get_entity_int(car, INT_TYPE_CAR_BRAKE_TYPE);
    target.front_tyre = get_entity_int(car, INT_TYPE_CAR_FRONT_TYRE_TYPE);
    target.back_tyre = get_entity_int(car, INT_TYPE_CAR_BACK_TYRE_TYPE);
    target.setup = static_cast<t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER));
}

void press_menu_button(t_ui_object* button, int32_t /*argument*/)
{
    const int32_t number = ui_common(button).number;
    if (number == EXIT_BUTTON) {
        pop_ui_screen(0);
        return;
    }
    open_modify_menu(number);
    tuning.showing_values = 1;
    show_ui_screen(tuning.value_screen);
    set_highlight_on(0, tuning.lines[0], 1);
}

void ignore_press(t_ui_object* /*line*/, int32_t /*argument*/) {}

void build_value_screen(t_ui_object* screen, int32_t /*argument*/)
{
    tuning.showing_values = ui_common(screen).visible != 0 ? 1 : 0;
}

void enter_menu_screen()
{
    set_time_acceleration(0.0f);
    set_highlight_on(0, tuning.menu_buttons[0], 1);
    push_overlay_event(bind_modify_keys, MODIFY_OVERLAY);
    refresh_modify_lines();
}

void write_car_log()
{
    const int32_t car_type = get_modify_target().car_type;
    if (car_type < 0 || car_type >= car_type_list.count) {
        return;
    }
    create_log_file(("logfile\\" + std::string(car_type_list.names[car_type]) + ".log").c_str());
}

void leave_menu_screen()
{
    remove_overlay_event(bind_modify_keys);
    if (t_car_model* model = get_player_car_model(get_modify_target().player)) {
        init_car_model_state(*model);
    }
    write_car_log();
    write_car_setup_file();
}

void build_menu_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        // Showing the value list hides the menu list too, and that is no leaving.
        if (tuning.showing_values == 0) {
            leave_menu_screen();
        }
        return;
    }
    enter_menu_screen();
}

// ---- The export

void write_separators(std::FILE* file)
{
    const std::string line(70, '/');
    for (int32_t i = 0; i < 3; ++i) {
        std::fprintf(file, "%s\n", line.c_str());
    }
}

void write_pair(std::FILE* file, const char* tag, const float (&pair)[2])
{
    std::fprintf(file, ":%s %.02f, %.02f\n", tag, static_cast<double>(pair[0]), static_cast<double>(pair[1]));
}

void write_team_setup(std::FILE* file, const t_team_record& team, const t_car_setup& setup)
{
    write_separators(file);
    const int32_t car_type = team.car_type;
    std::fprintf(file, "// %s\n",
                 car_type >= 0 && car_type < car_type_list.count ? car_type_list.names[car_type] : "");
    std::fprintf(file, "// %s\n", "menu_title");
    write_separators(file);
    std::fprintf(file, "\n");

    char name[DATA_NAME_LENGTH + 1] = {};
    wide_to_ascii(team.name, name);
    std::fprintf(file, ":NAME \"%s\"\n\n", name);

    std::fprintf(file, ":RELAXATION_LENGTH %.02f\n", static_cast<double>(setup.relaxation_length));
    write_pair(file, "COMPOUND", setup.tyre_compound);
    write_pair(file, "PRESSURE", setup.tyre_pressure);
    std::fprintf(file, "\n");

    const t_gearbox_data* gearbox = get_gearbox_data(team.gearbox_type);
    const int32_t gears = gearbox != nullptr ? static_cast<int32_t>(gearbox->max_gear) : 0;
    std::fprintf(file, ":GEARING_ARRAY %d\n", gears);
    for (int32_t gear = -1; gear < gears - 1 && gear + 1 < GEAR_RATIO_COUNT; ++gear) {
        std::fprintf(file, "\t%d, %.02f\n", gear, static_cast<double>(setup.gear_ratios[gear + 1]));
    }
    std::fprintf(file, "\n");

    write_pair(file, "BRAKE_PAD_FRICTION", setup.brake_pad_friction);
    std::fprintf(file, ":BRAKE_DISTRIBUTION %.02f\n\n", static_cast<double>(setup.brake_distribution));
    std::fprintf(file, ":MASS BALLAST, %.02f, %.02f, %.02f, %.02f\n\n",
                 static_cast<double>(setup.ballast_mass), static_cast<double>(setup.ballast_position[0]),
                 static_cast<double>(setup.ballast_position[1]),
                 static_cast<double>(setup.ballast_position[2]));
    write_pair(file, "AEROFOIL_ANGLES", setup.aerofoil_angles);
    write_pair(file, "CAR_GROUND_CLEARANCE", setup.ground_clearance);
    std::fprintf(file, "\n");

    write_pair(file, "ANTI_ROLLBAR_STIFFNESS", setup.anti_roll_bar_stiffness);
    write_pair(file, "SUSPENSION_MOE", setup.suspension_moment);
    write_pair(file, "SUSPENSION_DAMPING", setup.damping);
    write_pair(file, "SUSPENSION_NATURAL_LENGTH", setup.natural_length);
    write_pair(file, "SUSPENSION_MIN_EXTENSION", setup.min_extension);
    write_pair(file, "SUSPENSION_MAX_EXTENSION", setup.max_extension);
    std::fprintf(file, "\n");

    write_pair(file, "SUSPENSION_UPPER_TIE_LENGTH", setup.upper_tie_length);
    write_pair(file, "SUSPENSION_LOWER_TIE_LENGTH", setup.lower_tie_length);
    write_pair(file, "SUSPENSION_INNER_TIE_SPACING", setup.inner_tie_spacing);
    write_pair(file, "SUSPENSION_OUTER_TIE_SPACING", setup.outer_tie_spacing);
    write_pair(file, "CAMBER_ANGLE", setup.camber_angle);
    write_pair(file, "WHEEL_TOE_IN", setup.toe_in);
    std::fprintf(file, "\n");

    std::fprintf(file, ":MAX_FUEL_MASS %.02f\n", static_cast<double>(setup.max_fuel_mass));
    std::fprintf(file, ":MIXTURE_SETTING %.02f\n\n", static_cast<double>(setup.mixture_setting));
}

// The set-up the team's cars run: the tuned car's own for its team, the base set-up for the rest.
const t_car_setup& exported_setup(int32_t team_id)
{
    const t_modify_target& target = get_modify_target();
    if (target.setup != nullptr && target.team == team_id) {
        return *target.setup;
    }
    return *get_team_car_setup_by_id(team_id);
}

}  // namespace

void create_car_tuning_screens()
{
    tuning.menu_screen = create_screen(MODIFY_MENU_SCREEN_NUMBER, build_menu_screen);
    tuning.value_screen = create_screen(MODIFY_VALUE_SCREEN_NUMBER, build_value_screen);
    // Laid over the race: only the lists cover it.
    for (t_ui_object* screen : {tuning.menu_screen, tuning.value_screen}) {
        set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 0)});
    }
    create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, tuning.menu_screen),
                                       ui_floats(UI_ATTR_RELATIVE_POSITION, LIST_X - 0.01f, LIST_Y - 0.01f),
                                       ui_floats(UI_ATTR_RELATIVE_SIZE, LIST_WIDTH + 0.02f,
                                                 MENU_ROW * (MODIFY_MENU_COUNT + 1) + 0.02f),
                                       ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 128)});
    for (int32_t number = 0; number <= MODIFY_MENU_COUNT; ++number) {
        const float y = LIST_Y + MENU_ROW * static_cast<float>(number);
        t_ui_object* button = create_line(tuning.menu_screen, number, y, press_menu_button);
        set_ui_attributes(
            button, {ui_floats(UI_ATTR_RELATIVE_SIZE, LIST_WIDTH, MENU_ROW * 0.9f),
                     ui_attr(UI_ATTR_TEXT, number == EXIT_BUTTON ? u"Exit" : get_modify_menu(number).title)});
        tuning.menu_buttons[static_cast<std::size_t>(number)] = button;
    }
    link_as_ring(tuning.menu_buttons.data(), MODIFY_MENU_COUNT + 1);
    for (int32_t line = 0; line < MODIFY_ITEM_SLOTS; ++line) {
        tuning.lines[static_cast<std::size_t>(line)] = create_line(
            tuning.value_screen, line, LIST_Y + VALUE_ROW * static_cast<float>(line), ignore_press);
    }
}

t_ui_object* get_modify_menu_screen()
{
    return tuning.menu_screen;
}

t_ui_object* get_modify_value_screen()
{
    return tuning.value_screen;
}

void open_modify_menu(int32_t menu)
{
    t_modify_target& target = get_modify_target();
    target.menu = std::clamp(menu, 0, MODIFY_MENU_COUNT - 1);
    take_car_records(target, find_tuned_car(target.player));
    const int32_t count = get_modify_menu(target.menu).item_count;
    for (int32_t line = 0; line < MODIFY_ITEM_SLOTS; ++line) {
        set_ui_visible(tuning.lines[static_cast<std::size_t>(line)], line < count ? 1 : 0);
    }
    link_as_ring(tuning.lines.data(), count);
    refresh_modify_lines();
}

const char16_t* get_modify_line_text(int32_t line)
{
    const t_modify_item& item =
        get_modify_menu(get_modify_target().menu).items[static_cast<std::size_t>(line)];
    char name[MODIFY_NAME_CAPACITY] = {};
    wide_to_ascii(item.name, name);
    char text[LINE_TEXT_CAPACITY] = {};
    if (item.is_int != 0) {
        std::snprintf(text, sizeof text, "%s :  %d", name, static_cast<int32_t>(get_modify_value(line)));
    } else {
        std::snprintf(text, sizeof text, "%s :  %f", name, static_cast<double>(get_modify_value(line)));
    }
    ascii_to_wide(text, tuning.text);
    return tuning.text.data();
}

void write_car_setup_file()
{
    create_log_file(CAR_SETUP_EXPORT_FILE);
    std::FILE* file = safe_fopen(CAR_SETUP_EXPORT_FILE, "a");
    if (file == nullptr) {
        return;
    }
    for (int32_t category = 0; category < TEAM_CATEGORY_COUNT; ++category) {
        for (int32_t index = 0; index < get_team_count(category); ++index) {
            const t_team_record* team = get_team(category, index);
            if (team == nullptr || team->name == nullptr) {
                continue;
            }
            write_team_setup(file, *team, exported_setup(find_team_id(team)));
        }
    }
    write_separators(file);
    std::fprintf(file, ":END\n");
    write_separators(file);
    safe_fclose(file);
}
