// The car's pointer attributes: its own timing tables and motion record, the database records
// of its component types (looked up on every get), and its set-up, stored under PTR_TYPE_DRIVER.
// Only the set-up can be set.
#include <memory>

#include "databases/db_brake.h"
#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_tyre.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "platform/log.h"

namespace {

constexpr t_ptr_type car_ptr_types[] = {
    PTR_TYPE_BEST_LAP_ARRAY, PTR_TYPE_LAP_TIME_ARRAY,      PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY,
    PTR_TYPE_CAR_DATA,       PTR_TYPE_CAR_ENGINE_DATA,     PTR_TYPE_CAR_GEARBOX_DATA,
    PTR_TYPE_CAR_BRAKE_DATA, PTR_TYPE_CAR_FRONT_TYRE_DATA, PTR_TYPE_CAR_BACK_TYRE_DATA,
    PTR_TYPE_DRIVER,         PTR_TYPE_DUAL_MASS_PARTICLE,
};

// A component type outside its table would read past it.
int32_t checked_type(const char* what, int32_t type, int32_t count)
{
    if (type < 0 || type >= count) {
        fatal_error("CR_PTR: %s type %d out of range", what, type);
    }
    return type;
}

void* get_car_ptr(t_entity* car, t_ptr_type id)
{
    t_car_record& r = car_record(car);
    const t_car_components& c = r.components;
    switch (id) {
    case PTR_TYPE_BEST_LAP_ARRAY:
        return r.best_lap.data();
    case PTR_TYPE_LAP_TIME_ARRAY:
        return &r.lap_times;
    case PTR_TYPE_TIME_AT_CHECKPOINT_ARRAY:
        return r.time_at_checkpoint.data();
    case PTR_TYPE_CAR_DATA:
        return get_car_data(checked_type("car", c.car_type, CAR_TYPE_COUNT));
    case PTR_TYPE_CAR_ENGINE_DATA:
        return get_engine_data(checked_type("engine", c.engine_type, ENGINE_TYPE_COUNT));
    case PTR_TYPE_CAR_GEARBOX_DATA:
        return get_gearbox_data(checked_type("gearbox", c.gearbox_type, GEARBOX_TYPE_COUNT));
    case PTR_TYPE_CAR_BRAKE_DATA:
        return get_brake_data(checked_type("brake", c.brake_type, BRAKE_TYPE_COUNT));
    case PTR_TYPE_CAR_FRONT_TYRE_DATA:
        return get_tyre_data_record(checked_type("front tyre", c.front_tyre_type, TYRE_TYPE_COUNT));
    case PTR_TYPE_CAR_BACK_TYRE_DATA:
        return get_tyre_data_record(checked_type("back tyre", c.back_tyre_type, TYRE_TYPE_COUNT));
    case PTR_TYPE_DRIVER:
        return r.setup;
    case PTR_TYPE_DUAL_MASS_PARTICLE:
        return &r.particles;
    default:
        invalid_ptr_type(car, id);
    }
}

void set_car_ptr(t_entity* car, t_ptr_type id, void* pointer)
{
    if (id != PTR_TYPE_DRIVER) {
        invalid_ptr_type(car, id);
    }
    car_record(car).setup = static_cast<t_car_setup*>(pointer);
}

}  // namespace

void register_car_pointer_accessors()
{
    for (int32_t id = PTR_TYPE_ALL + 1; id < NUM_PTR_TYPES; ++id) {
        // The physics keeps its body under the mobile base's own pointer.
        if (id != PTR_TYPE_PHYSICS_OBJECT) {
            install_ptr_accessors(ENTITY_TYPE_CAR, static_cast<t_ptr_type>(id), {nullptr, set_car_ptr});
        }
    }
    for (t_ptr_type id : car_ptr_types) {
        install_ptr_accessors(ENTITY_TYPE_CAR, id, {get_car_ptr, nullptr});
    }

    // The motion and driving steps read the records many times a frame: named for the getter's
    // direct reads, the component records as elements of their fixed tables.
    const auto probe = std::make_unique<t_car_record>();
    t_car_record& r = *probe;
    const auto place = [&](const void* field) {
        return static_cast<int32_t>(record_field_offset(&r, field));
    };
    const auto table = [&](t_ptr_type id, const int32_t& index, void* first, int32_t count,
                           std::size_t stride) {
        install_ptr_field(ENTITY_TYPE_CAR, id,
                          {PTR_FIELD_TABLE_ELEMENT, place(&index), count, static_cast<int32_t>(stride),
                           static_cast<char*>(first)});
    };
    table(PTR_TYPE_CAR_DATA, r.components.car_type, get_car_data(0), CAR_TYPE_COUNT, sizeof(t_car_data));
    table(PTR_TYPE_CAR_ENGINE_DATA, r.components.engine_type, get_engine_data(0), ENGINE_TYPE_COUNT,
          sizeof(t_engine_data));
    table(PTR_TYPE_CAR_GEARBOX_DATA, r.components.gearbox_type, get_gearbox_data(0), GEARBOX_TYPE_COUNT,
          sizeof(t_gearbox_data));
    table(PTR_TYPE_CAR_BRAKE_DATA, r.components.brake_type, get_brake_data(0), BRAKE_TYPE_COUNT,
          sizeof(t_brake_data));
    table(PTR_TYPE_CAR_FRONT_TYRE_DATA, r.components.front_tyre_type, get_tyre_data_record(0),
          TYRE_TYPE_COUNT, sizeof(t_tyre_data));
    table(PTR_TYPE_CAR_BACK_TYRE_DATA, r.components.back_tyre_type, get_tyre_data_record(0), TYRE_TYPE_COUNT,
          sizeof(t_tyre_data));
    install_ptr_field(ENTITY_TYPE_CAR, PTR_TYPE_DRIVER, {PTR_FIELD_STORED, place(&r.setup), 0, 0, nullptr});
    install_ptr_field(ENTITY_TYPE_CAR, PTR_TYPE_DUAL_MASS_PARTICLE,
                      {PTR_FIELD_ADDRESS, place(&r.particles), 0, 0, nullptr});
}
