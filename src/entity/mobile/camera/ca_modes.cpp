// The camera switches: by the player's keys, the console, the pit lane and the front end.
#include <algorithm>
#include <array>
#include <cstdio>

#include "databases/db_car.h"
#include "databases/db_reader.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_record.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "graphics/engine3d/scene_cameras.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "platform/console.h"
#include "platform/input/input_events.h"
#include "platform/maths/maths_angle.h"
#include "platform/maths/maths_matrix.h"
#include "screens/i_hud.h"

namespace {

constexpr float TARGET_TEXT_SECONDS = 2.0f;

// The garage view: the pit line's normal at the garage turned by 50 degrees gives where the
// camera stands, a further quarter turn the side of the car it looks past.
constexpr float GARAGE_MIDDLE = 0.5f;         // of the garage's length
constexpr float PIT_VIEW_TURN = 0.87266463f;  // radians
constexpr float PIT_VIEW_ACROSS_TURN = 1.5707964f;
constexpr float PIT_VIEW_DISTANCE = 6.0f;     // metres from the car
constexpr float PIT_VIEW_HEIGHT = 2.0f;       // metres above it
constexpr float PIT_VIEW_LOOK_OFFSET = 1.4f;  // metres beside it

// Per number of players: value 1 (the block's value and its offset's x), values 2 and 3 (the
// offset's y and z), the FOV lower limit (degrees) and the framing width (metres).
struct t_player_count_settings {
    float value_1;
    float value_2;
    float value_3;
    float fov_lower_limit;
    float framing_width;
};
constexpr std::array<t_player_count_settings, 3> player_count_settings = {{
    {0.17f, 0.0f, 0.085f, 1.0f, 90.0f},
    {0.0f, 0.0f, 0.085f, 1.0f, 90.0f},
    {0.0f, 0.0f, 0.0f, 1.0f, 90.0f},
}};

bool takes_all_player_count_values(int32_t sub_type)
{
    return (sub_type >= CAMERA_SUB_TYPE_CHASE && sub_type <= CAMERA_SUB_TYPE_FREE_ROAMING) ||
           sub_type == CAMERA_SUB_TYPE_REAR_VIEW_MIRROR || sub_type == CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK ||
           sub_type == CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK;
}

bool replay_playing()
{
    return get_replay_mode() == REPLAY_MODE_PLAYING;
}

t_entity* get_first_player_car()
{
    t_entity* player = get_player_entity_by_id(0);
    return player != nullptr ? get_player_car_entity(player) : nullptr;
}

float larger_scene_fov(const t_camera_record& record)
{
    return std::max(record.scene_fov, record.block.fov_lower_limit);
}

// The scene camera of the track scene with that name, or null.
const t_3d_scene_camera* find_track_scene_camera(const char* name)
{
    t_3d_object_id scene = get_camera_track_scene();
    if (scene == NO_3D_OBJECT) {
        return nullptr;
    }
    t_3d_object_id id = find_3d_camera_by_name(scene, name);
    return id != NO_3D_OBJECT ? get_3d_scene_camera(scene, id, 0) : nullptr;
}

void show_ui_track_view(t_entity* camera)
{
    if (const t_3d_scene_camera* scene = find_track_scene_camera("UI_TEST_CAMERA")) {
        take_scene_camera(camera, scene);
        copy_scene_camera_parameters(camera);
    }
}

// Beside the first player's car at its garage, looking across it: only while the car is in the
// pit lane of a track with a pit line.
bool show_ui_pit_view(t_entity* camera)
{
    t_entity* car = get_first_player_car();
    const t_track_data* track = get_session_track_data();
    if (car == nullptr || track == nullptr || track->valid == 0 || track->pit_line_count <= 0 ||
        track->pit_line_length <= 0.0f || !is_pit_race_state(get_entity_int(car, INT_TYPE_CAR_RACE_STATE))) {
        return false;
    }
    float garage = track->garage_area_start +
                   (static_cast<float>(get_entity_int(car, INT_TYPE_ID)) * track->garage_spacing +
                    GARAGE_MIDDLE * track->garage_length) /
                       track->pit_line_length;
    t_vector3 out;
    get_secondary_line_normal_at_distance(*track, garage, out);
    rotate_vector_about_y(out, PIT_VIEW_TURN);
    t_vector3 across = out;
    rotate_vector_about_y(across, PIT_VIEW_ACROSS_TURN);
    t_vector3 car_position = get_mobile_position(car);
    t_vector3 eye = {car_position.x + PIT_VIEW_DISTANCE * out.x, car_position.y + PIT_VIEW_HEIGHT,
                     car_position.z + PIT_VIEW_DISTANCE * out.z};
    t_vector3 look = {car_position.x + PIT_VIEW_LOOK_OFFSET * across.x - eye.x,
                      car_position.y + PIT_VIEW_LOOK_OFFSET * across.y - eye.y,
                      car_position.z + PIT_VIEW_LOOK_OFFSET * across.z - eye.z};
    if (normalise_vector_safe(look) > 0.0f) {
        set_matrix_direction(camera_record(camera).mobile.attitude, look);
    }
    set_mobile_position(camera, eye);
    return true;
}

// The camera of the player with the event's number, or null.
t_entity* event_player_camera(const t_input_event& event, t_entity** out_player = nullptr)
{
    t_entity* player = get_player_entity_by_id(event.player);
    if (out_player != nullptr) {
        *out_player = player;
    }
    return player != nullptr ? get_player_camera_entity(player) : nullptr;
}

bool player_car_still_racing(t_entity* player)
{
    t_entity* car = get_player_car_entity(player);
    return car != nullptr && get_entity_int(car, INT_TYPE_LAST_LAP_FLAG) != 0;
}

void narrow_text(char* destination, std::size_t capacity, const char16_t* source)
{
    std::size_t length = 0;
    for (; source[length] != u'\0' && length + 1 < capacity; ++length) {
        destination[length] = source[length] < 0x80 ? static_cast<char>(source[length]) : '?';
    }
    destination[length] = '\0';
}

void player_camera_command(int32_t player_id, const char* word)
{
    t_entity* player = get_player_entity_by_id(player_id);
    t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
    if (camera != nullptr) {
        camera_command(camera, word);
    }
}

void player1_camera_command(const char* word)
{
    player_camera_command(0, word);
}

void player2_camera_command(const char* word)
{
    player_camera_command(1, word);
}

}  // namespace

void apply_player_count_camera_settings(t_entity* camera)
{
    t_camera_record& record = camera_record(camera);
    int32_t players =
        std::clamp(get_human_player_count(), 0, static_cast<int32_t>(player_count_settings.size()) - 1);
    const t_player_count_settings& row = player_count_settings[static_cast<std::size_t>(players)];
    bool all = takes_all_player_count_values(record.mobile.sub_type);
    if (!all && get_human_player_count() < 2) {
        return;
    }
    record.block.value = row.value_1;
    record.block.offset = {row.value_1, row.value_2, row.value_3};
    if (all) {
        record.block.fov_lower_limit = row.fov_lower_limit;
        record.block.framing_width = row.framing_width;
    }
}

void switch_camera_sub_type(t_entity* camera, int32_t sub_type)
{
    t_camera_record& record = camera_record(camera);
    apply_camera_fov_angle(camera);
    record.animation_timer = 0.0f;
    t_entity* player = get_camera_owner(camera);
    if (player != nullptr) {
        set_player_mirrors_alive(player, 0);
    }
    switch (sub_type) {
    case CAMERA_SUB_TYPE_COCKPIT:
    case CAMERA_SUB_TYPE_COCKPIT_CENTRE:
        if (player != nullptr && get_game_display_option_a() != 0) {
            set_player_mirrors_alive(player, 1);
        }
        break;
    case CAMERA_SUB_TYPE_UI_TRACK_VIEW:
        show_ui_track_view(camera);
        break;
    case CAMERA_SUB_TYPE_UI_PIT_VIEW:
        if (!show_ui_pit_view(camera)) {
            show_ui_track_view(camera);
        }
        break;
    case CAMERA_SUB_TYPE_TV:
        if (record.mobile.sub_type == CAMERA_SUB_TYPE_TV) {
            break;
        }
        clear_tv_hold_marker();
        attach_tv_camera(camera);
        update_scene_camera_view(camera);
        set_camera_fov_angle(camera, larger_scene_fov(record));
        break;
    default:
        break;
    }
    record.mobile.sub_type = sub_type;
    apply_player_count_camera_settings(camera);
}

void reset_player_camera(int32_t player_id)
{
    t_entity* player = get_player_entity_by_id(player_id);
    t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
    if (camera == nullptr) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    if (get_human_player_count() > 1 && record.mobile.sub_type == CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK) {
        switch_camera_sub_type(camera, CAMERA_SUB_TYPE_COCKPIT_CENTRE);
        activate_camera(camera);
    }
    switch_camera_sub_type(camera, get_player_camera_view(player_id));
    if (record.mobile.sub_type == CAMERA_SUB_TYPE_CHASE) {
        set_camera_fov_angle(camera, record.chase.fov);
    }
    activate_camera(camera);
}

void cycle_camera_view(t_entity* camera)
{
    if (camera == get_free_camera()) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    float fov = DEFAULT_CAMERA_FOV;
    int32_t next = record.mobile.sub_type;
    switch (record.mobile.sub_type) {
    case CAMERA_SUB_TYPE_CHASE: {
        t_entity* first_car = get_first_player_car();
        bool own_car = first_car != nullptr && get_camera_viewed_entity(camera) == first_car;
        next = get_human_player_count() == 1 && own_car ? CAMERA_SUB_TYPE_COCKPIT
                                                        : CAMERA_SUB_TYPE_COCKPIT_CENTRE;
        break;
    }
    case CAMERA_SUB_TYPE_COCKPIT:
        next = CAMERA_SUB_TYPE_COCKPIT_CENTRE;
        break;
    case CAMERA_SUB_TYPE_COCKPIT_CENTRE:
        if (get_human_player_count() == 0 ||
            (replay_playing() && record.pit_entry_type == CAMERA_NOTHING_SAVED)) {
            clear_tv_hold_marker();
            attach_tv_camera(camera);
            next = CAMERA_SUB_TYPE_TV;
        } else {
            select_chase_camera_setup(camera, 0);
            next = CAMERA_SUB_TYPE_CHASE;
        }
        break;
    case CAMERA_SUB_TYPE_FREE_ROAMING:
        break;
    default:
        next = CAMERA_SUB_TYPE_CHASE;
        if (const t_3d_scene_camera* zoom_out = get_generic_car_scene_camera("FLYBY_ZOOMOUT")) {
            record.scene_camera = zoom_out;
            t_matrix view;
            fov = get_3d_camera_view(*zoom_out, 0.0f, view) * DEGREES_PER_RADIAN;
        }
        break;
    }
    t_entity* player = get_camera_owner(camera);
    if (!replay_playing() && player != nullptr) {
        set_player_camera_view(get_entity_int(player, INT_TYPE_PLAYER_ID), next);
    }
    record.fov = fov;
    switch_camera_sub_type(camera, next);
    activate_camera(camera);
    set_camera_fov_angle(camera, larger_scene_fov(record));
    update_camera(camera);
}

int32_t camera_shows_entity(t_entity* camera, t_entity* entity)
{
    if (get_camera_viewed_entity(camera) != entity) {
        return 1;
    }
    switch (get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE)) {
    case CAMERA_SUB_TYPE_COCKPIT:
    case CAMERA_SUB_TYPE_COCKPIT_CENTRE:
    case CAMERA_SUB_TYPE_REAR_VIEW_MIRROR:
    case CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK:
        return 0;
    default:
        return 1;
    }
}

void select_next_car_camera(t_entity* camera, int32_t backwards)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    t_entity* first = get_entity_first(race, LIST_TYPE_CAR);
    if (first == nullptr) {
        return;
    }
    t_entity* from = get_camera_viewed_entity(camera);
    t_entity* car = nullptr;
    if (from != nullptr) {
        car = backwards == 1 ? get_entity_predecessor(from, LIST_TYPE_CAR)
                             : get_entity_successor(from, LIST_TYPE_CAR);
    }
    if (car == nullptr) {
        car = backwards == 1 ? get_last_in_entity_list(race, LIST_TYPE_CAR) : first;
    }
    set_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE, 0);
    set_camera_viewed_entity(camera, car);
    if (camera_record(camera).pit_entry_type != CAMERA_NOTHING_SAVED) {
        if (is_pit_race_state(get_entity_int(car, INT_TYPE_CAR_RACE_STATE))) {
            save_camera_for_pit_lane(car);
        } else {
            restore_camera_after_garage(car);
        }
    }
    set_entity_int(camera, INT_TYPE_CAMERA_VIEWING_MODE, 0);
    show_camera_target_text(camera);
    if (camera_record(camera).mobile.sub_type == CAMERA_SUB_TYPE_COCKPIT &&
        (get_human_player_count() == 2 || car != get_first_player_car())) {
        switch_camera_sub_type(camera, CAMERA_SUB_TYPE_COCKPIT_CENTRE);
    }
    activate_camera(camera);
}

void save_camera_for_pit_lane(t_entity* car)
{
    if (!replay_playing() && get_human_player_count() != 0) {
        return;
    }
    t_entity* camera = get_entity_first(car, LIST_TYPE_CAMERA_VIEWING);
    if (camera == nullptr) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    if (record.pit_entry_type != CAMERA_NOTHING_SAVED) {
        return;
    }
    record.pit_entry_type = record.mobile.sub_type;
    if (record.mobile.sub_type == CAMERA_SUB_TYPE_TV) {
        switch_camera_sub_type(camera, CAMERA_SUB_TYPE_CHASE);
        activate_camera(camera);
    }
}

void restore_camera_after_garage(t_entity* car)
{
    if (!replay_playing() && get_human_player_count() != 0) {
        return;
    }
    t_entity* camera = get_entity_first(car, LIST_TYPE_CAMERA_VIEWING);
    if (camera == nullptr) {
        return;
    }
    t_camera_record& record = camera_record(camera);
    if (record.pit_entry_type == CAMERA_NOTHING_SAVED) {
        return;
    }
    switch_camera_sub_type(camera, record.pit_entry_type);
    activate_camera(camera);
    record.pit_entry_type = CAMERA_NOTHING_SAVED;
}

void show_camera_target_text(t_entity* camera)
{
    t_entity* car = get_camera_viewed_entity(camera);
    if (car == nullptr) {
        set_player_hud_text(nullptr, u"Warning: camera not attatched to car", TARGET_TEXT_SECONDS);
        return;
    }
    t_entity* driver = get_entity_first(car, LIST_TYPE_DRIVER);
    const char* driver_name =
        driver != nullptr ? get_entity_string(driver, STRING_TYPE_DRIVERS_NAME) : "Unknown";
    char car_name[CAR_NAME_LENGTH + 1] = "Unknown";
    if (const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA))) {
        narrow_text(car_name, sizeof car_name, data->name);
    }
    char text[HUD_TEXT_LENGTH + 1];
    std::snprintf(text, sizeof text, "%s - %s", driver_name, car_name);
    char16_t wide[HUD_TEXT_LENGTH + 1];
    widen_text(wide, text, HUD_TEXT_LENGTH + 1);
    set_player_hud_text(car, wide, TARGET_TEXT_SECONDS);
}

void camera_command(t_entity* camera, const char* word)
{
    if (word == nullptr) {
        return;
    }
    if (names_equal_ignoring_case(word, "+NEXT_CAR")) {
        select_next_car_camera(camera, 1);
    } else if (names_equal_ignoring_case(word, "+SHORT_MOVEMENT_MODE")) {
        if (!replay_playing() && get_human_player_count() != 0) {
            cycle_camera_view(camera);
        }
    } else if (names_equal_ignoring_case(word, "+DIRECTOR_MODE")) {
        set_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE, 1);
    }
}

void register_camera_console_items()
{
    register_console_command("player1_camera", player1_camera_command);
    register_console_command("player2_camera", player2_camera_command);
    register_console_int("camera_head_movement", get_camera_head_movement_variable(), 0, 1, nullptr);
}

void next_car_camera_key(t_input_event& event)
{
    if (t_entity* camera = event_player_camera(event)) {
        select_next_car_camera(camera, 1);
    }
}

void previous_car_camera_key(t_input_event& event)
{
    if (t_entity* camera = event_player_camera(event)) {
        select_next_car_camera(camera, 0);
    }
}

void look_back_camera_key(t_input_event& event)
{
    t_entity* player = nullptr;
    t_entity* camera = event_player_camera(event, &player);
    if (camera == nullptr || !player_car_still_racing(player)) {
        return;
    }
    int32_t sub_type = camera_record(camera).mobile.sub_type;
    int32_t back = CAMERA_SUB_TYPE_NONE;
    if (sub_type == CAMERA_SUB_TYPE_CHASE) {
        back = CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK;
    } else if (sub_type == CAMERA_SUB_TYPE_COCKPIT || sub_type == CAMERA_SUB_TYPE_COCKPIT_CENTRE) {
        back = CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK;
    } else {
        return;
    }
    switch_camera_sub_type(camera, back);
    if (const t_3d_scene_camera* scene = get_generic_car_scene_camera(get_camera_sub_type_name(back))) {
        camera_record(camera).scene_camera = scene;
    }
    apply_camera_fov_angle(camera);
    activate_camera(camera);
}

void reset_camera_key(t_input_event& event)
{
    t_entity* player = get_player_entity_by_id(event.player);
    if (player != nullptr && player_car_still_racing(player)) {
        reset_player_camera(event.player);
    }
}

void change_camera_view_key(t_input_event& event)
{
    if (t_entity* camera = event_player_camera(event)) {
        cycle_camera_view(camera);
    }
}

void change_camera_view_when_stopped_key(t_input_event& event)
{
    t_entity* player = nullptr;
    t_entity* camera = event_player_camera(event, &player);
    if (camera == nullptr || !player_car_still_racing(player)) {
        return;
    }
    if (is_pit_race_state(get_entity_int(get_player_car_entity(player), INT_TYPE_CAR_RACE_STATE))) {
        return;
    }
    cycle_camera_view(camera);
}
