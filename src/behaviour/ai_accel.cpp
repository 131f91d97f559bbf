#include "behaviour/ai_accel.h"

#include <algorithm>
#include <cmath>

#include "databases/db_engine.h"
#include "databases/g_csetup.h"
#include "entity/system/en_attrib.h"

namespace {

constexpr float GRAVITY = 9.81f;  // metres per second squared

}  // namespace

t_ai_car_forces update_ai_engine_and_gear(t_entity* car, float /*accelerator_input*/)
{
    const float mass = get_entity_float(car, FLOAT_TYPE_MASS);
    const float weight = mass * GRAVITY;
    float ratio = 1.0f;
    if (const auto* setup = static_cast<const t_car_setup*>(get_entity_ptr(car, PTR_TYPE_DRIVER))) {
        const int32_t gear =
            std::clamp(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR) + 1, 0, GEAR_RATIO_COUNT - 1);
        ratio = std::fabs(setup->gear_ratios[gear] * setup->gear_ratios[1]);
    }
    const float wheels = 0.5f * (get_entity_float(car, FLOAT_TYPE_CAR_BACK_LEFT_WHEEL_RPM) +
                                 get_entity_float(car, FLOAT_TYPE_CAR_BACK_RIGHT_WHEEL_RPM));
    float rpm = std::fabs(wheels * ratio);
    if (const auto* engine =
            static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA))) {
        rpm =
            std::clamp(rpm, engine->tickover_rpm, std::max(engine->tickover_rpm, engine->max_rpm + 1000.0f));
    }
    set_entity_float(car, FLOAT_TYPE_ENGINE_RPM, rpm);
    return {weight, weight, weight};
}
