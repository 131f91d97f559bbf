// The car's list links: a member of the race's cars, of its player's cars and of its
// checkpoint's cars; the owner of its driver.
#include <memory>

#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"

namespace {

t_entity_links& car_links(t_entity* car, t_list_type list_type)
{
    t_car_links& links = car_record(car).links;
    switch (list_type) {
    case LIST_TYPE_CAR:
        return links.car;
    case LIST_TYPE_PLAYER_CAR:
        return links.player_car;
    case LIST_TYPE_CHECKPOINT:
        return links.checkpoint;
    default:
        invalid_list_type(car, list_type);
    }
}

template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* car, t_list_type list_type)
{
    return car_links(car, list_type).*field;
}

template <t_entity* t_entity_links::*field>
void set_link(t_entity* car, t_list_type list_type, t_entity* link)
{
    car_links(car, list_type).*field = link;
}

t_entity* get_first_driver(t_entity* car, t_list_type list_type)
{
    if (list_type != LIST_TYPE_DRIVER) {
        invalid_list_type(car, list_type);
    }
    return car_record(car).links.first_driver;
}

void set_first_driver(t_entity* car, t_list_type list_type, t_entity* first)
{
    if (list_type != LIST_TYPE_DRIVER) {
        invalid_list_type(car, list_type);
    }
    car_record(car).links.first_driver = first;
}

}  // namespace

void register_car_list_accessors()
{
    for (t_list_type list_type : {LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR, LIST_TYPE_CHECKPOINT}) {
        install_list_accessors(ENTITY_TYPE_CAR, list_type,
                               {nullptr, nullptr, get_link<&t_entity_links::parent>,
                                set_link<&t_entity_links::parent>, get_link<&t_entity_links::successor>,
                                set_link<&t_entity_links::successor>, get_link<&t_entity_links::predecessor>,
                                set_link<&t_entity_links::predecessor>});
    }
    install_list_accessors(
        ENTITY_TYPE_CAR, LIST_TYPE_DRIVER,
        {get_first_driver, set_first_driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});

    // The same links, named by their places in the record for the getters' direct reads.
    const auto probe = std::make_unique<t_car_record>();
    t_entity probe_car{ENTITY_TYPE_CAR, probe.get(), nullptr, nullptr};
    for (t_list_type list_type : {LIST_TYPE_CAR, LIST_TYPE_PLAYER_CAR, LIST_TYPE_CHECKPOINT}) {
        t_entity_links& links = car_links(&probe_car, list_type);
        install_list_link_field(ENTITY_TYPE_CAR, list_type, LIST_LINK_PARENT,
                                record_field_offset(probe.get(), &links.parent));
        install_list_link_field(ENTITY_TYPE_CAR, list_type, LIST_LINK_SUCCESSOR,
                                record_field_offset(probe.get(), &links.successor));
        install_list_link_field(ENTITY_TYPE_CAR, list_type, LIST_LINK_PREDECESSOR,
                                record_field_offset(probe.get(), &links.predecessor));
    }
    install_list_link_field(ENTITY_TYPE_CAR, LIST_TYPE_DRIVER, LIST_LINK_FIRST,
                            record_field_offset(probe.get(), &probe->links.first_driver));
}
