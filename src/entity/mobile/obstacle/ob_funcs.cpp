#include "entity/mobile/obstacle/ob_funcs.h"

void create_track_obstacles() {}

void release_obstacle_bodies() {}
