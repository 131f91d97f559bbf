#include "physics/car_life.h"

#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "graphics/objects/object_id.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "physics/ph_world.h"

namespace {

t_entity* car_player(t_entity* car)
{
    return car != nullptr ? get_entity_parent(car, LIST_TYPE_PLAYER_CAR) : nullptr;
}

t_car_model* player_model(t_entity* player)
{
    return player != nullptr ? static_cast<t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                             : nullptr;
}

// Looked up in the world's list: the session's end may have released every body already, and the
// car's own pointer would then be stale.
t_rigid_body* car_body(t_entity* car)
{
    return find_rigid_body(car);
}

void stop_player_force_feedback(t_entity* player)
{
    if (player != nullptr) {
        send_player_force_feedback(get_entity_int(player, INT_TYPE_PLAYER_ID), 0.0f);
    }
}

int32_t player_has_car_model(t_entity* player)
{
    return player_model(player) != nullptr ? 1 : 0;
}

}  // namespace

void create_player_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    // A car body: any other physics type would be fatal in the body's initialisation.
    t_rigid_body* body =
        build_rigid_body("Player Rigid Body", car, PHYSICS_TYPE_CAR,
                         static_cast<t_3d_object_id>(get_entity_int(car, INT_TYPE_OBJECT_3D_SHAPE)), 0);
    t_car_model* model = create_car_model(car, body);
    body->active = 0;
    if (player != nullptr) {
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, model);
    }
    physics_set_step(1.0f / static_cast<float>(PHYSICS_TICK_RATE));
}

void deactivate_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    if (player_model(player) == nullptr) {
        return;
    }
    stop_player_force_feedback(player);
    set_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE, 0);
    if (t_rigid_body* body = car_body(car); body != nullptr) {
        body->active = 0;
    }
}

void deactivate_all_car_physics()
{
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER); player != nullptr;
         player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
        if (t_entity* car = get_entity_first(player, LIST_TYPE_PLAYER_CAR); car != nullptr) {
            deactivate_car_physics(car);
        }
    }
}

void destroy_car_physics(t_entity* car)
{
    t_entity* player = car_player(car);
    t_car_model* model = player_model(player);
    stop_player_force_feedback(player);
    if (player != nullptr) {
        set_entity_ptr(player, PTR_TYPE_CAR_MODEL, nullptr);
    }
    set_entity_ptr(car, PTR_TYPE_PHYSICS_OBJECT, nullptr);
    destroy_rigid_body(car_body(car));
    destroy_car_model(model);
}

void request_car_model_reset(t_entity* car)
{
    if (t_car_model* model = player_model(car_player(car)); model != nullptr) {
        model->reset_pending = 1;
    }
}

int32_t car_model_reset_pending(t_entity* car)
{
    const t_car_model* model = player_model(car_player(car));
    return model != nullptr && model->reset_pending != 0 ? 1 : 0;
}

void clear_initial_data_flags()
{
    for (t_car_model* model = get_first_car_model(); model != nullptr; model = model->next) {
        model->initial_data_taken = 0;
    }
}

void install_car_physics_links()
{
    t_car_links_table& links = get_car_links();
    links.destroy_physics = destroy_car_physics;
    links.deactivate_physics = deactivate_car_physics;
    t_race_services services = get_race_services();
    services.deactivate_car_physics = deactivate_car_physics;
    services.player_has_car_model = player_has_car_model;
    set_race_services(services);
}
