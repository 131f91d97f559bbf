#include "entity/special/race/rc_funcs.h"

namespace {

t_entity* race_entity = nullptr;

}  // namespace

t_entity* get_race_entity()
{
    return race_entity;
}

void set_race_entity(t_entity* race)
{
    race_entity = race;
}
