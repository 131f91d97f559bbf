#include "driving_fixture.h"

#include <cmath>

#include "behaviour/bh_lowl.h"
#include "behaviour/bh_obstacles.h"
#include "behaviour/bh_racecraft.h"
#include "databases/track/track_data.h"
#include "databases/track/track_lines.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_motion.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "platform/maths/maths_matrix.h"

void driving_test::SetUp()
{
    car_test::SetUp();
    set_car_frame_steps({});
    install_low_level_driving();
    install_racecraft();
    install_obstacle_reactions();
}

t_entity* driving_test::add_car(float fraction, float sideways, float speed)
{
    t_entity* car = create_car_with_driver(1, 0, find_test_driver(), get_test_checkpoint(0));
    prepare_car_for_session(car, 0, 0, fraction);
    set_entity_int(car, INT_TYPE_CAR_RACE_STATE, CAR_RACE_STATE_RACING);
    place(car, fraction, sideways, speed);
    return car;
}

void driving_test::place(t_entity* car, float fraction, float sideways, float speed)
{
    place_car_on_track(car, fraction, false);
    t_vector3 side{};
    t_vector3 forward{};
    const int32_t vertex = get_entity_int(car, INT_TYPE_CURRENT_VERTEX);
    get_track_side_at_distance(*track, fraction, vertex, side);
    get_track_direction_at_distance(*track, fraction, vertex, forward);
    const t_vector3 at = get_mobile_position(car);
    set_mobile_position(car, {at.x + side.x * sideways, at.y, at.z + side.z * sideways});
    update_car_line_offsets(*track, car);
    set_entity_float(car, FLOAT_TYPE_SPEED, speed);
    set_entity_vector(car, VECTOR_TYPE_VELOCITY, {forward.x * speed, 0.0f, forward.z * speed, 0.0f});
    reset_dual_mass_particles(car, 0);
    sort_car_list();
}

void driving_test::turn(t_entity* car, float angle)
{
    t_matrix* attitude = get_entity_attitude_pointer(car);
    const t_vector3 forward = get_matrix_row(*attitude, MATRIX_ROW_FORWARD);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const t_vector3 turned = {forward.x * c - forward.z * s, 0.0f, forward.x * s + forward.z * c};
    const t_vector3 position = get_mobile_position(car);
    matrix_from_direction_and_roll(*attitude, turned, 0.0f);
    set_matrix_row(*attitude, MATRIX_ROW_POSITION, position);
}
