#include "entity/mobile/vehicle/car/cr_order.h"

void update_race_positions() {}
