#include "entity/special/race/rc_creat.h"

void create_race_entities() {}

void init_race_for_session() {}
