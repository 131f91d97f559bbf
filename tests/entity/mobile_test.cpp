// The mobile and vehicle bases as the camera and a car inherit them, and a camera's answers for
// the vehicle attributes whose fields it does not keep.
#include <array>
#include <cmath>
#include <cstring>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "race_fixture.h"

namespace {

using mobile_test = race_test;

void expect_matrix_near(const t_matrix& a, const t_matrix& b)
{
    for (std::size_t i = 0; i < a.element.size(); ++i) {
        EXPECT_NEAR(a.element[i], b.element[i], 1e-5f) << "element " << i;
    }
}

}  // namespace

TEST_F(mobile_test, heading_writes_keep_position_pitch_and_roll)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    t_attitude_angles none;
    get_entity_attitude_angles(car, none);
    EXPECT_EQ(none.heading, 0.0f);
    EXPECT_EQ(none.pitch, 0.0f);
    EXPECT_EQ(none.roll, 0.0f);

    set_entity_attitude_from_angles(car, 0.4f, -0.2f, 0.3f);
    set_entity_vector(car, VECTOR_TYPE_POSITION, {3.0f, 4.0f, 5.0f, 1.0f});
    t_matrix before;
    get_entity_attitude(car, before);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_HEADING), 0.4f, 1e-5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_PITCH), -0.2f, 1e-5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_ROLL), 0.3f, 1e-5f);

    set_entity_float(car, FLOAT_TYPE_HEADING, get_entity_float(car, FLOAT_TYPE_HEADING));
    t_matrix same;
    get_entity_attitude(car, same);
    expect_matrix_near(same, before);

    set_entity_float(car, FLOAT_TYPE_HEADING, -1.1f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_HEADING), -1.1f, 1e-5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_PITCH), -0.2f, 1e-5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_ROLL), 0.3f, 1e-5f);
    t_vector4 position;
    get_entity_vector(car, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);
    EXPECT_EQ(position.z, 5.0f);
    // Pitch, roll and the axes cannot be written.
    set_entity_float(car, FLOAT_TYPE_PITCH, 1.0f);
    set_entity_vector(car, VECTOR_TYPE_ZV, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_PITCH), -0.2f, 1e-5f);
    EXPECT_NEAR(get_entity_float(car, FLOAT_TYPE_HEADING), -1.1f, 1e-5f);
}

TEST_F(mobile_test, only_bit_0_of_alive_counts_and_mobiles_identify_themselves)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 0.0f, 0.0f, 0.0f);
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    struct t_case {
        int32_t written;
        int32_t read;
    };
    for (const t_case& c : {t_case{2, 0}, t_case{3, 1}, t_case{0, 0}, t_case{1, 1}}) {
        set_entity_int(camera, INT_TYPE_ALIVE, c.written);
        EXPECT_EQ(get_entity_int(camera, INT_TYPE_ALIVE), c.read) << c.written;
    }
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_IDENTIFY_MOBILE), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_IDENTIFY_MOBILE), 1);
    EXPECT_EQ(get_entity_int(get_test_race(), INT_TYPE_IDENTIFY_MOBILE), 0);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_IDENTIFY_CAMERA), 1);
    EXPECT_EQ(get_entity_int(car, INT_TYPE_IDENTIFY_CAMERA), 0);
}

TEST_F(mobile_test, interpolants_read_back_as_lap_fractions)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    struct t_case {
        t_float_type id;
        float written;
        float read;
    };
    const t_case cases[] = {
        {FLOAT_TYPE_INTERPOLANT, -0.25f, 0.75f},       {FLOAT_TYPE_INTERPOLANT, 1.25f, 0.25f},
        {FLOAT_TYPE_INTERPOLANT, 0.5f, 0.5f},          {FLOAT_TYPE_INTERPOLANT, 3.0f, 0.0f},
        {FLOAT_TYPE_PREV_INTERPOLANT, 0.999f, 0.999f}, {FLOAT_TYPE_PREV_INTERPOLANT, 2.0f, 0.0f},
        {FLOAT_TYPE_PIT_INTERPOLANT, 1.25f, 1.25f},    {FLOAT_TYPE_SPEED, -4.5f, -4.5f},
    };
    for (const t_case& c : cases) {
        set_entity_float(car, c.id, c.written);
        EXPECT_NEAR(get_entity_float(car, c.id), c.read, 1e-6f)
            << get_float_type_name(c.id) << " " << c.written;
    }
    // The stored value keeps the laps run.
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 2.25f);
    EXPECT_EQ(get_vehicle_fields(car).interpolant, 2.25f);
}

TEST_F(mobile_test, lap_and_split_sums_stay_inside_the_lap_table)
{
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    static t_lap_time_table table;
    for (std::size_t lap = 0; lap < table.size(); ++lap) {
        for (std::size_t checkpoint = 0; checkpoint < table[lap].size(); ++checkpoint) {
            table[lap][checkpoint] = static_cast<float>(lap) + 0.5f;
        }
    }
    set_entity_ptr(car, PTR_TYPE_LAP_TIME_ARRAY, &table);
    EXPECT_EQ(sum_split_times(car, 2, 9), 9 * 2.5f);
    EXPECT_EQ(sum_split_times(car, 2, 3), 3 * 2.5f);
    EXPECT_EQ(sum_split_times(car, 2, 0), 0.0f);
    EXPECT_EQ(sum_split_times(car, 250, 20), 9 * 99.5f);  // the last row, nine columns
    EXPECT_EQ(sum_split_times(car, -1, 9), 9 * 0.5f);
    EXPECT_EQ(sum_lap_times(car, 2), 9 * 0.5f + 9 * 1.5f);
    EXPECT_EQ(sum_lap_times(car, -3), 0.0f);
    EXPECT_NEAR(sum_lap_times(car, 1000), sum_lap_times(car, LAP_TABLE_ROWS), 1e-3f);
}

TEST_F(mobile_test, a_camera_ignores_vehicle_writes_and_reads_neutral_values)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_TV, 1.0f, 2.0f, 3.0f);
    t_entity* car = create_race_test_car(0.0f, 0.0f, 0.0f);
    // The camera's own fields follow the mobile part of its record.
    auto own_fields = [camera] {
        std::array<unsigned char, 64> bytes;
        std::memcpy(bytes.data(), static_cast<const unsigned char*>(camera->data) + sizeof(t_mobile_record),
                    bytes.size());
        return bytes;
    };
    const auto before = own_fields();
    float fov = get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE);
    for (t_float_type id : vehicle_float_types) {
        set_entity_float(camera, id, 7.5f);
        set_entity_float(car, id, 7.5f);
        EXPECT_EQ(get_entity_float(camera, id), 0.0f) << get_float_type_name(id);
        EXPECT_NE(get_entity_float(car, id), 0.0f) << get_float_type_name(id);
    }
    for (t_int_type id : {INT_TYPE_PIT_VERTEX, INT_TYPE_CURRENT_VERTEX, INT_TYPE_OBJECT_3D_COCKPIT_INDEX}) {
        set_entity_int(camera, id, 9);
        EXPECT_EQ(get_entity_int(camera, id), 0) << get_int_type_name(id);
    }
    for (t_ptr_type id : vehicle_ptr_types) {
        EXPECT_EQ(get_entity_ptr(camera, id), nullptr) << get_ptr_type_name(id);
    }
    EXPECT_EQ(own_fields(), before);
    EXPECT_EQ(get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), fov);
    // The 3D shape is a camera field of its own.
    set_entity_int(camera, INT_TYPE_OBJECT_3D_SHAPE, 12);
    EXPECT_EQ(get_entity_int(camera, INT_TYPE_OBJECT_3D_SHAPE), 12);
    // The cockpit attitude has nothing behind it.
    t_matrix cockpit;
    matrix_from_angles(cockpit, 1.0f, 0.0f, 0.0f);
    const t_entity_class_ops& ops = get_entity_ops(camera);
    ops.set_cockpit_attitude(camera, cockpit);
    ops.get_cockpit_attitude(camera, cockpit);
    t_matrix identity;
    set_identity_matrix(identity);
    expect_matrix_near(cockpit, identity);
    EXPECT_EQ(ops.get_cockpit_attitude_pointer(camera), nullptr);
}

TEST_F(mobile_test, a_new_camera_has_its_defaults)
{
    t_entity* bare = create_entity(ENTITY_TYPE_CAMERA);
    t_vector4 position;
    get_entity_vector(bare, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.x, 1000.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 1000.0f);
    EXPECT_EQ(get_entity_int(bare, INT_TYPE_ENTITY_SUB_TYPE), CAMERA_SUB_TYPE_NONE);
    EXPECT_EQ(get_entity_int(bare, INT_TYPE_ALIVE), 1);
    EXPECT_EQ(get_entity_int(bare, INT_TYPE_CAMERA_DIRECTOR_MIN_COVERAGE), 2);
    EXPECT_EQ(get_entity_int(bare, INT_TYPE_CAMERA_PIT_ENTRY_TYPE), CAMERA_NOTHING_SAVED);
    for (t_float_type id : {FLOAT_TYPE_SCREEN_X_SIZE, FLOAT_TYPE_SCREEN_Y_SIZE,
                            FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE}) {
        EXPECT_EQ(get_entity_float(bare, id), 1.0f) << get_float_type_name(id);
    }
    EXPECT_EQ(get_entity_float(bare, FLOAT_TYPE_SCREEN_X_START), 0.0f);

    t_entity* made = create_camera(CAMERA_SUB_TYPE_CHASE, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(get_entity_float(made, FLOAT_TYPE_CAMERA_FOV_ANGLE), 65.0f);
    get_entity_vector(made, VECTOR_TYPE_POSITION, position);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_NE(get_entity_int(made, INT_TYPE_OBJECT_3D_SHAPE), NO_3D_OBJECT);
    // Under the world and in the cameras' update phase.
    EXPECT_EQ(get_entity_parent(made, LIST_TYPE_CAMERA), get_world_entity());
    EXPECT_EQ(get_entity_parent(made, LIST_TYPE_UPDATE), get_update_phase_list(1));

    struct t_case {
        int32_t written;
        int32_t read;
    };
    for (const t_case& c : {t_case{2, 0}, t_case{3, 1}, t_case{1, 1}}) {
        set_entity_int(made, INT_TYPE_CAMERA_DIRECTOR_MODE, c.written);
        EXPECT_EQ(get_entity_int(made, INT_TYPE_CAMERA_DIRECTOR_MODE), c.read) << c.written;
    }
}

TEST_F(mobile_test, the_view_clamps_the_field_of_view_that_a_camera_keeps_as_given)
{
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 0.0f, 0.0f);
    struct t_case {
        float degrees;
        float view;
    };
    for (const t_case& c :
         {t_case{200.0f, 110.0f}, t_case{0.5f, 1.0f}, t_case{-5.0f, 1.0f}, t_case{70.0f, 70.0f}}) {
        set_camera_fov_angle(camera, c.degrees);
        EXPECT_EQ(get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), c.degrees);
        EXPECT_EQ(get_view_fov_angle(), c.view) << c.degrees;
    }
    set_camera_fov_angle(nullptr, 30.0f);
    EXPECT_EQ(get_view_fov_angle(), 30.0f);
    EXPECT_EQ(get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE), 70.0f);
}
