// A car body on four sprung wheels, built from the car test 3D object, resting on the test
// track's flat road. The car's set-up and mass points are the test's own: a 940 kg car whose
// bodywork is spread over its four corners, springs and dampers as a team's base set-up has them.
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "databases/db_load.h"
#include "databases/db_team.h"
#include "databases/db_tyre.h"
#include "databases/g_csetup.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "physics/ph_integrate.h"
#include "physics_fixture.h"

namespace {

constexpr float NATURAL_LENGTH = 0.6f;     // metres
constexpr float WHEEL_POINT_DROP = 0.3f;   // the body places its wheel points this far below the centres
constexpr float GROUND_CLEARANCE = 0.12f;  // metres, of the lower corners
constexpr float CAR_MASS = 940.0f;         // kilograms
constexpr int32_t SETTLING_TICKS = 500;
constexpr int32_t WATCHED_TICKS = 300;

class car_body_test : public owned_body_test {
protected:
    void SetUp() override
    {
        owned_body_test::SetUp();
        load_tyre_database();
        database = load_3d_object_database((std::string(KVR_DIST_DIR) + "/3ddata/cartest").c_str());
        ASSERT_NE(database, NO_3D_OBJECT);
        setup = {};
        for (int32_t axle = 0; axle < 2; ++axle) {
            setup.suspension_moment[axle] = 45000.0f;
            setup.damping[axle] = 6700.0f;
            setup.natural_length[axle] = NATURAL_LENGTH;
            setup.natural_length_reciprocal[axle] = 1.0f / NATURAL_LENGTH;
            setup.min_extension[axle] = 0.06f;
            setup.max_extension[axle] = 0.1f;
        }
        data = {};
        // Linked newest first, as the car database keeps them.
        masses = {{{MASS_POINT_DRIVER, {0.28f, 0.32f, 0.25f}, 80.0f, nullptr},
                   {MASS_POINT_ENGINE, {0.0f, 0.28f, -0.7f}, 200.0f, nullptr},
                   {MASS_POINT_BODYWORK, {-0.7f, 0.3f, -1.6f}, 165.0f, nullptr},
                   {MASS_POINT_BODYWORK, {0.7f, 0.3f, -1.6f}, 165.0f, nullptr},
                   {MASS_POINT_BODYWORK, {-0.7f, 0.3f, 1.7f}, 165.0f, nullptr},
                   {MASS_POINT_BODYWORK, {0.7f, 0.3f, 1.7f}, 165.0f, nullptr}}};
        for (std::size_t i = 1; i < masses.size(); ++i) {
            masses[i].next = &masses[i - 1];
        }
        data.mass_points = &masses.back();
    }
    void TearDown() override
    {
        destroy_all_rigid_bodies();
        if (database != NO_3D_OBJECT) {
            free_3d_object_database(database);
        }
        free_tyre_database();
        owned_body_test::TearDown();
    }

    // A car body at the place, its wheel points hanging at the springs' natural length and its
    // lower corners raised by the ground clearance.
    t_rigid_body* make_car(const t_vector3& place, float roll, t_3d_object_id shape = NO_3D_OBJECT)
    {
        t_entity* car = make_owner(place);
        t_matrix attitude;
        matrix_from_angles(attitude, 0.0f, 0.0f, roll);
        get_entity_ops(car).set_attitude(car, attitude);
        set_entity_vector(car, VECTOR_TYPE_POSITION, {place.x, place.y, place.z, 1.0f});
        set_entity_ptr(car, PTR_TYPE_DRIVER, &setup);
        set_entity_ptr(car, PTR_TYPE_CAR_DATA, &data);
        t_rigid_body* body =
            build_rigid_body("Player Rigid Body", car, PHYSICS_TYPE_CAR,
                             shape != NO_3D_OBJECT ? shape : find_3d_object_by_name(database, "CARTEST"), 0);
        for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
            t_contact_point& point = body->contact_points[i];
            for (t_vector3& stage : point.local_position) {
                stage.y -= NATURAL_LENGTH - WHEEL_POINT_DROP;
            }
            point.wheel->rest_position.y += WHEEL_POINT_DROP;
        }
        for (int32_t i = CAR_LOWER_CORNER_FIRST; i < CAR_UPPER_CORNER_FIRST; ++i) {
            for (t_vector3& stage : body->contact_points[i].local_position) {
                stage.y += GROUND_CLEARANCE;
            }
        }
        return body;
    }

    t_3d_object_id database = NO_3D_OBJECT;
    t_car_setup setup{};
    t_car_data data{};
    std::array<t_mass_point, 6> masses{};
};

}  // namespace

TEST_F(car_body_test, a_car_rests_still_on_its_four_wheels)
{
    struct t_case {
        const char* what;
        float drop;  // metres above its resting height
        float roll;  // radians
    };
    const t_case cases[] = {{"set down", 0.0f, 0.0f}, {"dropped 20 cm, leaning", 0.2f, 0.05f}};
    for (const t_case& c : cases) {
        t_rigid_body* body = make_car(add_vectors(FLAT_GROUND, {0.0f, c.drop, 0.0f}), c.roll);
        EXPECT_FLOAT_EQ(body->mass, CAR_MASS) << c.what;
        run_ticks(*body, SETTLING_TICKS);
        const t_vector3 place = body->position[0];
        const t_vector3 up = get_matrix_row(body->attitude[0], MATRIX_ROW_UP);
        float moved = 0.0f;
        float turned = 0.0f;
        for (int32_t tick = 0; tick < WATCHED_TICKS; ++tick) {
            integrate_rigid_body(*body);
            // Only the tyres, which are not part of this test, hold a car on the road's plane.
            moved = std::max(moved, std::fabs(body->position[0].y - place.y));
            turned = std::max(turned, vector_distance(get_matrix_row(body->attitude[0], MATRIX_ROW_UP), up));
        }
        EXPECT_LT(moved, 0.0001f) << c.what << ": sinks or jitters";
        EXPECT_LT(turned, 0.0001f) << c.what << ": rocks";
        EXPECT_GT(up.y, 0.9995f) << c.what << ": not level";
        float carried = 0.0f;
        for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
            EXPECT_EQ(body->contact_points[i].in_contact, 1) << c.what << " wheel " << i;
            carried += body->wheels[i].spring_force[0] + body->wheels[i].damper_force[0];
        }
        // The springs carry the car; its corners stay off the road.
        EXPECT_NEAR(carried, CAR_MASS * 9.81f, 0.01f * CAR_MASS * 9.81f) << c.what;
        for (int32_t i = CAR_LOWER_CORNER_FIRST; i < CAR_UPPER_CORNER_FIRST; ++i) {
            EXPECT_EQ(body->contact_points[i].in_contact, 0) << c.what << " corner " << i;
        }
        destroy_rigid_body(body);
    }
}

namespace {

t_3d_object_id built_car_objects = NO_3D_OBJECT;

t_car_shape find_built_car_shape(const char* name)
{
    const t_3d_object_id id = find_3d_object_by_name(built_car_objects, name);
    return {id != NO_3D_OBJECT, static_cast<uint32_t>(id), false, {}};
}

}  // namespace

// Every shipped car on its own body and mass points, with the base set-up of each team that runs it: it
// settles on its springs, then stays still with every wheel point clear of both stops.
TEST_F(car_body_test, every_built_car_rests_still_clear_of_its_bump_stops)
{
    free_tyre_database();  // the game's databases bring their own
    built_car_objects = load_3d_object_database((std::string(KVR_DIST_DIR) + "/3ddata/cars").c_str());
    ASSERT_NE(built_car_objects, NO_3D_OBJECT);
    set_car_shape_lookup(find_built_car_shape);
    load_game_databases(1, nullptr);
    constexpr float STOP_CLEARANCE = 0.01f;  // metres from either stop at rest
    int32_t cars_tried = 0;
    for (int32_t type = 0; type < CAR_TYPE_COUNT; ++type) {
        const t_car_data* car = get_car_data(type);
        ASSERT_NE(car, nullptr) << type;
        int32_t bodywork_points = 0;
        for (const t_mass_point* p = car->mass_points; p != nullptr; p = p->next) {
            bodywork_points += p->kind == MASS_POINT_BODYWORK ? 1 : 0;
        }
        EXPECT_EQ(bodywork_points, 4) << type;
        bool tried = false;
        for (int32_t team = 0; team < TEAM_SLOT_COUNT; ++team) {
            const t_team_record* record = get_team_by_id(team);
            const t_car_setup* base = get_team_car_setup_by_id(team);
            if (record == nullptr || record->name == nullptr || record->car_type != type || base == nullptr) {
                continue;
            }
            tried = true;
            setup = *base;
            data = *car;
            t_rigid_body* body =
                make_car(FLAT_GROUND, 0.0f, static_cast<t_3d_object_id>(car->shape_object_id));
            EXPECT_FLOAT_EQ(body->mass, car->summed_mass) << type;
            run_ticks(*body, SETTLING_TICKS);
            const t_vector3 place = body->position[0];
            const t_vector3 up = get_matrix_row(body->attitude[0], MATRIX_ROW_UP);
            float moved = 0.0f;
            float turned = 0.0f;
            float highest = -1.0f;
            float lowest = 1.0f;
            for (int32_t tick = 0; tick < WATCHED_TICKS; ++tick) {
                integrate_rigid_body(*body);
                moved = std::max(moved, std::fabs(body->position[0].y - place.y));
                turned =
                    std::max(turned, vector_distance(get_matrix_row(body->attitude[0], MATRIX_ROW_UP), up));
                for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
                    highest = std::max(highest, body->contact_points[i].local_position[0].y);
                    lowest = std::min(lowest, body->contact_points[i].local_position[0].y);
                }
            }
            const std::string what =
                std::string("car ") + std::to_string(type) + ", team " + std::to_string(team);
            EXPECT_LT(moved, 0.0001f) << what << ": sinks or jitters";
            EXPECT_LT(turned, 0.0001f) << what << ": rocks";
            EXPECT_LT(highest, setup.min_extension[0] - STOP_CLEARANCE) << what << ": on the bump stop";
            EXPECT_GT(lowest, -setup.max_extension[0] + STOP_CLEARANCE) << what << ": hangs at full droop";
            for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
                EXPECT_EQ(body->contact_points[i].in_contact, 1) << what << " wheel " << i;
            }
            destroy_rigid_body(body);
        }
        cars_tried += tried ? 1 : 0;
    }
    EXPECT_EQ(cars_tried, CAR_TYPE_COUNT) << "every car is run by a team";
    data = {};
    free_game_databases(1);
    set_car_shape_lookup(nullptr);
    free_3d_object_database(built_car_objects);
    built_car_objects = NO_3D_OBJECT;
    load_tyre_database();
}
