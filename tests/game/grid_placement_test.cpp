// The race grid as a session starts it: a full field on each track.
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_car.h"
#include "databases/db_surface.h"
#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_intervals.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "graphics/objects/object_id.h"
#include "support/session/game_harness.h"

namespace {

struct t_grid_car {
    int32_t race_position;
    float x, z;            // centre, metres
    float side_x, side_z;  // unit, across the car
    float ahead_x, ahead_z;
    float half_width, half_length;
    float across;  // metres left of the track's centre line
};

int32_t surface_under(float x, float z, t_elevation_cache* cache)
{
    float height = 0.0f;
    t_vector4 normal{};
    if (get_track_elevation(x, z, height, normal, cache) == 0) {
        return SURFACE_INVALID;
    }
    const int32_t texture = get_3d_id_index(get_elevation_cache_object_id(cache));
    for (int32_t i = 0; i < get_surface_texture_count(); ++i) {
        if (get_surface_texture_pair(i)->texture_index == texture) {
            return get_surface_texture_pair(i)->surface_type;
        }
    }
    return SURFACE_UNKNOWN;
}

std::vector<t_grid_car> collect_grid()
{
    std::vector<t_grid_car> cars;
    const t_track_data& track = *get_session_track_data();
    for (t_entity* car = get_entity_first(get_race_entity(), LIST_TYPE_CAR); car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        t_vector4 position{};
        t_vector4 side{};
        t_vector4 ahead{};
        get_entity_vector(car, VECTOR_TYPE_POSITION, position);
        get_entity_vector(car, VECTOR_TYPE_XV, side);
        get_entity_vector(car, VECTOR_TYPE_ZV, ahead);
        const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
        const float fraction = get_entity_float(car, FLOAT_TYPE_INTERPOLANT);
        const int32_t node = find_float_table_interval(track, fraction - std::floor(fraction));
        const t_vector4& centre = track.centre_points[node];
        const t_vector4& left = track.side_vectors[node];
        cars.push_back({get_entity_int(car, INT_TYPE_RACE_POSITION), position.x, position.z, side.x, side.z,
                        ahead.x, ahead.z, 0.5f * data->dimensions[0], 0.5f * data->dimensions[2],
                        (position.x - centre.x) * left.x + (position.z - centre.z) * left.z});
    }
    return cars;
}

// The footprint's corners and the middle of each side.
std::array<std::array<float, 2>, 8> footprint(const t_grid_car& car)
{
    std::array<std::array<float, 2>, 8> points{};
    const float across[] = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 0.0f};
    const float along[] = {-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float a = across[i] * car.half_width;
        const float b = along[i] * car.half_length;
        points[i] = {car.x + car.side_x * a + car.ahead_x * b, car.z + car.side_z * a + car.ahead_z * b};
    }
    return points;
}

// Two rectangles overlap unless one of their four axes separates them.
bool footprints_overlap(const t_grid_car& a, const t_grid_car& b)
{
    const auto pa = footprint(a);
    const auto pb = footprint(b);
    const float axes[4][2] = {
        {a.side_x, a.side_z}, {a.ahead_x, a.ahead_z}, {b.side_x, b.side_z}, {b.ahead_x, b.ahead_z}};
    for (const auto& axis : axes) {
        float a_low = INFINITY, a_high = -INFINITY, b_low = INFINITY, b_high = -INFINITY;
        for (std::size_t i = 0; i < 4; ++i) {
            const float da = pa[i][0] * axis[0] + pa[i][1] * axis[1];
            const float db = pb[i][0] * axis[0] + pb[i][1] * axis[1];
            a_low = std::fmin(a_low, da);
            a_high = std::fmax(a_high, da);
            b_low = std::fmin(b_low, db);
            b_high = std::fmax(b_high, db);
        }
        if (a_high <= b_low || b_high <= a_low) {
            return false;
        }
    }
    return true;
}

class grid_placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

}  // namespace

TEST_F(grid_placement, a_full_field_stands_two_abreast_on_the_road_of_every_track)
{
    for (int32_t track = 0; track < TRACK_COUNT; ++track) {
        SCOPED_TRACE(track);
        std::vector<t_grid_car> cars;
        std::vector<std::array<int32_t, 8>> surfaces;
        int32_t side_parity = -1;
        t_harness_session session;
        session.track = track;
        session.field_size = FIELD_SIZE_ALL_CATEGORIES;
        session.frames = 0;  // as placed, before the first step moves anything
        session.draw = false;
        session.on_frame = [&](int32_t) {
            cars = collect_grid();
            side_parity = get_session_track_data()->side_parity;
            t_elevation_cache* cache = create_elevation_cache();
            for (const t_grid_car& car : cars) {
                std::array<int32_t, 8> under{};
                const auto points = footprint(car);
                for (std::size_t i = 0; i < points.size(); ++i) {
                    under[i] = surface_under(points[i][0], points[i][1], cache);
                }
                surfaces.push_back(under);
            }
            destroy_elevation_cache(cache);
        };
        run_harness_session(session);
        ASSERT_GT(cars.size(), 20u);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const t_grid_car& car = cars[i];
            SCOPED_TRACE(car.race_position);
            for (const int32_t surface : surfaces[i]) {
                EXPECT_EQ(surface, SURFACE_TARMAC);
            }
            // Alternate columns, the pole's on the side the track's parity gives.
            const bool left = (car.race_position + side_parity) % 2 != 0;
            EXPECT_GT(left ? car.across : -car.across, 1.5f);
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(footprints_overlap(car, cars[j])) << "with " << cars[j].race_position;
            }
        }
    }
}
