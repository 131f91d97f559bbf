#include <array>

#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/raceeng/re_checks.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/raceeng/re_record.h"
#include "entity/special/raceeng/re_setup.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "physics/car_model.h"

namespace {

t_entity_links& engineer_links(t_entity* entity, t_list_type list_type)
{
    t_race_engineer_record& record = race_engineer_record(entity);
    switch (list_type) {
    case LIST_TYPE_RACE_ENGINEER:
        return record.race;
    case LIST_TYPE_UPDATE:
        return record.update;
    default:
        invalid_list_type(entity, list_type);
    }
}

t_entity* get_engineer_parent(t_entity* entity, t_list_type list_type)
{
    return engineer_links(entity, list_type).parent;
}
void set_engineer_parent(t_entity* entity, t_list_type list_type, t_entity* link)
{
    engineer_links(entity, list_type).parent = link;
}
t_entity* get_engineer_successor(t_entity* entity, t_list_type list_type)
{
    return engineer_links(entity, list_type).successor;
}
void set_engineer_successor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    engineer_links(entity, list_type).successor = link;
}
t_entity* get_engineer_predecessor(t_entity* entity, t_list_type list_type)
{
    return engineer_links(entity, list_type).predecessor;
}
void set_engineer_predecessor(t_entity* entity, t_list_type list_type, t_entity* link)
{
    engineer_links(entity, list_type).predecessor = link;
}

int32_t get_engineer_int(t_entity* entity, t_int_type id)
{
    if (id != INT_TYPE_RACE_ENGINEER_DETECTED_ERRORS) {
        invalid_int_type(entity, id);
    }
    return race_engineer_record(entity).detected_errors;
}
void set_engineer_int(t_entity* entity, t_int_type id, int32_t value)
{
    if (id != INT_TYPE_RACE_ENGINEER_DETECTED_ERRORS) {
        invalid_int_type(entity, id);
    }
    race_engineer_record(entity).detected_errors = value;
}
float get_engineer_float(t_entity* entity, t_float_type id)
{
    if (id != FLOAT_TYPE_RACE_ENGINEER_PASS_TIMER) {
        invalid_float_type(entity, id);
    }
    return race_engineer_record(entity).pass_timer;
}
void set_engineer_float(t_entity* entity, t_float_type id, float value)
{
    if (id != FLOAT_TYPE_RACE_ENGINEER_PASS_TIMER) {
        invalid_float_type(entity, id);
    }
    race_engineer_record(entity).pass_timer = value;
}

// Links itself where the creation attributes name its parents.
t_entity* create_engineer(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity == nullptr) {
        return nullptr;
    }
    apply_entity_attributes(entity, attributes);
    link_entity_to_stored_parent(entity, LIST_TYPE_RACE_ENGINEER);
    link_entity_to_stored_parent(entity, LIST_TYPE_UPDATE);
    return entity;
}

void destroy_engineer(t_entity* entity)
{
    entity_list_remove(entity, LIST_TYPE_RACE_ENGINEER);
    entity_list_remove(entity, LIST_TYPE_UPDATE);
    free_entity(entity);
}

void review_lap_of_car(t_entity* car)
{
    review_practice_lap(get_car_player(car));
}

void update_telemetry_of_model(t_car_model& model, int32_t player_id)
{
    update_setup_telemetry(model, player_id);
}

}  // namespace

void register_race_engineer_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_RACE_ENGINEER, sizeof(t_race_engineer_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_RACE_ENGINEER);
    ops.create = create_engineer;
    ops.destroy = destroy_engineer;
    ops.destroy_family = destroy_engineer;
    ops.kill = empty_entity_operation;
    ops.update = update_race_engineer;
    install_int_accessors(ENTITY_TYPE_RACE_ENGINEER, INT_TYPE_RACE_ENGINEER_DETECTED_ERRORS,
                          {set_engineer_int, set_engineer_int, get_engineer_int});
    install_float_accessors(ENTITY_TYPE_RACE_ENGINEER, FLOAT_TYPE_RACE_ENGINEER_PASS_TIMER,
                            {set_engineer_float, get_engineer_float, set_engineer_float});
    for (const t_list_type list_type : {LIST_TYPE_RACE_ENGINEER, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_RACE_ENGINEER, list_type,
                               {nullptr, nullptr, get_engineer_parent, set_engineer_parent,
                                get_engineer_successor, set_engineer_successor, get_engineer_predecessor,
                                set_engineer_predecessor});
    }
}

t_entity* get_race_engineer()
{
    t_entity* race = get_race_entity();
    return race != nullptr ? get_entity_first(race, LIST_TYPE_RACE_ENGINEER) : nullptr;
}

t_entity* create_race_engineer(t_entity* race)
{
    return create_entity(ENTITY_TYPE_RACE_ENGINEER,
                         {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_RACE)),
                          entity_attr_parent(LIST_TYPE_RACE_ENGINEER, race)});
}

void install_race_engineer_links()
{
    t_race_services services = get_race_services();
    services.create_race_engineer = [](t_entity* race) { create_race_engineer(race); };
    services.clear_race_engineer_start_announcement = clear_race_engineer_start_announcement;
    services.reset_race_engineer = reset_race_engineer;
    services.check_computer_line_crossing = check_computer_line_crossing;
    services.review_practice_lap = review_lap_of_car;
    services.check_player_line_crossing = check_player_line_crossing;
    set_race_services(services);

    t_car_frame_steps steps{};
    steps.is_race_engineer_idle = is_race_engineer_idle;
    add_car_frame_steps(steps);

    t_car_model_services model{};
    model.update_setup_telemetry = update_telemetry_of_model;
    model.clear_setup_review = clear_setup_telemetry;
    add_car_model_services(model);
}
