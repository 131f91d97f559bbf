// The ground under a wheel on a real circuit (the built Ashfield Park), and a car body's points
// from the car test 3D database.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_lines.h"
#include "entity/system/en_attrib.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "physics/ph_terrain.h"
#include "physics_fixture.h"

namespace {

class real_track_test : public physics_test {
protected:
    const char* track_folder() const override { return "ashfield"; }
};

class real_track_owner_test : public owned_body_test {
protected:
    const char* track_folder() const override { return "ashfield"; }
};

struct t_glide_result {
    int32_t segments;    // segments begun
    float largest_gap;   // metres between the smoothed and the true ground
    float largest_step;  // metres the smoothed ground moved up or down in one tick
    float largest_normal;
};

// Drives a wheel point along the centre line at `speed` for `ticks`, smoothing with `weight`.
t_glide_result glide_along_centre_line(const t_track_data& track, float speed, float weight, int32_t ticks)
{
    t_physics_wheel wheel = {};
    t_contact_point point = {};
    point.kind = CONTACT_KIND_WHEEL;
    point.wheel = &wheel;
    point.elevation_cache = create_elevation_cache();
    t_elevation_cache* truth_cache = create_elevation_cache();
    t_glide_result result = {};
    float previous_height = 0.0f;
    t_vector3 last_start = {1e9f, 0.0f, 0.0f};
    for (int32_t tick = 0; tick < ticks; ++tick) {
        const float fraction =
            std::fmod(speed * physics_dt * static_cast<float>(tick) * track.inverse_lap_length, 1.0f);
        const int32_t node = std::min(static_cast<int32_t>(fraction * static_cast<float>(track.node_count)),
                                      track.node_count - 1);
        t_vector3 contact;
        t_vector3 direction;
        get_track_centre_point_at_distance(track, fraction, node, contact);
        get_track_direction_at_distance(track, fraction, node, direction);
        float height = 0.0f;
        t_vector4 normal{};
        EXPECT_NE(get_track_elevation(contact.x, contact.z, height, normal, truth_cache), 0);
        contact.y = height;
        glide_wheel_ground(point, contact, scale_vector(direction, speed), weight, physics_dt);
        if (vector_distance(wheel.smoothing_start, last_start) > 0.0f) {
            ++result.segments;
            last_start = wheel.smoothing_start;
        }
        result.largest_gap = std::max(result.largest_gap, std::fabs(point.ground_point.y - height));
        if (tick > 0) {
            result.largest_step =
                std::max(result.largest_step, std::fabs(point.ground_point.y - previous_height));
        }
        previous_height = point.ground_point.y;
        result.largest_normal = std::max(result.largest_normal, vector_length(point.ground_normal));
    }
    destroy_elevation_cache(point.elevation_cache);
    destroy_elevation_cache(truth_cache);
    return result;
}

}  // namespace

TEST_F(real_track_test, a_smoothed_wheel_samples_the_road_once_a_segment_and_stays_on_it)
{
    t_track_data* track = load_track_data_file("data\\trk_ashfield.dat");
    ASSERT_NE(track, nullptr);
    constexpr float SPEED = 50.0f;  // metres per second: 5 m segments, half a metre a tick
    constexpr int32_t TICKS = 3000;
    const t_glide_result smoothed = glide_along_centre_line(*track, SPEED, 1.0f, TICKS);
    // A new segment every ten ticks or so: the road is sampled only then.
    EXPECT_GT(smoothed.segments, TICKS / 12);
    EXPECT_LT(smoothed.segments, TICKS / 8);
    EXPECT_LT(smoothed.largest_gap, 0.05f);
    EXPECT_LT(smoothed.largest_step, 0.05f);
    EXPECT_LE(smoothed.largest_normal, 1.0001f);
    // Without smoothing every tick takes a fresh sample: the ground is the road itself.
    const t_glide_result fresh = glide_along_centre_line(*track, SPEED, 0.0f, TICKS);
    EXPECT_EQ(fresh.largest_gap, 0.0f);
    EXPECT_GE(fresh.segments, TICKS - 1);
    free_track_data(track);
}

TEST_F(physics_test, a_car_body_takes_its_wheels_and_corners_from_its_3d_object)
{
    const t_3d_object_id database =
        load_3d_object_database((std::string(KVR_DIST_DIR) + "/3ddata/cartest").c_str());
    ASSERT_NE(database, NO_3D_OBJECT);
    const t_3d_object_id shapes[] = {find_3d_object_by_name(database, "CARTEST"),
                                     find_3d_object_by_name(database, "CARBARE")};
    for (const t_3d_object_id shape : shapes) {
        ASSERT_NE(shape, NO_3D_OBJECT);
        t_rigid_body* body = build_rigid_body("Player Rigid Body", nullptr, PHYSICS_TYPE_CAR, shape, 0);
        ASSERT_EQ(body->contact_count, CAR_CONTACT_COUNT);
        EXPECT_FLOAT_EQ(body->restitution, 0.01f);
        const float xs[CAR_WHEEL_POINTS] = {-0.8f, 0.8f, -0.8f, 0.8f};
        for (int32_t i = 0; i < CAR_WHEEL_POINTS; ++i) {
            const t_contact_point& wheel = body->contact_points[i];
            EXPECT_EQ(wheel.kind, CONTACT_KIND_WHEEL) << "wheel " << i;
            EXPECT_EQ(wheel.wheel_number, 2 + i);
            EXPECT_EQ(wheel.contact_factor, 0.0f);
            EXPECT_FLOAT_EQ(body->wheels[i].rest_position.x, xs[i]) << "wheel " << i;
            EXPECT_FLOAT_EQ(body->wheels[i].rest_position.y, 0.33f);
            // The wheel point starts 0.3 below the wheel centre.
            EXPECT_NEAR(wheel.local_position[0].y, 0.03f, 1e-6f);
        }
        EXPECT_GT(body->wheels[0].rest_position.z, body->wheels[2].rest_position.z) << "front ahead of back";
        for (int32_t i = CAR_LOWER_CORNER_FIRST; i < CAR_CONTACT_COUNT; ++i) {
            const t_contact_point& corner = body->contact_points[i];
            EXPECT_EQ(corner.kind, CONTACT_KIND_CORNER);
            EXPECT_FLOAT_EQ(corner.contact_factor, i < CAR_UPPER_CORNER_FIRST ? 0.2f : 1.0f);
            EXPECT_EQ(corner.local_position[0].y,
                      i < CAR_UPPER_CORNER_FIRST ? body->bounds_min.y : body->bounds_max.y);
        }
        EXPECT_LT(body->bounds_min.y, body->bounds_max.y);
        destroy_rigid_body(body);
    }
    free_3d_object_database(database);
}

TEST_F(real_track_owner_test, a_wheel_is_smoothed_only_heading_along_the_track_and_within_its_width)
{
    t_track_data* track = load_track_data_file("data\\trk_ashfield.dat");
    ASSERT_NE(track, nullptr);
    constexpr int32_t NODE = 40;
    const float fraction = static_cast<float>(NODE) / static_cast<float>(track->node_count);
    t_vector3 place;
    t_vector3 along;
    get_track_centre_point_at_distance(*track, fraction, NODE, place);
    get_track_direction_at_distance(*track, fraction, NODE, along);
    const float width = track->node_widths[NODE];
    t_entity* car = make_owner(place);
    set_entity_float(car, FLOAT_TYPE_INTERPOLANT, fraction);
    set_entity_int(car, INT_TYPE_CURRENT_VERTEX, NODE);
    t_rigid_body* body = build_rigid_body("car", car, PHYSICS_TYPE_BOX, NO_3D_OBJECT, 0);
    struct t_case {
        const char* what;
        float turn;    // radians off the track's direction
        float offset;  // metres from the line, in widths
        float weight;
    };
    const t_case cases[] = {
        {"along the track", 0.0f, 0.0f, 1.0f},
        {"backwards along it", 3.14159265f, 0.0f, 1.0f},
        {"ten degrees off", 0.17453293f, 0.0f, 0.98480775f},
        {"twenty degrees off", 0.34906585f, 0.0f, 0.0f},
        {"at the edge", 0.0f, 0.5f, 1.0f},
        {"halfway to a full width out", 0.0f, -0.75f, 0.5f},
        {"a full width out", 0.0f, 1.0f, 0.0f},
    };
    set_session_track_data(track);
    for (const t_case& c : cases) {
        const float s = std::sin(c.turn);
        const float k = std::cos(c.turn);
        const t_vector3 heading = {along.x * k - along.z * s, 0.0f, along.x * s + along.z * k};
        set_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET, c.offset * width);
        EXPECT_NEAR(get_wheel_smoothing_weight(*body, heading), c.weight, 1e-3f) << c.what;
    }
    set_session_track_data(nullptr);
    EXPECT_EQ(get_wheel_smoothing_weight(*body, along), 0.0f) << "no track, no smoothing";
    free_track_data(track);
}
