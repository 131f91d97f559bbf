#include "entity/mobile/vehicle/car/cr_creat.h"

void create_grid_cars(int32_t /*start_checkpoint*/) {}
