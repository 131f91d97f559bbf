// Small car functions over the wheels and the gearing.
#include <cmath>
#include <numbers>

#include "databases/db_engine.h"
#include "databases/db_gearbox.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_parts.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "platform/log.h"

namespace {

constexpr int32_t FINAL_DRIVE_ENTRY = 1;  // of the set-up's ratio table; reverse is entry 0

bool is_front_wheel(int32_t wheel)
{
    return wheel == 0 || wheel == 1;
}

bool is_known_wheel(int32_t wheel)
{
    return wheel >= 0 && wheel < CAR_WHEEL_COUNT;
}

}  // namespace

const t_tyre_data* get_wheel_tyre_data(t_entity* car, int32_t wheel)
{
    if (!is_known_wheel(wheel)) {
        return nullptr;
    }
    const t_ptr_type kind =
        is_front_wheel(wheel) ? PTR_TYPE_CAR_FRONT_TYRE_DATA : PTR_TYPE_CAR_BACK_TYRE_DATA;
    return static_cast<const t_tyre_data*>(get_entity_ptr(car, kind));
}

int32_t get_wheel_tyre_type(t_entity* car, int32_t wheel)
{
    if (!is_known_wheel(wheel)) {
        fatal_error("CAR: unknown wheel %d", wheel);
    }
    return get_entity_int(car,
                          is_front_wheel(wheel) ? INT_TYPE_CAR_FRONT_TYRE_TYPE : INT_TYPE_CAR_BACK_TYRE_TYPE);
}

void set_car_tyre_sound_state(t_entity* car, int32_t wheel, int32_t state)
{
    if (!is_known_wheel(wheel)) {
        fatal_error("CAR: unknown wheel %d", wheel);
    }
    car_record(car).tyre_sound_state[static_cast<std::size_t>(wheel)] = state;
}

int32_t get_car_tyre_sound_state(t_entity* car, int32_t wheel)
{
    if (!is_known_wheel(wheel)) {
        fatal_error("CAR: unknown wheel %d", wheel);
    }
    return car_record(car).tyre_sound_state[static_cast<std::size_t>(wheel)];
}

// How far the set-up moves the wheel out from its hub. The set-up holds no track widths, so the
// wheel stays where the body's hub part puts it: the hub's own x is already the wheel's place,
// and adding it again would double the track.
float get_wheel_lateral_offset(t_entity* /*car*/, int32_t /*wheel*/)
{
    return 0.0f;
}

uint8_t get_car_axle_wheel_state(t_entity* car, int32_t axle)
{
    if (axle < 0 || axle >= 2) {
        return 0;
    }
    return car_record(car).axle_wheel_state[static_cast<std::size_t>(axle)];
}

void set_car_axle_wheel_state(t_entity* car, int32_t axle, uint8_t state)
{
    if (axle >= 0 && axle < 2) {
        car_record(car).axle_wheel_state[static_cast<std::size_t>(axle)] = state;
    }
}

float get_car_top_speed(t_entity* car)
{
    const t_car_setup* setup = car_record(car).setup;
    if (setup == nullptr) {
        return 0.0f;
    }
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const auto* gearbox = static_cast<const t_gearbox_data*>(get_entity_ptr(car, PTR_TYPE_CAR_GEARBOX_DATA));
    const auto* tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    // A gear count of n names reverse and neutral too: the top forward gear is n - 2.
    const int32_t top_gear = static_cast<int32_t>(gearbox->max_gear) - 2;
    const int32_t entry = top_gear + 1;
    if (entry <= FINAL_DRIVE_ENTRY || entry >= GEAR_RATIO_COUNT) {
        return 0.0f;
    }
    const float ratio = setup->gear_ratios[entry] * setup->gear_ratios[FINAL_DRIVE_ENTRY];
    if (ratio == 0.0f) {
        return 0.0f;
    }
    return engine->max_rpm / 60.0f * tyre->radius * 2.0f * std::numbers::pi_v<float> / ratio;
}
