// The car's two-particle motion record: its reset.
#include "entity/mobile/vehicle/car/cr_motion.h"

#include <cmath>

#include "databases/db_car.h"
#include "databases/track/track_elevation.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"

namespace {

constexpr float RESET_SPRING_STIFFNESS = 50000.0f;  // newtons per metre
constexpr float RESET_SPRING_DAMPING = 5000.0f;     // newton seconds per metre

void reset_particle(t_mass_particle& particle, const t_vector4& position, const t_vector4& velocity,
                    float mass, int32_t with_ground)
{
    particle.mass = mass;
    particle.acceleration = {};
    particle.velocity = velocity;
    particle.position = position;
    if (with_ground != 0) {
        // The right cache's answer stands when both find ground.
        for (t_elevation_cache* cache : {particle.left_cache, particle.right_cache}) {
            float height = particle.position.y;
            t_vector4 normal{};
            if (get_track_elevation(particle.position.x, particle.position.z, height, normal, cache) != 0) {
                particle.position.y = height;
            }
        }
    }
    particle.right_wheel_contact = 1;
    particle.left_wheel_contact = 1;
    particle.left_wheel_point = particle.position;
    particle.right_wheel_point = particle.position;
    particle.ground_normal = {};
    particle.previous_velocity = {};
    particle.previous_position = {};
    particle.sliding = 0;
    particle.forward_speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    particle.slip_angle = 0.0f;
    particle.slip = 0.0f;
}

}  // namespace

void reset_dual_mass_particles(t_entity* car, int32_t with_ground)
{
    t_car_record& r = car_record(car);
    t_dual_mass_particle& particles = r.particles;
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    particles.spring_stiffness = RESET_SPRING_STIFFNESS;
    particles.spring_damping = RESET_SPRING_DAMPING;
    particles.last_spring_force = 0.0f;
    particles.last_damping_force = 0.0f;
    particles.rest_length = 0.5f * data->dimensions[2];
    particles.extension = 0.0f;
    particles.previous_extension = 0.0f;
    const t_mobile_record& mobile = r.vehicle.mobile;
    const t_vector3 position = get_matrix_row(mobile.attitude, ATTITUDE_ROW_POSITION);
    const t_vector3 forward = get_matrix_row(mobile.attitude, ATTITUDE_ROW_FORWARD);
    const float half = 0.5f * particles.rest_length;
    const float mass = 0.5f * r.vehicle.vehicle.mass;
    reset_particle(
        particles.front,
        {position.x + forward.x * half, position.y + forward.y * half, position.z + forward.z * half, 1.0f},
        mobile.velocity, mass, with_ground);
    reset_particle(
        particles.back,
        {position.x - forward.x * half, position.y - forward.y * half, position.z - forward.z * half, 1.0f},
        mobile.velocity, mass, with_ground);
}
