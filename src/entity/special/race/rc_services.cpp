#include "entity/special/race/rc_services.h"

namespace {

t_race_services race_services{};

}  // namespace

void set_race_services(const t_race_services& services)
{
    race_services = services;
}

const t_race_services& get_race_services()
{
    return race_services;
}
