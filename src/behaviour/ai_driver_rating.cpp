#include "behaviour/ai_driver_rating.h"

float get_driver_average_rating(const t_driver_record* driver)
{
    float sum = 0.0f;
    for (const float ability : driver->abilities) {
        sum += ability;
    }
    return sum * (1.0f / static_cast<float>(DRIVER_ABILITY_COUNT));
}
