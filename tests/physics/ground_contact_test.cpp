// Boxes on the test track's ground: landing, coming to rest, repeating bit for bit, and the
// surface under their corners.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_surface.h"
#include "physics/ph_integrate.h"
#include "physics/ph_terrain.h"
#include "physics_fixture.h"

namespace {

struct t_pose {
    t_vector3 position;
    t_vector3 up;
    t_vector3 forward;
};

t_pose pose_of(const t_rigid_body& body)
{
    return {body.position[0], get_matrix_row(body.attitude[0], MATRIX_ROW_UP),
            get_matrix_row(body.attitude[0], MATRIX_ROW_FORWARD)};
}

// Ticks a dropped box gets to settle: its spin about the vertical dies away with the angular
// damping alone, by e in a second.
constexpr int32_t SETTLING_TICKS = 800;

// The heights of the box's corners, lowest first.
std::vector<float> corner_heights(const t_rigid_body& body)
{
    std::vector<float> heights;
    for (int32_t i = 0; i < body.contact_count; ++i) {
        const t_vector3 offset = to_world_axes(body.attitude[0], body.contact_points[i].local_position[0]);
        heights.push_back(body.position[0].y + offset.y);
    }
    std::sort(heights.begin(), heights.end());
    return heights;
}

float corner_height(const t_rigid_body& body, int32_t i)
{
    const t_vector3 offset = to_world_axes(body.attitude[0], body.contact_points[i].local_position[0]);
    return body.position[0].y + offset.y;
}

struct t_drop_case {
    const char* what;
    float height;  // of the box's centre at the start, metres
    float heading, pitch, roll;
    t_vector3 velocity;
};

const t_drop_case drop_cases[] = {
    {"flat, from 1 m up", 2.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    {"on a corner, tilted", 2.5f, 0.4f, 0.35f, -0.25f, {0.0f, 0.0f, 0.0f}},
    {"thrown sideways", 1.5f, 1.0f, 0.1f, 0.2f, {3.0f, 1.0f, -2.0f}},
};

}  // namespace

TEST_F(physics_test, a_box_dropped_on_flat_ground_comes_to_rest_without_creep_or_jitter)
{
    for (const t_drop_case& c : drop_cases) {
        t_rigid_body* body =
            make_box(add_vectors(FLAT_GROUND, {0.0f, c.height, 0.0f}), c.heading, c.pitch, c.roll);
        for (t_vector3& v : body->velocity) {
            v = c.velocity;
        }
        const double start_energy = body_energy(*body);
        double largest_energy = start_energy;
        for (int32_t tick = 0; tick < SETTLING_TICKS; ++tick) {
            integrate_rigid_body(*body);
            largest_energy = std::max(largest_energy, body_energy(*body));
        }
        EXPECT_LT(largest_energy, start_energy + 0.01 * std::fabs(start_energy)) << c.what << ": energy grew";
        // Settled: over the next four seconds it neither slides, sinks, rocks nor hops by more than
        // a millimetre or a tenth of a degree.
        const t_pose settled = pose_of(*body);
        float largest_move = 0.0f;
        float largest_turn = 0.0f;
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int32_t tick = 0; tick < 400; ++tick) {
            integrate_rigid_body(*body);
            const t_pose now = pose_of(*body);
            largest_move = std::max(largest_move, vector_distance_xz(now.position, settled.position));
            largest_turn = std::max(largest_turn, vector_distance(now.up, settled.up));
            largest_turn = std::max(largest_turn, vector_distance(now.forward, settled.forward));
            lowest = std::min(lowest, now.position.y);
            highest = std::max(highest, now.position.y);
        }
        EXPECT_LT(largest_move, 0.001f) << c.what << ": creeps";
        EXPECT_LT(largest_turn, 0.0017f) << c.what << ": rocks";
        EXPECT_LT(highest - lowest, 0.001f) << c.what << ": jitters";
        // It lies on a face, on the road and not in it.
        const std::vector<float> heights = corner_heights(*body);
        for (int32_t i = 0; i < BODY_CORNERS_PER_LAYER; ++i) {
            EXPECT_NEAR(heights[static_cast<std::size_t>(i)], 0.0f, 0.003f) << c.what << " corner " << i;
        }
        EXPECT_NEAR(heights[BODY_CORNERS_PER_LAYER], 2.0f, 0.003f) << c.what;
        destroy_rigid_body(body);
    }
}

TEST_F(physics_test, the_same_drop_twice_is_bit_for_bit_the_same)
{
    std::vector<float> runs[2];
    for (std::vector<float>& run : runs) {
        t_rigid_body* body = make_box(add_vectors(FLAT_GROUND, {0.5f, 3.0f, -0.5f}), 0.7f, 0.3f, 0.5f);
        for (t_vector3& v : body->velocity) {
            v = {2.0f, 0.0f, 1.0f};
        }
        for (int32_t tick = 0; tick < 300; ++tick) {
            integrate_rigid_body(*body);
            for (const t_vector3* v : {&body->position[0], &body->velocity[0], &body->angular_momentum[0]}) {
                run.insert(run.end(), {v->x, v->y, v->z});
            }
            run.insert(run.end(), body->attitude[0].element.begin(), body->attitude[0].element.end());
        }
        destroy_rigid_body(body);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0);
}

TEST_F(physics_test, a_box_that_lands_upside_down_settles_on_its_top_corners)
{
    // Rolled half a turn: its "upper" corners are the ones that touch.
    t_rigid_body* body = make_box(add_vectors(FLAT_GROUND, {0.0f, 1.5f, 0.0f}), 0.0f, 0.0f, 3.14159265f);
    for (int32_t tick = 0; tick < 500; ++tick) {
        integrate_rigid_body(*body);
    }
    for (int32_t i = BOX_UPPER_CORNER_FIRST; i < BOX_CONTACT_COUNT; ++i) {
        EXPECT_NEAR(corner_height(*body, i), 0.0f, 0.003f) << "upper corner " << i;
    }
}

TEST_F(physics_test, corners_report_the_surface_under_them)
{
    struct t_case {
        const char* what;
        t_vector3 place;  // of the box's centre
        int32_t surfaces_switch;
        int32_t surface;
    };
    // The kerb runs along x = 12 in the third cell of the second row, 4 m wide, 0.2 m high.
    const t_case cases[] = {
        {"flat road", add_vectors(FLAT_GROUND, {0.0f, 1.0f, 0.0f}), 1, SURFACE_TARMAC},
        {"kerb", {12.0f, 1.2f, -20.0f}, 1, SURFACE_KERB},
        {"kerb with surfaces off", {12.0f, 1.2f, -20.0f}, 0, SURFACE_TARMAC},
    };
    for (const t_case& c : cases) {
        physics_switches.do_surfaces = c.surfaces_switch;
        t_rigid_body* body = make_box(c.place, 0.0f, 0.0f, 0.0f);
        // The tick looks up the ground under every corner through the corner's cache.
        run_ticks(*body, 1);
        for (t_contact_point& point : std::span(body->contact_points, BODY_CORNERS_PER_LAYER)) {
            EXPECT_EQ(update_wheel_surface(point), 0.0f);
        }
        const uint8_t expected = get_surface_data(c.surface)->type;
        for (int32_t i = 0; i < BODY_CORNERS_PER_LAYER; ++i) {
            EXPECT_EQ(body->contact_points[i].surface_property, expected) << c.what << " corner " << i;
        }
        destroy_rigid_body(body);
    }
    physics_switches.do_surfaces = 1;
    EXPECT_EQ(get_surface_property_for_key(0x7fff), get_surface_data(SURFACE_TARMAC)->type)
        << "a key missing from the table";
}
