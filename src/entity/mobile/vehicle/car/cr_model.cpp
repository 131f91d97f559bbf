#include "entity/mobile/vehicle/car/cr_model.h"

#include <algorithm>
#include <cmath>

#include "databases/db_car.h"
#include "databases/db_tyre.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_parts.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "platform/maths/maths_matrix.h"

namespace {

t_vector3 to3(const t_vector4& v)
{
    return {v.x, v.y, v.z};
}

void set_car_body(t_entity* car)
{
    t_car_record& r = car_record(car);
    t_dual_mass_particle& dm = r.particles;
    const t_vector3 front = to3(dm.front.position);
    const t_vector3 back = to3(dm.back.position);
    t_vector3 position = {0.5f * (front.x + back.x), 0.5f * (front.y + back.y) + r.suspension_natural_length,
                          0.5f * (front.z + back.z)};
    const t_vector3 velocity = {0.5f * (dm.front.velocity.x + dm.back.velocity.x),
                                0.5f * (dm.front.velocity.y + dm.back.velocity.y),
                                0.5f * (dm.front.velocity.z + dm.back.velocity.z)};
    const float speed = vector_length(velocity);
    set_mobile_position(car, position);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {velocity.x, velocity.y, velocity.z, 0.0f});
    set_entity_float(car, FLOAT_TYPE_SPEED, speed);
    set_entity_float(car, FLOAT_TYPE_INDICATED_SPEED, speed);

    t_vector3 forward = {front.x - back.x, front.y - back.y, front.z - back.z};
    if (normalise_vector_safe(forward) <= 0.0f) {
        return;
    }
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    const float width = data != nullptr && data->dimensions[0] > 0.0f ? data->dimensions[0] : 1.8f;
    const float q = 0.5f *
                    ((dm.front.right_wheel_point.y - dm.front.left_wheel_point.y) +
                     (dm.back.right_wheel_point.y - dm.back.left_wheel_point.y)) /
                    (0.75f * width);
    t_vector3 side = {forward.z, q, -forward.x};
    normalise_vector_safe(side);
    t_vector3 up{};
    cross_product(up, forward, side);
    set_matrix_row(dm.frame, ATTITUDE_ROW_SIDE, side);
    set_matrix_row(dm.frame, ATTITUDE_ROW_UP, up);
    set_matrix_row(dm.frame, ATTITUDE_ROW_FORWARD, forward);
    orthonormalise_matrix(dm.frame);

    t_matrix* attitude = get_entity_attitude_pointer(car);
    if (attitude == nullptr) {
        return;
    }
    t_vector3 car_up = {r.head_point.x, 1.0f + r.head_point.y, r.head_point.z};
    normalise_vector_safe(car_up);
    t_vector3 car_side{};
    cross_product(car_side, car_up, forward);
    t_vector3 car_forward{};
    cross_product(car_forward, car_side, car_up);
    set_matrix_row(*attitude, ATTITUDE_ROW_SIDE, car_side);
    set_matrix_row(*attitude, ATTITUDE_ROW_UP, car_up);
    set_matrix_row(*attitude, ATTITUDE_ROW_FORWARD, car_forward);
    orthonormalise_matrix(*attitude);
    position = get_matrix_row(*attitude, ATTITUDE_ROW_POSITION);

    // The suspension position of each wheel, from the hub offsets and the ground under the wheel.
    const t_vector3 s = get_matrix_row(*attitude, ATTITUDE_ROW_SIDE);
    const t_vector3 f = get_matrix_row(*attitude, ATTITUDE_ROW_FORWARD);
    const auto* front_tyre =
        static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_FRONT_TYRE_DATA));
    const auto* back_tyre = static_cast<const t_tyre_data*>(get_entity_ptr(car, PTR_TYPE_CAR_BACK_TYRE_DATA));
    struct t_axle {
        const t_mass_particle& particle;
        int32_t left_wheel;
        float radius;
        float along;  // +1 front, -1 back
    };
    const t_axle axles[2] = {{dm.front, 0, front_tyre != nullptr ? front_tyre->radius : 0.3f, 1.0f},
                             {dm.back, 2, back_tyre != nullptr ? back_tyre->radius : 0.3f, -1.0f}};
    for (const t_axle& axle : axles) {
        const t_vector3 hub = get_car_hub_offset(car, axle.left_wheel);
        const float hx = std::fabs(hub.x);
        const float hz = std::fabs(hub.z);
        const float y = position.y + axle.along * f.y * hz;
        r.wheel_position[axle.left_wheel] = axle.radius - (y - s.y * hx - axle.particle.left_wheel_point.y);
        r.wheel_position[axle.left_wheel + 1] =
            axle.radius - (y + s.y * hx - axle.particle.right_wheel_point.y);
    }
}

}  // namespace

void move_computer_car(t_entity* car, float accelerate, float brake, const t_vector4& steering)
{
    // A car put on the track without its particles takes them from its body; a car without mass
    // has nothing to move and keeps its body as it is.
    t_dual_mass_particle& particles = car_record(car).particles;
    if (!(particles.front.mass > 0.0f) || !(particles.back.mass > 0.0f)) {
        if (!(get_entity_float(car, FLOAT_TYPE_MASS) > 0.0f)) {
            return;
        }
        reset_dual_mass_particles(car, 0);
    }
    set_ai_car_inputs_and_limits(car, accelerate, brake);
    t_vector3 axis{};
    update_car_model(car, accelerate, brake, steering, axis);
    settle_particles_on_track(car);
    set_car_body(car);
}
