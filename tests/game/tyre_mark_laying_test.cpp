#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_surface.h"
#include "databases/track/track_sectors.h"
#include "entity/system/en_types.h"
#include "game/g_particles.h"
#include "game/g_tyre_marks.h"
#include "graphics/engine3d/tyre_marks.h"

namespace {

constexpr float CELL = 50.0f;  // metres

// Two cells side by side along x, from the origin.
class tyre_mark_laying : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_particle_system();
        cells.assign(2, t_track_sector{});
        row = {&cells[0], &cells[1]};
        row_table = row.data();
        track_sectors.grid = {CELL, 2, 1, 2, 0.0f, 0.0f, &row_table, cells.data()};
        reset_car_tyre_marks();
    }
    void TearDown() override
    {
        reset_car_tyre_marks();
        track_sectors.grid = {};
    }

    std::vector<t_track_sector> cells;
    std::vector<t_track_sector*> row;
    t_track_sector** row_table = nullptr;
    t_entity car_handle{};  // only its identity is used
    t_entity* car = &car_handle;
};

// One wheel (the front left) at x along z = 10, running along +x; the others stand still.
t_wheel_effect_inputs wheel_at(float x, uint8_t sliding, int32_t surface, float speed = 20.0f)
{
    t_wheel_effect_inputs in{};
    in.point[0] = {x, 0.0f, 10.0f};
    in.velocity[0] = {speed, 0.0f, 0.0f};
    in.sliding[0] = sliding;
    in.surface_type = surface;
    return in;
}

std::vector<const t_tyre_mark_strip*> strips_of(const t_track_sector& cell)
{
    std::vector<const t_tyre_mark_strip*> out;
    for (const t_tyre_mark_strip* s = cell.tyre_marks; s != nullptr; s = s->next) {
        out.push_back(s);
    }
    return out;
}

TEST_F(tyre_mark_laying, a_sliding_wheel_on_tarmac_lays_an_unbroken_mark_across_its_path)
{
    for (float x = 2.0f; x <= 14.0f; x += 0.5f) {
        lay_car_tyre_marks(car, wheel_at(x, 1, SURFACE_TARMAC));
    }
    const std::vector<const t_tyre_mark_strip*> strips = strips_of(cells[0]);
    ASSERT_EQ(strips.size(), 2u) << "one full strip and the one it ran on into";
    int32_t vertices = 0;
    for (const t_tyre_mark_strip* s : strips) {
        vertices += s->vertex_count;
        for (int32_t i = 0; i < s->vertex_count; i += 2) {
            const t_tyre_mark_vertex& left = get_tyre_mark_vertex(s->first_vertex + i);
            const t_tyre_mark_vertex& right = get_tyre_mark_vertex(s->first_vertex + i + 1);
            // Across the wheel's path, as wide as the mark, on the road.
            EXPECT_NEAR(left.x, right.x, 1e-5f);
            EXPECT_NEAR(std::fabs(left.z - right.z), 2.0f * TYRE_MARK_HALF_WIDTH, 1e-5f);
            EXPECT_NEAR(0.5f * (left.z + right.z), 10.0f, 1e-5f);
            EXPECT_GE(left.x, 2.0f);
            EXPECT_LE(left.x, 14.0f);
            EXPECT_EQ(left.colour, TYRE_MARK_COLOUR);
        }
    }
    // A pair at the start and one for every 0.8 m or more run: 12 m gives 1 + 12 / 1.0 pairs, the
    // pair where the full strip ends being laid twice.
    EXPECT_EQ(vertices, 2 * (1 + 12 + 1));
    const t_tyre_mark_strip& older = *strips[1];
    const t_tyre_mark_strip& newer = *strips[0];
    EXPECT_EQ(older.vertex_count, TYRE_MARK_STRIP_VERTICES);
    EXPECT_FLOAT_EQ(get_tyre_mark_vertex(newer.first_vertex).x,
                    get_tyre_mark_vertex(older.first_vertex + older.vertex_count - 2).x);
    EXPECT_EQ(strips_of(cells[1]).size(), 0u);
}

TEST_F(tyre_mark_laying, only_a_sliding_wheel_fast_enough_on_hard_ground_marks)
{
    struct t_case {
        uint8_t sliding;
        int32_t surface;
        float speed;
        bool marks;
    };
    const t_case cases[] = {
        {1, SURFACE_TARMAC, 20.0f, true},   {1, SURFACE_KERB, 20.0f, true},
        {1, SURFACE_CONCRETE, 20.0f, true}, {0, SURFACE_TARMAC, 20.0f, false},
        {1, SURFACE_GRASS, 20.0f, false},   {1, SURFACE_GRAVEL, 20.0f, false},
        {1, SURFACE_DIRT, 20.0f, false},    {1, SURFACE_TARMAC, 1.0f, false},
    };
    for (const t_case& c : cases) {
        reset_car_tyre_marks();
        lay_car_tyre_marks(car, wheel_at(5.0f, c.sliding, c.surface, c.speed));
        EXPECT_EQ(cells[0].tyre_marks != nullptr, c.marks)
            << c.surface << " " << int{c.sliding} << " " << c.speed;
    }
}

TEST_F(tyre_mark_laying, a_mark_starts_again_in_a_new_cell_after_a_jump_and_after_a_pause)
{
    lay_car_tyre_marks(car, wheel_at(40.0f, 1, SURFACE_TARMAC));
    lay_car_tyre_marks(car, wheel_at(49.5f, 1, SURFACE_TARMAC));  // a jump of 9.5 m
    EXPECT_EQ(strips_of(cells[0]).size(), 2u);
    lay_car_tyre_marks(car, wheel_at(50.5f, 1, SURFACE_TARMAC));  // into the next cell
    EXPECT_EQ(strips_of(cells[0]).size(), 2u);
    EXPECT_EQ(strips_of(cells[1]).size(), 1u);
    lay_car_tyre_marks(car, wheel_at(51.0f, 0, SURFACE_TARMAC));  // grip again
    lay_car_tyre_marks(car, wheel_at(51.5f, 1, SURFACE_TARMAC));
    EXPECT_EQ(strips_of(cells[1]).size(), 2u);
    // Off the grid, and with no track at all, nothing is laid and nothing breaks.
    lay_car_tyre_marks(car, wheel_at(-5.0f, 1, SURFACE_TARMAC));
    lay_car_tyre_marks(car, wheel_at(NAN, 1, SURFACE_TARMAC));
    reset_car_tyre_marks();
    EXPECT_EQ(cells[0].tyre_marks, nullptr);
    EXPECT_EQ(cells[1].tyre_marks, nullptr);
}

}  // namespace
