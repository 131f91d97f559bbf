#include "entity/mobile/vehicle/car/cr_model.h"

#include <algorithm>
#include <cmath>

#include "databases/db_car.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "game/g_timeaccl.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float MIN_STEERING_LENGTH = 1.0e-6f;

void place_particle(t_mass_particle& particle, const t_vector3& at, const t_vector3& velocity)
{
    particle.position = {at.x, at.y, at.z, 1.0f};
    particle.velocity = {velocity.x, velocity.y, velocity.z, 0.0f};
}

}  // namespace

void move_computer_car(t_entity* car, float accelerate, float brake, const t_vector4& steering)
{
    const float dt = get_frame_dt();
    t_vector3 direction = {steering.x, 0.0f, steering.z};
    if (vector_length(direction) < MIN_STEERING_LENGTH) {
        direction = get_mobile_axis(car, ATTITUDE_ROW_FORWARD);
        direction.y = 0.0f;
    }
    if (normalise_vector_safe(direction) < MIN_STEERING_LENGTH) {
        direction = {0.0f, 0.0f, 1.0f};
    }
    const float speed =
        std::max(0.0f, get_entity_float(car, FLOAT_TYPE_SPEED) + (accelerate - std::fabs(brake)) * dt);
    const t_vector3 velocity = {direction.x * speed, 0.0f, direction.z * speed};
    t_vector3 position = get_mobile_position(car);
    position.x += velocity.x * dt;
    position.z += velocity.z * dt;

    if (t_matrix* attitude = get_entity_attitude_pointer(car)) {
        set_matrix_direction(*attitude, direction);
    }
    set_mobile_position(car, position);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {velocity.x, velocity.y, velocity.z, 0.0f});
    set_entity_float(car, FLOAT_TYPE_SPEED, speed);
    set_entity_float(car, FLOAT_TYPE_INDICATED_SPEED, speed);

    if (auto* particles =
            static_cast<t_dual_mass_particle*>(get_entity_ptr(car, PTR_TYPE_DUAL_MASS_PARTICLE))) {
        const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
        const float half_length = data != nullptr ? data->dimensions[2] * 0.5f : 0.0f;
        const t_vector3 front = {position.x + direction.x * half_length * 0.5f, position.y,
                                 position.z + direction.z * half_length * 0.5f};
        const t_vector3 back = {position.x - direction.x * half_length * 0.5f, position.y,
                                position.z - direction.z * half_length * 0.5f};
        place_particle(particles->front, front, velocity);
        place_particle(particles->back, back, velocity);
    }
}
