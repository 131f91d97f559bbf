#include "physics/car_wear.h"

#include <algorithm>

#include "game/g_replay.h"
#include "game/g_skill.h"
#include "platform/log.h"
#include "platform/maths/random.h"

namespace {

constexpr float NEW_PART = 100.0f;
constexpr float RANDOM_UNIT = 0.000030518509f;  // 1 / 32767

t_wear_item* find_wear_item(t_car_model& model, int32_t type, int32_t wheel)
{
    const bool wheel_known = wheel >= 0 && wheel < CAR_WHEEL_COUNT;
    switch (type) {
    case WEAR_TYPE_BRAKE:
        return wheel_known ? &model.wear.brake[static_cast<std::size_t>(wheel)] : nullptr;
    case WEAR_TYPE_TYRE:
        return wheel_known ? &model.wear.tyre[static_cast<std::size_t>(wheel)] : nullptr;
    case WEAR_TYPE_CLUTCH:
        return &model.wear.clutch;
    case WEAR_TYPE_ENGINE:
        return &model.wear.engine;
    case WEAR_TYPE_GEARBOX:
        return &model.wear.gearbox;
    default:
        return nullptr;
    }
}

}  // namespace

float wear_damage_factor(float value, int32_t type)
{
    switch (type) {
    case WEAR_TYPE_BRAKE:
    case WEAR_TYPE_CLUTCH:
        if (value > 20.0f) {
            return 1.0f;
        }
        return value > 5.0f ? value * 0.05f : 0.25f;
    case WEAR_TYPE_ENGINE:
        return value > 15.0f ? 1.0f : 0.5f + value * 0.0666f * 0.5f;
    case WEAR_TYPE_GEARBOX: {
        // A worn gearbox fails at random: more often the more it is worn.
        const float r = static_cast<float>(next_random_value(get_simulation_random_state())) * RANDOM_UNIT;
        const float x = value * 0.01f + r;
        return x >= 0.1f ? x : 0.0f;
    }
    case WEAR_TYPE_TYRE:
        return 0.5f + value * 0.01f * 0.5f;
    default:
        return 0.0f;
    }
}

void accumulate_wear(t_car_model& model, int32_t type, int32_t wheel, float amount)
{
    t_wear_item* item = find_wear_item(model, type, wheel);
    if (item == nullptr || get_simulation_option_state(type) == 0) {
        return;
    }
    item->value = std::clamp(item->value - amount, 0.0f, NEW_PART);
    if (item->value == 0.0f) {
        item->worn_out = 1;
    }
}

float get_damage_factor(t_car_model& model, int32_t type, int32_t wheel)
{
    if (car_model_settings.simulate_wear == 0 || get_simulation_option_state(type) == 0) {
        return 1.0f;
    }
    const t_wear_item* item = find_wear_item(model, type, wheel);
    if (item == nullptr) {
        return 0.0f;
    }
    return std::clamp(wear_damage_factor(item->value, type), 0.0f, 1.0f);
}

void restore_wear_item(t_car_model& model, int32_t type, int32_t wheel)
{
    t_wear_item* item = find_wear_item(model, type, wheel);
    if (item == nullptr) {
        fatal_error("MODEL: unknown wear type %d", type);
    }
    item->value = NEW_PART;
    item->worn_out = 0;
}

void init_car_model_wear(t_car_model& model)
{
    for (int32_t wheel = 0; wheel < CAR_WHEEL_COUNT; ++wheel) {
        restore_wear_item(model, WEAR_TYPE_TYRE, wheel);
        restore_wear_item(model, WEAR_TYPE_BRAKE, wheel);
    }
    restore_wear_item(model, WEAR_TYPE_ENGINE, 0);
    restore_wear_item(model, WEAR_TYPE_GEARBOX, 0);
    restore_wear_item(model, WEAR_TYPE_CLUTCH, 0);
}
