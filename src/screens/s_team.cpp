#include "screens/s_team.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "databases/db_car.h"
#include "databases/db_team.h"
#include "game/g_actions.h"
#include "game/g_challenge.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "game/translat_keys.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/maths/maths_matrix.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/s_gears.h"
#include "screens/screens.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_popup.h"
#include "ui/a_screen.h"
#include "ui/a_title2.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_text_layout.h"

namespace {

constexpr const char* TEAM_OVERLAY = "s_team event overlay";
constexpr int32_t RATING_TEXTS[TEAM_RATING_BARS] = {TXT_CAR_ACCELERATION, TXT_CAR_SPEED, TXT_CAR_HANDLING,
                                                    TXT_OVERALL};
constexpr float TURNTABLE_RATE = 0.349066f;  // radians a second: 20 degrees
constexpr float RATING_SCALE = 10.0f;        // the car records rate from 0 to 10
constexpr int32_t CATEGORY_FRAMES = 3;

// The turntable's own 3D view: the car at the origin, the camera behind and above it.
constexpr float CAR_VIEW_FOV = 1.134464f;           // radians: 65 degrees
constexpr float CAR_VIEW_FAR_CLIP = 100.0f;         // metres
constexpr float CAR_VIEW_NEAR_CLIP = 1.0f;          // metres
constexpr float CAR_LIGHT_HEADING = -0.523599f;     // radians: -30 degrees
constexpr float CAR_LIGHT_PITCH = 0.436332f;        // radians: 25 degrees
constexpr float CAR_CAMERA_PITCH = 0.3015f;         // radians, looking down
constexpr float CAR_CAMERA_HEIGHT = 2.2f;           // metres
constexpr float CAR_CAMERA_BACK = 8.0f;             // metres
constexpr uint32_t CAR_LIGHT_COLOUR = 0xFFFFFFFFU;  // ARGB
constexpr int32_t SCREEN_SPACE_SCENE = 1;
constexpr const char* HIDDEN_CAR_PARTS[] = {
    "LEFT_EXHAUST1",  "LEFT_EXHAUST2",  "LEFT_EXHAUST3",  "LEFT_EXHAUST4",   "RIGHT_EXHAUST1",
    "RIGHT_EXHAUST2", "RIGHT_EXHAUST3", "RIGHT_EXHAUST4", "BRAKE_LIGHTS_ON", "WHEEL_MOVING",
};
constexpr const char* SHOWN_CAR_PARTS[] = {"BRAKE_LIGHTS_OFF", "WHEEL_STATIC"};

struct t_rating_bar {
    t_ui_object* label;
    t_ui_object* track;
    t_ui_object* fill;
};

struct t_player_panel {
    t_ui_object* panel;
    t_ui_object* label;
    t_ui_object* selected_marker;
    t_ui_object* team_name;
    t_ui_object* locked_line;
    t_ui_object* logo;
    t_ui_object* category_marker;
    t_ui_object* car_area;  // where the turning car is drawn
    std::array<t_rating_bar, TEAM_RATING_BARS> bars;
    int32_t bar_count;
};

struct t_team_player {
    t_team_pick pick;
    int32_t selected;
    float turntable_angle;  // radians
    t_3d_object* car;       // the shown team's car, or null when its shape is not loaded
};

struct t_team_screen_state {
    std::array<t_player_panel, HUMAN_PLAYER_LIMIT> panels;
    std::array<t_team_player, HUMAN_PLAYER_LIMIT> players;
    t_ui_object* banner;
    t_3d_view* car_view;  // made on the first entry; views live for the whole game
    t_matrix car_camera;
    int32_t player_count;
    int32_t announce;
    int32_t single_car_challenge;
    int32_t drivable_position;  // in the challenge's list of drivable teams
    int32_t has_previous_pick;
};
t_team_screen_state team_screen{};

t_team_player& player_of(int32_t player)
{
    return team_screen.players[static_cast<std::size_t>(player)];
}

t_player_panel& panel_of(int32_t player)
{
    return team_screen.panels[static_cast<std::size_t>(player)];
}

const t_team_record* picked_team(int32_t player)
{
    const t_team_pick& pick = player_of(player).pick;
    return get_team(pick.category, pick.index);
}

t_team_pick pick_of_team_id(int32_t team_id)
{
    const int32_t id = std::clamp(team_id, 0, TEAM_SLOT_COUNT - 1);
    return {id / TEAMS_PER_CATEGORY, id % TEAMS_PER_CATEGORY};
}

int32_t team_id_of(const t_team_pick& pick)
{
    return pick.category * TEAMS_PER_CATEGORY + pick.index;
}

void set_rating(t_rating_bar& bar, float value)
{
    const float fraction = std::clamp(value / RATING_SCALE, 0.0f, 1.0f);
    set_ui_attributes(bar.fill, {ui_floats(UI_ATTR_RELATIVE_SIZE, fraction, 1.0f)});
}

// ---- The car view of a player

void destroy_player_car(int32_t player)
{
    t_team_player& each = player_of(player);
    if (each.car != nullptr) {
        destroy_3d_object(each.car);
        each.car = nullptr;
    }
}

void set_car_parts_hidden(t_3d_object* car, std::span<const char* const> names, int32_t hidden)
{
    const t_3d_object_id database = get_3d_database_id(car->object_id);
    for (const char* name : names) {
        set_3d_sub_objects_hidden(car, find_3d_sub_object_by_name(database, name), hidden);
    }
}

// The team's car in its livery, standing still: no exhaust flames, brake lights off, the wheels'
// still parts shown.
void create_player_car(int32_t player, const t_team_record& team)
{
    destroy_player_car(player);
    const t_car_data* data = get_car_data(team.car_type);
    const auto shape = data != nullptr ? static_cast<t_3d_object_id>(data->shape_object_id) : NO_3D_OBJECT;
    if (shape == NO_3D_OBJECT) {
        return;
    }
    t_3d_object* car = create_3d_object(shape);
    if (car == nullptr) {
        return;
    }
    if (team.file_name != nullptr) {
        const t_3d_object_id set = find_3d_texture_set_by_name(shape, team.file_name);
        if (set != NO_3D_OBJECT) {
            set_3d_object_texture_set(*car, set);
        }
    }
    set_car_parts_hidden(car, HIDDEN_CAR_PARTS, 1);
    set_car_parts_hidden(car, SHOWN_CAR_PARTS, 0);
    player_of(player).car = car;
}

void show_car_view(int32_t player)
{
    t_player_panel& panel = panel_of(player);
    const t_team_record* team = picked_team(player);
    if (team == nullptr || team->name == nullptr) {
        return;
    }
    set_ui_attributes(panel.logo, {ui_attr(UI_ATTR_PICTURE, load_car_logo(player, team))});
    set_ui_object_negated_value(panel.category_marker, get_team_category(team));
    set_ui_attributes(panel.team_name, {ui_attr(UI_ATTR_TEXT, team->name)});
    create_player_car(player, *team);
    float ratings[TEAM_RATING_BARS] = {};
    get_car_performance(team->car_type, &ratings[2], &ratings[0], &ratings[1], &ratings[3]);
    for (int32_t bar = 0; bar < TEAM_RATING_BARS; ++bar) {
        set_rating(panel.bars[static_cast<std::size_t>(bar)], ratings[bar]);
    }
    const t_team_pick_rules rules = get_team_pick_rules();
    if (is_team_selectable(*team, rules) == 0) {
        const int32_t text = get_locked_team_text(team->car_type);
        set_ui_attributes(
            panel.locked_line,
            {ui_attr(UI_ATTR_TEXT, text != 0 ? get_language_text(text) : u""), ui_int(UI_ATTR_VISIBLE, 1)});
        set_footer_text_1_visible(0);
    } else {
        set_ui_visible(panel.locked_line, 0);
        set_footer_text_1_visible(1);
    }
}

// ---- Starting picks

void start_challenge_pick(int32_t player, const t_team_pick_rules& rules)
{
    const int32_t event = get_challenge_index();
    const int32_t drivable = count_challenge_drivable_teams(event);
    if (drivable > 0) {
        team_screen.single_car_challenge = drivable == 1 ? 1 : 0;
        for (int32_t entry = 0; entry < drivable; ++entry) {
            const t_team_pick pick = pick_of_team_id(get_challenge_drivable_team(event, entry));
            const t_team_record* team = get_team(pick.category, pick.index);
            if (team != nullptr && is_team_selectable(*team, rules) != 0) {
                team_screen.drivable_position = entry;
                player_of(player).pick = pick;
                return;
            }
        }
        team_screen.drivable_position = 0;
        player_of(player).pick = pick_of_team_id(get_challenge_drivable_team(event, 0));
        return;
    }
    const int32_t category = get_challenge_category(event);
    if (category < 0 || category >= TEAM_CATEGORY_COUNT) {
        return;
    }
    t_team_pick& pick = player_of(player).pick;
    const t_team_record* current = pick.category == category ? get_team(pick.category, pick.index) : nullptr;
    if (current != nullptr && current->name != nullptr && is_team_selectable(*current, rules) != 0) {
        return;
    }
    if (!find_last_selectable_team(category, rules, pick)) {
        fatal_error("s_team.c: no unlocked car available for the selected challenge");
    }
}

void start_pick(int32_t player, const t_team_pick_rules& rules, int32_t unlocked_team)
{
    if (team_screen.announce != 0) {
        player_of(player).pick = pick_of_team_id(unlocked_team);
        return;
    }
    const int32_t game_type = get_game_type();
    if (game_type == GAME_TYPE_CHALLENGE) {
        start_challenge_pick(player, rules);
    } else if (game_type == GAME_TYPE_CHAMPIONSHIP) {
        player_of(player).pick = pick_of_team_id(get_player_team_id(player));
    } else if (team_screen.has_previous_pick == 0) {
        const int32_t team_id = get_player_team_id(0);
        if (team_id >= 0) {
            player_of(player).pick = pick_of_team_id(team_id);
        } else {
            // No team yet: the first that a step forward from the very end shows.
            t_team_pick& pick = player_of(player).pick;
            pick = {TEAM_CATEGORY_COUNT - 1, get_team_count(TEAM_CATEGORY_COUNT - 1) - 1};
            step_team_pick(pick, 1, rules);
        }
    }
}

// ---- Keys

void leave_team_screen(t_input_event& event)
{
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        set_ui_visible(panel_of(player).selected_marker, 0);
    }
    go_back_screen(event);
}

void change_team(t_input_event& event, int32_t direction)
{
    const int32_t player = event.player;
    if (player >= HUMAN_PLAYER_LIMIT) {
        return;
    }
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    if (player_of(player).selected != 0 || team_screen.announce != 0 ||
        team_screen.single_car_challenge != 0) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    const t_team_pick_rules rules = get_team_pick_rules();
    const int32_t event_index = get_challenge_index();
    const int32_t drivable =
        get_game_type() == GAME_TYPE_CHALLENGE ? count_challenge_drivable_teams(event_index) : 0;
    if (drivable > 0) {
        team_screen.drivable_position = (team_screen.drivable_position + direction + drivable) % drivable;
        player_of(player).pick =
            pick_of_team_id(get_challenge_drivable_team(event_index, team_screen.drivable_position));
    } else if (!step_team_pick(player_of(player).pick, direction, rules)) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    team_screen.has_previous_pick = 1;
    play_ui_sound(UI_VOICE_NAVIGATE, get_sound_volume());
    show_car_view(player);
}

void team_left(t_input_event& event)
{
    change_team(event, 1);
}

void team_right(t_input_event& event)
{
    change_team(event, -1);
}

void mark_selected(int32_t player)
{
    player_of(player).selected = 1;
    set_ui_visible(panel_of(player).selected_marker, 1);
}

void go_on_when_all_selected()
{
    for (const t_team_player& each : team_screen.players) {
        if (each.selected == 0) {
            return;
        }
    }
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        set_ui_visible(panel_of(player).selected_marker, 0);
    }
    game_action_next_screen(s_team, 1);
}

// The player has chosen the gears: the pick stands.
void answer_gears(int32_t player)
{
    close_gears_popup(player, 1);
    mark_selected(player);
    go_on_when_all_selected();
}

void team_accept(t_input_event& event)
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    if (team_screen.announce != 0) {
        leave_team_screen(event);
        return;
    }
    const int32_t player = event.player;
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP && player < team_screen.player_count) {
        // The career's teams were confirmed on entry: the accept key goes on to the race weekend.
        play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
        go_on_when_all_selected();
        return;
    }
    if (player >= HUMAN_PLAYER_LIMIT || player_of(player).selected != 0) {
        return;
    }
    const t_team_record* team = picked_team(player);
    if (team == nullptr || is_team_selectable(*team, get_team_pick_rules()) == 0) {
        play_ui_sound(UI_VOICE_DISABLED, get_sound_volume());
        return;
    }
    if (get_game_type() != GAME_TYPE_CHAMPIONSHIP) {
        set_player_team(player, team_id_of(player_of(player).pick));
    }
    play_ui_sound(UI_VOICE_ACCEPT, get_sound_volume());
    open_gears_popup(player, team_screen.player_count, answer_gears);
}

void bind_team_keys()
{
    // The second controller's keys only when it plays: the keyboard's events would otherwise
    // reach its bindings.
    for (int32_t player = 0; player < team_screen.player_count; ++player) {
        register_key_handler(player, 0, PAD_KEY_LEFT, STATE_DOWN, team_left);
        register_key_handler(player, 0, PAD_KEY_RIGHT, STATE_DOWN, team_right);
        register_key_handler(player, 0, PAD_KEY_CROSS, STATE_DOWN, team_accept);
        register_key_handler(player, 0, PAD_KEY_TRIANGLE, STATE_DOWN, leave_team_screen);
        register_key_handler(player, 0, PAD_KEY_BACK, STATE_DOWN, leave_team_screen);
    }
}

// ---- Turntable

void turn_cars(t_ui_object* /*object*/, int32_t /*argument*/)
{
    for (t_team_player& each : team_screen.players) {
        each.turntable_angle += get_frame_dt() * TURNTABLE_RATE;
    }
}

void set_up_car_view(const t_ui_common& area)
{
    if (team_screen.car_view == nullptr) {
        team_screen.car_view = create_3d_view();
    }
    t_3d_view* view = team_screen.car_view;
    // A positive pitch looks up.
    matrix_from_angles_and_position(team_screen.car_camera, 0.0f, -CAR_CAMERA_PITCH, 0.0f, 0.0f,
                                    CAR_CAMERA_HEIGHT, -CAR_CAMERA_BACK);
    set_3d_view_camera(view, &team_screen.car_camera);
    set_3d_view_clip_range(view, CAR_VIEW_FAR_CLIP, CAR_VIEW_NEAR_CLIP, 1.0f, 0.0f);
    set_3d_view_viewport(view, static_cast<int32_t>(area.x), static_cast<int32_t>(area.y),
                         static_cast<int32_t>(area.x + area.width),
                         static_cast<int32_t>(area.y + area.height));
    set_3d_view_centre(view, area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    const float vertical = 2.0f * std::atan(std::tan(CAR_VIEW_FOV * 0.5f) * area.height / area.width);
    set_3d_view_projection(view, area.width, area.height, CAR_VIEW_FOV, vertical, APPROXIMATION_FINEST);
    set_3d_fogmode(view, FOG_MODE_OFF);
    set_3d_light_mode(view, LIGHT_MODE_1);
    set_3d_view_ambient_light(view, CAR_LIGHT_COLOUR, 1.0f);
    set_3d_view_light_angles(view, CAR_LIGHT_COLOUR, 1.0f, CAR_LIGHT_HEADING, CAR_LIGHT_PITCH);
}

// The car area's draw hook: the UI's 2D scene is left for a 3D pass in the area's rectangle and
// taken up again.
void draw_player_car(t_ui_object* area, int32_t /*argument*/)
{
    int32_t player = 0;
    while (player < HUMAN_PLAYER_LIMIT && panel_of(player).car_area != area) {
        ++player;
    }
    if (player >= HUMAN_PLAYER_LIMIT || player_of(player).car == nullptr) {
        return;
    }
    const t_ui_common& rect = ui_common(area);
    if (rect.width < 1.0f || rect.height < 1.0f) {
        return;
    }
    t_team_player& each = player_of(player);
    matrix_from_angles_and_position(each.car->matrix, each.turntable_angle, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const t_ui_rect clip = get_ui_clip_rect();
    const t_clip_rectangle surface = get_clip_rectangle();
    end_3d_scene();
    set_up_car_view(rect);
    set_current_3d_view(team_screen.car_view);
    if (begin_3d_scene(SCENE_MODE_CAMERA) != 0) {
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        add_3d_object_to_render_list_unculled(*each.car);
        draw_render_list(1);
        end_3d_scene();
        reset_render_lists();
    }
    // The view's rectangle held the pass: the device is given the whole surface back, and the UI
    // goes on with the clip it had.
    set_3d_view_viewport(team_screen.car_view, 0, 0, get_screen_width(get_current_screen()),
                         get_screen_height(get_current_screen()));
    set_current_3d_view(team_screen.car_view);
    set_current_3d_view(nullptr);
    set_clip_rectangle(surface.left, surface.top, surface.right, surface.bottom);
    if (begin_3d_scene(SCREEN_SPACE_SCENE) == 0) {
        fatal_error("S_TEAM: Unable to resume 2d scene for the UI");
    }
    set_blend_mode(0, 0, 0, 0);
    set_ui_clip_rect(clip);
}

// ---- Entering and leaving

void lay_out_panels()
{
    const bool two = team_screen.player_count > 1;
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        const float x = two ? 0.04f + 0.48f * static_cast<float>(player) : 0.2f;
        const float width = two ? 0.44f : 0.6f;
        set_ui_attributes(panel_of(player).panel, {ui_floats(UI_ATTR_RELATIVE_POSITION, x, 0.2f),
                                                   ui_floats(UI_ATTR_RELATIVE_SIZE, width, 0.64f)});
    }
}

void enter_team_screen(t_ui_object* screen)
{
    set_ui_attributes(screen, {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(turn_cars))});
    team_screen.announce = 0;
    team_screen.single_car_challenge = 0;
    team_screen.player_count = std::max(1, get_human_player_count());
    const int32_t unlocked_team = find_newly_unlocked_team();
    int32_t title = TXT_TEAM_SELECTION;
    int32_t curve = TITLE_CURVE_ONE_PLAYER;
    if (unlocked_team >= 0) {
        team_screen.announce = 1;
        team_screen.player_count = 1;
        title = TXT_UNLOCKED_NEW_TEAM;
        // Announced once: the next entry of this screen, or of the hub, is an ordinary one.
        if (t_team_record* team = get_team_by_id(unlocked_team)) {
            team->newly_unlocked = 0;
        }
    } else if (team_screen.player_count > 1) {
        curve = TITLE_CURVE_TWO_PLAYERS;
    } else if (get_game_type() == GAME_TYPE_CHAMPIONSHIP) {
        title = 0;
    }
    build_screen(screen, title, 1, SCREEN_KIND_MENU, 0, FOOTER_MODE_ACCEPT, 1);
    set_title_curve(curve);
    set_ui_attributes(screen, {ui_rgba(UI_ATTR_FILL_COLOUR, 0, 0, 0, 255)});
    const int32_t two_players = team_screen.player_count > 1 ? 1 : 0;
    set_title_bar_parts_visible(two_players, two_players);

    set_ui_visible(team_screen.banner, team_screen.announce);
    const t_team_pick_rules rules = get_team_pick_rules();
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        t_player_panel& panel = panel_of(player);
        const bool present = player < team_screen.player_count;
        set_ui_visible(panel.selected_marker, 0);
        set_ui_visible(panel.panel, present ? 1 : 0);
        set_ui_visible(panel.label, team_screen.player_count > 1 ? 1 : 0);
        player_of(player).selected = present ? 0 : 1;
        if (present) {
            start_pick(player, rules, unlocked_team);
        }
    }
    lay_out_panels();
    push_overlay_event(bind_team_keys, TEAM_OVERLAY);
    for (int32_t player = 0; player < team_screen.player_count; ++player) {
        show_car_view(player);
    }
    if (get_game_type() == GAME_TYPE_CHAMPIONSHIP && team_screen.announce == 0) {
        for (int32_t player = 0; player < team_screen.player_count; ++player) {
            mark_selected(player);
        }
    }
}

void leave_team_screen_record(t_ui_object* screen)
{
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    unbuild_screen(screen);
    set_ui_attributes(screen, {ui_null(UI_ATTR_DRAW_HOOK)});
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        close_gears_popup(player, 0);
        destroy_player_car(player);
        set_ui_attributes(panel_of(player).logo, {ui_null(UI_ATTR_PICTURE)});
        free_car_logo(player);
    }
    remove_overlay_event(bind_team_keys);
}

void build_team_screen(t_ui_object* screen, int32_t /*argument*/)
{
    if (ui_common(screen).visible == 0) {
        leave_team_screen_record(screen);
        return;
    }
    enter_team_screen(screen);
}

// ---- Making the objects

t_ui_object* create_text(t_ui_object* parent, float x, float y, float width, float height,
                         int32_t justification)
{
    return create_ui_object(UI_TYPE_TEXT,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height),
                             ui_int(UI_ATTR_JUSTIFICATION, justification), ui_int(UI_ATTR_WORD_WRAP, 1),
                             ui_int(UI_ATTR_MAIN_FONT, 1), ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 255, 255, 255)});
}

t_ui_object* create_plain(t_ui_object* parent, float x, float y, float width, float height, int32_t red,
                          int32_t green, int32_t blue, int32_t alpha)
{
    return create_ui_object(UI_TYPE_GRAPHIC,
                            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, y),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, width, height),
                             ui_rgba(UI_ATTR_FILL_COLOUR, red, green, blue, alpha)});
}

void add_rating_bar(t_player_panel& panel, int32_t text_id)
{
    if (panel.bar_count >= TEAM_RATING_BARS) {
        fatal_error("s_team.c to many progress bars");
    }
    // The label over its bar, both across the panel: the longer languages need the width.
    const float y = 0.6f + 0.09f * static_cast<float>(panel.bar_count);
    t_rating_bar& bar = panel.bars[static_cast<std::size_t>(panel.bar_count)];
    bar.label = create_text(panel.panel, 0.05f, y, 0.9f, 0.06f, 1);
    set_ui_attributes(bar.label, {ui_int(UI_ATTR_TEXT_ID, text_id), ui_int(UI_ATTR_WORD_WRAP, 0)});
    bar.track = create_plain(panel.panel, 0.05f, y + 0.062f, 0.9f, 0.022f, 20, 30, 60, 255);
    bar.fill = create_plain(bar.track, 0.0f, 0.0f, 0.0f, 1.0f, 90, 160, 40, 255);
    ++panel.bar_count;
}

void create_player_panel(int32_t player)
{
    t_player_panel& panel = panel_of(player);
    panel.panel = create_plain(s_team, 0.2f, 0.2f, 0.6f, 0.64f, 19, 37, 82, 200);
    set_ui_attributes(panel.panel,
                      {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_bevel_frame))});
    panel.label = create_text(panel.panel, 0.05f, 0.02f, 0.5f, 0.06f, 1);
    set_ui_attributes(panel.label, {ui_int(UI_ATTR_TEXT_ID, player == 0 ? TXT_PLAYER_ONE : TXT_PLAYER_TWO)});
    // One line under the player label; a long name is cut at the panel's edge.
    panel.team_name = create_text(panel.panel, 0.05f, 0.09f, 0.9f, 0.07f, 1);
    set_ui_attributes(panel.team_name, {ui_int(UI_ATTR_WORD_WRAP, 0)});
    panel.car_area = create_plain(panel.panel, 0.03f, 0.16f, 0.94f, 0.33f, 0, 0, 0, 0);
    set_ui_attributes(panel.car_area,
                      {ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_player_car))});
    panel.logo = create_ui_object(UI_TYPE_GRAPHIC,
                                  {ui_attr(UI_ATTR_PARENT, panel.panel),
                                   ui_floats(UI_ATTR_RELATIVE_POSITION, 0.35f, 0.49f),
                                   ui_floats(UI_ATTR_RELATIVE_SIZE, 0.3f, 0.1f), ui_int(UI_ATTR_STRETCH, 1),
                                   ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
    panel.category_marker =
        create_picture_box(panel.panel, 0.82f, 0.03f, get_ui_graphic(UI_GRAPHIC_IC_CATS), CATEGORY_FRAMES, 0);
    // Over the lower part of the car: a locked car is still shown.
    panel.locked_line = create_text(panel.panel, 0.05f, 0.36f, 0.9f, 0.13f, 0);
    set_ui_attributes(panel.locked_line,
                      {ui_rgba(UI_ATTR_TEXT_COLOUR, 255, 200, 60, 255), ui_int(UI_ATTR_VISIBLE, 0)});
    panel.selected_marker = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, panel.panel), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.7f, 0.03f),
         ui_int(UI_ATTR_AUTO_SIZE, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_TICK)),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_int(UI_ATTR_VISIBLE, 0)});
    for (const int32_t text : RATING_TEXTS) {
        add_rating_bar(panel, text);
    }
}

}  // namespace

void create_team_screen()
{
    s_team = create_screen(TEAM_SCREEN_NUMBER, build_team_screen);
    team_screen.banner = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, s_team), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.815f, 0.22f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.17f, 0.2f), ui_int(UI_ATTR_STRETCH, 1),
         ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_UNLOCKED)),
         ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE), ui_int(UI_ATTR_VISIBLE, 0)});
    for (int32_t player = 0; player < HUMAN_PLAYER_LIMIT; ++player) {
        create_player_panel(player);
    }
}

t_team_pick get_team_screen_pick(int32_t player)
{
    return player_of(player).pick;
}

int32_t is_team_screen_player_selected(int32_t player)
{
    return player_of(player).selected;
}

int32_t is_team_screen_announcing()
{
    return team_screen.announce;
}
