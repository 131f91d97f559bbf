#include "entity/special/player/pl_creat.h"

#include <array>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"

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

int32_t get_id(t_entity* entity, t_int_type /*id*/)
{
    return player_record(entity).id;
}

void set_id(t_entity* entity, t_int_type /*id*/, int32_t value)
{
    player_record(entity).id = value;
}

void* get_car_model(t_entity* entity, t_ptr_type /*id*/)
{
    return player_record(entity).car_model;
}

void set_car_model(t_entity* entity, t_ptr_type /*id*/, void* pointer)
{
    player_record(entity).car_model = pointer;
}

t_entity* get_first(t_entity* entity, t_list_type list_type)
{
    return player_record(entity).first[static_cast<std::size_t>(owned_slot(list_type))];
}

void set_first(t_entity* entity, t_list_type list_type, t_entity* link)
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
constexpr t_list_accessors OWNER_ACCESSORS = {get_first, set_first, nullptr, nullptr,
                                              nullptr,   nullptr,   nullptr, nullptr};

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

}  // namespace

void register_player_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_PLAYER, sizeof(t_player_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_PLAYER);
    ops.create = create_player;
    ops.destroy = destroy_player;
    ops.kill = destroy_player;
    ops.destroy_family = destroy_player;
    install_int_accessors(ENTITY_TYPE_PLAYER, INT_TYPE_PLAYER_ID, {set_id, set_id, get_id});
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
        }
        const t_vector3 at = car != nullptr ? get_mobile_position(car) : t_vector3{};
        t_entity* camera = create_camera(get_player_camera_view(id), at.x, at.y, at.z);
        if (camera == nullptr) {
            continue;
        }
        entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
        set_camera_viewed_entity(camera, car);
        apply_player_count_camera_settings(camera);
        activate_camera(camera);
    }
}

void set_player_cameras_mode(int32_t /*mode*/) {}
