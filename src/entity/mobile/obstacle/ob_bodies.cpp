// TEMPORARY until the rigid bodies arrive.
#include "entity/mobile/obstacle/ob_record.h"
#include "physics/ph_collide.h"

void create_obstacle_bodies() {}
void destroy_obstacle_bodies() {}
t_rigid_body* get_obstacle_body(int32_t)
{
    return nullptr;
}
t_rigid_body* take_obstacle_body()
{
    return nullptr;
}
void release_obstacle_body(t_rigid_body*) {}
float compute_rigid_body_rest_measure(const t_rigid_body&)
{
    return 0.0f;
}
void follow_obstacle_body(t_entity*) {}
void obstacle_collision_pass(t_entity*) {}
void update_car_collision_proxies() {}
