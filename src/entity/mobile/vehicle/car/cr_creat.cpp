// The car class: registration, the create, kill and destroy operations and the list links.
#include <cstdio>

#include "databases/db_team.h"
#include "databases/track/track_elevation.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_links.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_parts.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_updt.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"

namespace {

inline constexpr int32_t COCKPIT_NAME_CAPACITY = 64;

struct t_car_module {
    t_3d_object_id cockpit_database = NO_3D_OBJECT;
    char cockpit_name[COCKPIT_NAME_CAPACITY] = {};
};

t_car_module car_module;

bool is_3d_object_loaded(t_3d_object_id id)
{
    if (id == NO_3D_OBJECT || get_3d_id_index(id) == static_cast<int32_t>(OBJECT_ID_INDEX_MASK)) {
        return false;
    }
    const int32_t slot = get_3d_id_slot(id);
    return slot < OBJECT_DATABASE_SLOT_COUNT && object_databases[slot].in_use != 0;
}

// The body wears the car type's own shape: every type shares one car database, so a fixed name
// would draw all cars alike. The team's livery is the texture set named by its file name.
t_3d_object* create_car_body(t_entity* car)
{
    const t_3d_object_id shape = get_vehicle_fields(car).shape;
    if (!is_3d_object_loaded(shape)) {
        return nullptr;
    }
    t_3d_object* body = create_3d_object(shape);
    const t_team_record* team = get_team_by_id(car_record(car).team_index);
    if (team != nullptr && team->file_name != nullptr) {
        const t_3d_object_id set = find_3d_texture_set_by_name(shape, team->file_name);
        if (set != NO_3D_OBJECT) {
            set_3d_object_texture_set(*body, set);
        }
    }
    return body;
}

t_3d_object* create_car_cockpit()
{
    if (car_module.cockpit_database == NO_3D_OBJECT) {
        return nullptr;
    }
    char name[COCKPIT_NAME_CAPACITY + 16];
    std::snprintf(name, sizeof(name), "%s%s", car_module.cockpit_name, "_COCKPIT");
    const t_3d_object_id cockpit = find_3d_object_by_name(car_module.cockpit_database, name);
    return is_3d_object_loaded(cockpit) ? create_3d_object(cockpit) : nullptr;
}

void link_new_car(t_entity* car)
{
    if (get_entity_parent(car, LIST_TYPE_UPDATE) != nullptr) {
        link_entity_to_stored_parent(car, LIST_TYPE_UPDATE);
    } else if (t_entity* cars = get_update_phase_list(UPDATE_PHASE_CARS)) {
        entity_list_insert(car, LIST_TYPE_UPDATE, cars, nullptr);
    }
    if (t_entity* race = get_race_entity()) {
        entity_list_insert(car, LIST_TYPE_CAR, race, get_last_in_entity_list(race, LIST_TYPE_CAR));
    }
    link_entity_to_stored_parent(car, LIST_TYPE_CHECKPOINT);
}

t_entity* create_car_entity(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* car = alloc_entity(type);
    if (car == nullptr) {
        return nullptr;
    }
    t_car_record& record = car_record(car);
    record.vehicle.mobile.sub_type = -1;
    record.vehicle.mobile.flags |= MOBILE_FLAG_ALIVE;
    set_identity_matrix(record.vehicle.mobile.attitude);
    record.vehicle.vehicle.car_instance = nullptr;
    record.vehicle.vehicle.cockpit_instance = nullptr;
    record.vehicle.vehicle.shape = NO_3D_OBJECT;
    record.last_lap_flag = LAST_LAP_FLAG_RUNNING;
    record.lap_number = -1;
    apply_entity_attributes(car, attributes);
    set_up_car_from_team(car, record.team_index);
    record.vehicle.vehicle.max_speed = get_car_top_speed(car);
    record.vehicle.vehicle.car_instance = create_car_body(car);
    record.vehicle.vehicle.cockpit_instance = create_car_cockpit();
    link_new_car(car);
    build_car_light_lists(car);
    find_car_body_parts(car);
    find_car_cockpit_parts(car);
    return car;
}

void kill_car(t_entity* car)
{
    car_record(car).vehicle.mobile.flags &= ~MOBILE_FLAG_ALIVE;
}

void release_car_caches(t_car_record& record)
{
    for (t_mass_particle* particle : {&record.particles.front, &record.particles.back}) {
        for (t_elevation_cache** cache : {&particle->left_cache, &particle->right_cache}) {
            if (*cache != nullptr) {
                destroy_elevation_cache(*cache);
                *cache = nullptr;
            }
        }
    }
}

void destroy_car(t_entity* car)
{
    t_car_record& record = car_record(car);
    record.vehicle.mobile.flags &= ~MOBILE_FLAG_ALIVE;
    for (t_list_type list_type :
         {LIST_TYPE_CHECKPOINT, LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR, LIST_TYPE_UPDATE}) {
        entity_list_remove(car, list_type);
    }
    // The sound effects live on under their update entity; none may keep the freed handle.
    for (t_list_type list_type : {LIST_TYPE_CAMERA_VIEWING, LIST_TYPE_DRIVER, LIST_TYPE_SOUND_EFFECT}) {
        clear_entity_list(car, list_type);
    }
    release_car_parts(car);
    t_vehicle_fields& vehicle = record.vehicle.vehicle;
    for (t_3d_object** instance : {&vehicle.car_instance, &vehicle.cockpit_instance}) {
        if (*instance != nullptr) {
            destroy_3d_object(*instance);
            *instance = nullptr;
        }
    }
    release_car_caches(record);
    if (is_driver_in_race(record.driver_index) != 0 && get_car_links().destroy_physics != nullptr) {
        get_car_links().destroy_physics(car);
    }
    free_entity(car);
}

void destroy_car_family(t_entity* car)
{
    destroy_entity(car);
}

void sort_cars_into_race_order()
{
    sort_car_list();
    update_race_positions();
}

}  // namespace

int32_t car_lap_row(int32_t lap_number)
{
    if (lap_number < 0) {
        return 0;
    }
    return lap_number < LAP_TABLE_ROWS ? lap_number : LAP_TABLE_ROWS - 1;
}

float get_car_track_distance(t_entity* car)
{
    return car_record(car).vehicle.vehicle.interpolant;
}

void set_car_cockpit_database(t_3d_object_id database, const char* name)
{
    car_module.cockpit_database = database;
    std::snprintf(car_module.cockpit_name, sizeof(car_module.cockpit_name), "%s",
                  name != nullptr ? name : "");
}

void register_car_entity_class()
{
    register_vehicle_entity_class(ENTITY_TYPE_CAR);
    set_entity_class_record_size(ENTITY_TYPE_CAR, sizeof(t_car_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_CAR);
    ops.create = create_car_entity;
    ops.place = place_car;
    ops.register_for_drawing = register_car_for_drawing;
    ops.kill = kill_car;
    ops.destroy = destroy_car;
    ops.destroy_family = destroy_car_family;
    ops.update = update_car;
    register_car_float_accessors();
    register_car_int_accessors();
    register_car_list_accessors();
    register_car_pointer_accessors();
    t_race_services services = get_race_services();
    services.place_car = prepare_car_for_session;
    services.sort_cars = sort_cars_into_race_order;
    services.refresh_player_car = refresh_player_car;
    set_race_services(services);
}
