#include "physics/ph_world.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

#include "entity/system/en_attrib.h"
#include "host/host_files.h"
#include "physics/ph_body.h"
#include "physics/ph_integrate.h"
#include "platform/console.h"
#include "platform/log.h"

float physics_dt = 0.01f;
float physics_dt_reciprocal = 100.0f;
float physics_gravity = 9.81f;
float physics_gravity_reciprocal = 1.0f / 9.81f;

t_physics_tuning physics_tuning = {
    .additional_low_speed_grip = 1.0f,
    .linear_damping = 0.01f,
    .angular_damping = {2.0f, 2.0f, 2.0f},
    .max_speed_for_slip_angle_reduction = 150.0f,
    .suspension_mod1 = 0,
    .suspension_mod2 = 0,
};

t_physics_switches physics_switches = {1, 1, 1, 1, 1};

namespace {

constexpr float DEFAULT_GRAVITY = 9.81f;
// A car in this race state is leaving by the pit exit: the walls there are not its concern.
constexpr int32_t CAR_RACE_STATE_PIT_EXIT = 4;
constexpr const char* PHYSICS_LOG = "logfile\\physics.log";

struct t_world_state {
    t_rigid_body* first_body;
    int64_t tick_count;
    t_physics_hooks hooks;
};

t_world_state world = {};

bool owned_car(const t_rigid_body& body)
{
    return body.owner != nullptr && body.physics_type == PHYSICS_TYPE_CAR;
}

void run_car_collision_passes(t_rigid_body& body)
{
    t_entity* car = body.owner;
    if (physics_switches.do_obstacle_collisions != 0 && world.hooks.obstacle_collision_pass != nullptr) {
        world.hooks.obstacle_collision_pass(car);
    }
    if (physics_switches.do_wall_collisions != 0 && world.hooks.wall_collision_pass != nullptr &&
        get_entity_int(car, INT_TYPE_CAR_RACE_STATE) != CAR_RACE_STATE_PIT_EXIT) {
        world.hooks.wall_collision_pass(car);
    }
    if (physics_switches.do_collisions != 0 && world.hooks.car_collision_pass != nullptr) {
        world.hooks.car_collision_pass(car);
    }
}

}  // namespace

t_physics_hooks& get_physics_hooks()
{
    return world.hooks;
}

void physics_set_step(float step)
{
    physics_dt = step;
    physics_dt_reciprocal = step != 0.0f ? 1.0f / step : std::numeric_limits<float>::max();
}

void physics_set_gravity(float gravity)
{
    physics_gravity = gravity;
    physics_gravity_reciprocal = gravity != 0.0f ? 1.0f / gravity : 0.0f;
}

void physics_register_switches()
{
    register_console_int("physics_do_terrain_smoothing", &physics_switches.do_terrain_smoothing, 0, 1,
                         nullptr);
    register_console_int("physics_do_collisions", &physics_switches.do_collisions, 0, 1, nullptr);
    register_console_int("physics_do_wall_collisions", &physics_switches.do_wall_collisions, 0, 1, nullptr);
    register_console_int("physics_do_obstacle_collisions", &physics_switches.do_obstacle_collisions, 0, 1,
                         nullptr);
    register_console_int("physics_do_surfaces", &physics_switches.do_surfaces, 0, 1, nullptr);
}

void physics_init()
{
    create_log_file(PHYSICS_LOG);
    create_log_file("logfile\\damper.log");
    create_log_file("logfile\\accel.log");
    destroy_all_rigid_bodies();
    world.tick_count = 0;
    physics_set_gravity(DEFAULT_GRAVITY);
    physics_set_step(1.0f / static_cast<float>(PHYSICS_TICK_RATE));
    physics_register_switches();
    register_console_float("physics_additional_low_speed_grip", &physics_tuning.additional_low_speed_grip,
                           0.0f, 10.0f, nullptr);
    register_console_float("physics_linear_damping", &physics_tuning.linear_damping, 0.0f, 1.0f, nullptr);
    register_console_float("physics_x_angular_damping", &physics_tuning.angular_damping[0], 0.0f, 5.0f,
                           nullptr);
    register_console_float("physics_y_angular_damping", &physics_tuning.angular_damping[1], 0.0f, 5.0f,
                           nullptr);
    register_console_float("physics_z_angular_damping", &physics_tuning.angular_damping[2], 0.0f, 5.0f,
                           nullptr);
    // The name keeps its trailing blank: set-up scripts spell it so.
    register_console_float("physics_max_speed_for_slip_angle_reduction ",
                           &physics_tuning.max_speed_for_slip_angle_reduction, 0.0f, 10000.0f, nullptr);
    register_console_int("physics_suspension_mod1", &physics_tuning.suspension_mod1, 0, 1, nullptr);
    register_console_int("physics_suspension_mod2", &physics_tuning.suspension_mod2, 0, 1, nullptr);
}

void physics_step(float /*t*/)
{
    ++world.tick_count;
    for (t_rigid_body* body = world.first_body; body != nullptr; body = body->next) {
        if (body->owner != nullptr && body->active != 0) {
            integrate_rigid_body(*body);
        }
    }
    if (world.hooks.update_car_collision_proxies != nullptr) {
        world.hooks.update_car_collision_proxies();
    }
    for (t_rigid_body* body = world.first_body; body != nullptr; body = body->next) {
        if (owned_car(*body)) {
            run_car_collision_passes(*body);
        }
    }
}

void destroy_all_rigid_bodies()
{
    while (world.first_body != nullptr) {
        destroy_rigid_body(world.first_body);
    }
}

int64_t get_physics_tick_count()
{
    return world.tick_count;
}

t_rigid_body* get_first_rigid_body()
{
    return world.first_body;
}

void link_rigid_body(t_rigid_body& body)
{
    body.prev = nullptr;
    body.next = world.first_body;
    if (world.first_body != nullptr) {
        world.first_body->prev = &body;
    }
    world.first_body = &body;
}

void unlink_rigid_body(t_rigid_body& body)
{
    if (body.prev != nullptr) {
        body.prev->next = body.next;
    } else if (world.first_body == &body) {
        world.first_body = body.next;
    }
    if (body.next != nullptr) {
        body.next->prev = body.prev;
    }
    body.prev = nullptr;
    body.next = nullptr;
}

void physics_log(const char* format, ...)
{
    std::FILE* file = std::fopen(host_resolve_path(PHYSICS_LOG).c_str(), "a");
    if (file == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputs("\n", file);
    std::fclose(file);
}
