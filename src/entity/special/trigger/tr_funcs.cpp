#include "entity/special/trigger/tr_funcs.h"

void load_triggers() {}

void free_triggers() {}
