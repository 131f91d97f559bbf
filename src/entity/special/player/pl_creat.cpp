#include "entity/special/player/pl_creat.h"

#include <array>

#include "behaviour/bh_obstacles.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/soundeff/se_creat.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"

namespace {

constexpr int32_t PLAYER_LIMIT = 2;

enum t_player_list : int32_t {
    PLAYER_LIST_PLAYER,  // member: under the race
    PLAYER_LIST_UPDATE,  // member: the race phase
    PLAYER_LIST_COUNT,
};

enum t_player_owned_list : int32_t {
    PLAYER_OWNS_CAR,
    PLAYER_OWNS_CAMERA,
    PLAYER_OWNS_MIRROR,
    PLAYER_OWNS_COUNT,
};

struct t_player_record {
    int32_t id;
    float radio_timer;  // seconds
    int32_t display_emotions;
    int32_t radio_target;
    int32_t previous_radio_message;
    int32_t current_radio_message;
    int32_t radio_importance_boost;
    std::array<t_entity_links, PLAYER_LIST_COUNT> links;
    std::array<t_entity*, PLAYER_OWNS_COUNT> first;
    void* car_model;  // PTR_TYPE_CAR_MODEL: the t_car_model of the player's car, while it has one
};

t_player_record& player_record(t_entity* entity)
{
    return *get_entity_record<t_player_record>(entity);
}

int32_t member_slot(t_list_type list_type)
{
    return list_type == LIST_TYPE_PLAYER ? PLAYER_LIST_PLAYER : PLAYER_LIST_UPDATE;
}

int32_t owned_slot(t_list_type list_type)
{
    switch (list_type) {
    case LIST_TYPE_PLAYER_CAR:
        return PLAYER_OWNS_CAR;
    case LIST_TYPE_PLAYER_CAMERA:
        return PLAYER_OWNS_CAMERA;
    default:
        return PLAYER_OWNS_MIRROR;
    }
}

int32_t* int_field(t_entity* entity, t_int_type id)
{
    t_player_record& record = player_record(entity);
    switch (id) {
    case INT_TYPE_PLAYER_ID:
        return &record.id;
    case INT_TYPE_DISPLAY_EMOTIONS:
        return &record.display_emotions;
    case INT_TYPE_PLAYER_PCR_CURRENT_TARGET_ID:
        return &record.radio_target;
    case INT_TYPE_PLAYER_PCR_PREVIOUS_MESSAGE_ID:
        return &record.previous_radio_message;
    case INT_TYPE_PLAYER_PCR_CURRENT_MESSAGE_ID:
        return &record.current_radio_message;
    default:
        return &record.radio_importance_boost;
    }
}

constexpr t_int_type PLAYER_INT_TYPES[] = {
    INT_TYPE_PLAYER_ID,
    INT_TYPE_DISPLAY_EMOTIONS,
    INT_TYPE_PLAYER_PCR_CURRENT_TARGET_ID,
    INT_TYPE_PLAYER_PCR_PREVIOUS_MESSAGE_ID,
    INT_TYPE_PLAYER_PCR_CURRENT_MESSAGE_ID,
    INT_TYPE_PLAYER_PCR_IMPORTANCE_BOOST,
};

int32_t get_int(t_entity* entity, t_int_type id)
{
    return *int_field(entity, id);
}

void set_int(t_entity* entity, t_int_type id, int32_t value)
{
    *int_field(entity, id) = value;
}

float get_radio_timer(t_entity* entity, t_float_type /*id*/)
{
    return player_record(entity).radio_timer;
}

void set_radio_timer(t_entity* entity, t_float_type /*id*/, float value)
{
    player_record(entity).radio_timer = value;
}

t_player_car_physics_hooks car_physics_hooks{};

void* get_car_model(t_entity* entity, t_ptr_type /*id*/)
{
    return player_record(entity).car_model;
}

void set_car_model(t_entity* entity, t_ptr_type /*id*/, void* pointer)
{
    player_record(entity).car_model = pointer;
}

t_entity* get_frst(t_entity* entity, t_list_type list_type)
{
    return player_record(entity).first[static_cast<std::size_t>(owned_slot(list_type))];
}

void set_frst(t_entity* entity, t_list_type list_type, t_entity* link)
{
    player_record(entity).first[static_cast<std::size_t>(owned_slot(list_type))] = link;
}

template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* entity, t_list_type list_type)
{
    return player_record(entity).links[static_cast<std::size_t>(member_slot(list_type))].*field;
}

template <t_entity* t_entity_links::*field>
void set_link(t_entity* entity, t_list_type list_type, t_entity* link)
{
    player_record(entity).links[static_cast<std::size_t>(member_slot(list_type))].*field = link;
}

constexpr t_list_accessors MEMBER_ACCESSORS = {
    nullptr,
    nullptr,
    get_link<&t_entity_links::parent>,
    set_link<&t_entity_links::parent>,
    get_link<&t_entity_links::successor>,
    set_link<&t_entity_links::successor>,
    get_link<&t_entity_links::predecessor>,
    set_link<&t_entity_links::predecessor>,
};
constexpr t_list_accessors OWNER_ACCESSORS = {get_frst, set_frst, nullptr, nullptr,
                                              nullptr,  nullptr,  nullptr, nullptr};

t_entity* create_player(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* player = alloc_entity(type);
    if (player == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(player, attributes);
    t_entity* race = get_race_entity();
    if (race != nullptr) {
        entity_list_insert(player, LIST_TYPE_PLAYER, race, get_last_in_entity_list(race, LIST_TYPE_PLAYER));
    }
    entity_list_insert(player, LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE), nullptr);
    return player;
}

// The player's cars and cameras stay: they belong to the race and the world.
void destroy_player(t_entity* player)
{
    clear_entity_list(player, LIST_TYPE_PLAYER_CAR);
    clear_entity_list(player, LIST_TYPE_PLAYER_CAMERA);
    clear_entity_list(player, LIST_TYPE_PLAYER_MIRROR);
    entity_list_remove(player, LIST_TYPE_PLAYER);
    entity_list_remove(player, LIST_TYPE_UPDATE);
    free_entity(player);
}

// The car whose driver is the player's, else the race's first car.
t_entity* find_player_car(int32_t player_id)
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return nullptr;
    }
    const int32_t driver = get_player_driver(player_id);
    t_entity* first = get_entity_first(race, LIST_TYPE_CAR);
    for (t_entity* car = first; car != nullptr; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (get_entity_int(car, INT_TYPE_DRIVER_INDEX) == driver) {
            return car;
        }
    }
    return first;
}

t_mirror_panel_query mirror_panel_query = nullptr;

// The rear-view mirror camera, off until a camera mode shows it, drawn into the HUD's mirror panel.
void add_player_mirror(t_entity* player, t_entity* car, const t_vector3& at)
{
    t_entity* mirror = create_camera(CAMERA_SUB_TYPE_REAR_VIEW_MIRROR, at.x, at.y, at.z);
    if (mirror == nullptr) {
        return;
    }
    entity_list_insert(mirror, LIST_TYPE_PLAYER_MIRROR, player, nullptr);
    set_camera_viewed_entity(mirror, car);
    set_entity_int(mirror, INT_TYPE_ALIVE, 0);
    t_mirror_panel panel{};
    if (mirror_panel_query != nullptr) {
        panel = mirror_panel_query(get_entity_int(player, INT_TYPE_PLAYER_ID));
    }
    set_camera_viewport_assigned(mirror, 0);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_START, panel.x_start);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_START, panel.y_start);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_SIZE, panel.width);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_SIZE, panel.height);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, 1.0f);
    set_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE,
                     panel.width > 0.0f ? panel.height / panel.width : 0.0f);
}

}  // namespace

void set_player_mirror_panel_query(t_mirror_panel_query query)
{
    mirror_panel_query = query;
}

void register_player_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_PLAYER, sizeof(t_player_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_PLAYER);
    ops.create = create_player;
    ops.destroy = destroy_player;
    ops.kill = destroy_player;
    ops.destroy_family = destroy_player;
    for (t_int_type id : PLAYER_INT_TYPES) {
        install_int_accessors(ENTITY_TYPE_PLAYER, id, {set_int, set_int, get_int});
    }
    install_float_accessors(ENTITY_TYPE_PLAYER, FLOAT_TYPE_PLAYER_PCR_TIMER,
                            {set_radio_timer, get_radio_timer, set_radio_timer});
    install_ptr_accessors(ENTITY_TYPE_PLAYER, PTR_TYPE_CAR_MODEL, {get_car_model, set_car_model});
    for (t_list_type list_type : {LIST_TYPE_PLAYER, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_PLAYER, list_type, MEMBER_ACCESSORS);
    }
    for (t_list_type list_type : {LIST_TYPE_PLAYER_CAR, LIST_TYPE_PLAYER_CAMERA, LIST_TYPE_PLAYER_MIRROR}) {
        install_list_accessors(ENTITY_TYPE_PLAYER, list_type, OWNER_ACCESSORS);
    }
}

namespace {

// A race without human players is watched by one player whose camera the TV director moves
// from car to car; without TV cameras on the track it chases the first car.
void set_up_spectator()
{
    t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, 0)});
    if (player == nullptr) {
        return;
    }
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 0.0f);
    if (camera == nullptr) {
        return;
    }
    entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
    t_entity* race = get_race_entity();
    set_camera_viewed_entity(camera, race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr);
    set_camera_sub_type(camera, CAMERA_SUB_TYPE_TV);
    set_entity_int(camera, INT_TYPE_CAMERA_DIRECTOR_MODE, 1);
    attach_tv_camera(camera);
    if (get_entity_ptr(camera, PTR_TYPE_CAMERA_OBJECT) == nullptr) {
        set_camera_sub_type(camera, CAMERA_SUB_TYPE_CHASE);
    }
}

}  // namespace

void setup_race_players(int32_t human_players)
{
    if (human_players <= 0) {
        set_up_spectator();
        return;
    }
    for (int32_t id = 0; id < human_players && id < PLAYER_LIMIT; ++id) {
        t_entity* player = create_entity(ENTITY_TYPE_PLAYER, {entity_attr_int(INT_TYPE_PLAYER_ID, id)});
        if (player == nullptr) {
            return;
        }
        t_entity* car = find_player_car(id);
        if (car != nullptr) {
            entity_list_insert(car, LIST_TYPE_PLAYER_CAR, player, nullptr);
            set_entity_int(car, INT_TYPE_PLAYER_CAR, 1);  // a human's car, whoever drives it
            if (car_physics_hooks.create != nullptr) {
                car_physics_hooks.create(car);
            }
            setup_player_car_sounds(car);
        }
        set_player_viewports(player);
    }
}

void set_player_viewports(t_entity* player)
{
    t_entity* car = get_player_car_entity(player);
    const t_vector3 at = car != nullptr ? get_mobile_position(car) : t_vector3{};
    t_entity* camera =
        create_camera(get_player_camera_view(get_entity_int(player, INT_TYPE_PLAYER_ID)), at.x, at.y, at.z);
    if (camera == nullptr) {
        return;
    }
    entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
    set_camera_viewed_entity(camera, car);
    apply_player_count_camera_settings(camera);
    apply_camera_viewport(camera, 1);
    activate_camera(camera);
    add_player_mirror(player, car, at);
}

void reattach_player_cameras(int32_t count)
{
    for (int32_t id = 0; id < count; ++id) {
        t_entity* player = get_player_entity_by_id(id);
        if (player == nullptr) {
            continue;
        }
        set_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS, 0);
        if (t_entity* camera = get_player_camera_entity(player); camera != nullptr) {
            set_camera_viewed_entity(camera, get_player_car_entity(player));
            int32_t view = get_player_camera_view(id);
            if (get_replay_mode() == REPLAY_MODE_PLAYING) {
                view = CAMERA_SUB_TYPE_TV;
            } else if (view == CAMERA_SUB_TYPE_FREE_ROAMING || view == CAMERA_SUB_TYPE_TV) {
                view = CAMERA_SUB_TYPE_CHASE;
            }
            apply_camera_fov_angle(camera);
            if (in_game_events_active() != 0) {
                set_entity_int(camera, INT_TYPE_CAMERA_VIEWING_MODE, 0);
                switch_camera_sub_type(camera, view);
            } else {
                switch_camera_sub_type(camera, CAMERA_SUB_TYPE_UI_TRACK_VIEW);
            }
        }
        run_update_phase(UPDATE_PHASE_CAMERAS);
    }
}

void set_player_car_physics_hooks(const t_player_car_physics_hooks& hooks)
{
    car_physics_hooks = hooks;
}

const t_player_car_physics_hooks& get_player_car_physics_hooks()
{
    return car_physics_hooks;
}

namespace {

void update_car_pit_exit_delay(t_entity* car)
{
    update_player_pit_exit_delay(car, get_frame_dt(), player_exit_pit_lane);
}

void clear_pit_exit_delay_of(int32_t player_id)
{
    if (player_id >= 0 && player_id < PLAYER_LIMIT) {
        if (t_entity* player = get_player_entity_by_id(player_id); player != nullptr) {
            clear_player_pit_exit_delay(get_player_car_entity(player));
        }
    }
}

void run_player_pit_exit(t_entity* player)
{
    player_exit_pit_lane(player != nullptr ? get_player_car_entity(player) : nullptr);
}

// The player's chores of a car that its player drives: the race engineer's radio timer, the
// grading of the car's worn parts.
void run_player_car_checks(t_entity* car)
{
    if (t_entity* player = get_car_player(car); player != nullptr) {
        advance_player_pcr_timer(player, get_frame_dt());
    }
    assess_critical_wear(car);
    update_player_track_progress(car);
}

void clear_player_delay(t_entity* player)
{
    if (player != nullptr) {
        clear_player_pit_exit_delay(get_player_car_entity(player));
    }
}

}  // namespace

void install_player_links()
{
    t_car_frame_steps steps{};
    steps.update_pit_exit_delay = update_car_pit_exit_delay;
    steps.update_player_car_checks = run_player_car_checks;
    add_car_frame_steps(steps);
    t_car_links_table& links = get_car_links();
    links.set_pit_exit_delay = set_player_pit_exit_delay;
    links.clear_pit_exit_delay = clear_pit_exit_delay_of;
    t_race_services services = get_race_services();
    services.run_player_pit_exit = run_player_pit_exit;
    services.clear_player_pit_exit_delay = clear_player_delay;
    services.set_up_player_views = reattach_player_cameras;
    set_race_services(services);
}
