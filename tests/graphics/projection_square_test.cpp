// The screen rectangle a projected texture can reach on a receiver: projected shadows draw within
// it only, so a rectangle too small loses shadow and one too large wastes the rasteriser's time.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/screen_projection.h"
#include "graphics/engine3d/view_3d.h"
#include "platform/memory.h"

namespace {

constexpr int32_t VIEW_WIDTH = 640;
constexpr int32_t VIEW_HEIGHT = 480;
constexpr float PROJECTOR_HEIGHT = 100.0f;  // metres above the ground
constexpr float SHADOW_CENTRE_Z = 10.0f;
// At the ground the texture's square is 2 m across: half of it is 0.5 w / scale.
constexpr float TEXTURE_SCALE = 0.5f * PROJECTOR_HEIGHT;

// A projector PROJECTOR_HEIGHT above (0, 0, SHADOW_CENTRE_Z) looking straight down, its texture
// square 2 m across at the ground.
t_texture_projection downward_projection()
{
    t_texture_projection projection{};
    t_matrix& to_projector = projection.world_to_projector;
    to_projector.element.fill(0.0f);
    matrix_element(to_projector, 0, 0) = 1.0f;              // x across
    matrix_element(to_projector, 2, 1) = 1.0f;              // z along
    matrix_element(to_projector, 3, 1) = -SHADOW_CENTRE_Z;  //
    matrix_element(to_projector, 1, 2) = -1.0f;             // depth: down from the projector
    matrix_element(to_projector, 3, 2) = PROJECTOR_HEIGHT;  //
    matrix_element(to_projector, 3, 3) = 1.0f;
    t_matrix& to_texture = projection.projector_to_texture;
    to_texture.element.fill(0.0f);
    matrix_element(to_texture, 0, 0) = TEXTURE_SCALE;
    matrix_element(to_texture, 1, 1) = -TEXTURE_SCALE;
    matrix_element(to_texture, 2, 0) = 0.5f;
    matrix_element(to_texture, 2, 1) = 0.5f;
    matrix_element(to_texture, 2, 2) = 1.0f;
    matrix_element(to_texture, 3, 3) = 1.0f;
    return projection;
}

struct t_square_case {
    const char* name;
    t_vector3 camera;  // looking along +z
    t_3d_bounding_box receiver;
    bool found;
    bool empty;
    bool small;  // the shadow's few pixels rather than the road's half of the view
};

// A flat road piece 40 m wide and long around the shadow, and one rising through the projector.
constexpr t_3d_bounding_box ROAD{-20.0f, 20.0f, -0.5f, 0.5f, 0.0f, 40.0f};
constexpr t_3d_bounding_box TOWER{-20.0f, 20.0f, -0.5f, 2.0f * PROJECTOR_HEIGHT, 0.0f, 40.0f};

constexpr t_square_case CASES[] = {
    {"ahead of the camera", {0.0f, 2.0f, 0.0f}, ROAD, true, false, true},
    {"the camera low over the shadow", {0.0f, 0.5f, SHADOW_CENTRE_Z - 0.5f}, ROAD, true, false, false},
    {"behind the camera", {0.0f, 2.0f, SHADOW_CENTRE_Z + 5.0f}, ROAD, true, true, false},
    {"receiver through the projector", {0.0f, 2.0f, 0.0f}, TOWER, false, false, false},
};

TEST(projection_square, BoundsTheTexturesSquareOnTheReceiver)
{
    t_3d_view* view = create_3d_view();
    set_3d_view_viewport(view, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
    set_3d_view_centre(view, 0.5f * VIEW_WIDTH, 0.5f * VIEW_HEIGHT);
    set_3d_view_projection(view, VIEW_WIDTH, VIEW_HEIGHT, 0.5f * std::numbers::pi_v<float>,
                           2.0f * std::atan(0.75f), APPROXIMATION_FIELD_OF_VIEW);
    const t_texture_projection projection = downward_projection();
    t_matrix world{};
    set_identity_matrix(world);
    for (const t_square_case& c : CASES) {
        SCOPED_TRACE(c.name);
        t_matrix camera{};
        set_identity_matrix(camera);
        set_matrix_row(camera, MATRIX_ROW_POSITION, c.camera);
        set_3d_view_camera(view, &camera);
        set_current_3d_view(view);
        t_3d_geometry_record geometry{};
        geometry.box = c.receiver;
        t_projection_square square{};
        ASSERT_EQ(find_projection_square(geometry, world, projection, square), c.found);
        if (!c.found) {
            continue;
        }
        EXPECT_EQ(square.x1 <= square.x0 || square.y1 <= square.y0, c.empty);
        if (c.empty) {
            continue;
        }
        // Every point of the shadow's square on the ground lies inside.
        t_viewport_extent extent{};
        ASSERT_TRUE(get_viewport_extent(extent));
        int32_t inside = 0;
        for (float x = -1.0f; x <= 1.0f; x += 0.25f) {
            for (float z = SHADOW_CENTRE_Z - 1.0f; z <= SHADOW_CENTRE_Z + 1.0f; z += 0.25f) {
                t_vector4 at{};
                transform_point_to_camera_space({x, 0.0f, z}, at);
                if (at.z < extent.near_clip) {
                    continue;
                }
                const t_screen_point p = project_camera_point(at, extent);
                if (p.x < 0.0f || p.x > VIEW_WIDTH || p.y < 0.0f || p.y > VIEW_HEIGHT) {
                    continue;
                }
                EXPECT_GE(p.x, static_cast<float>(square.x0)) << x << ", " << z;
                EXPECT_LE(p.x, static_cast<float>(square.x1)) << x << ", " << z;
                EXPECT_GE(p.y, static_cast<float>(square.y0)) << x << ", " << z;
                EXPECT_LE(p.y, static_cast<float>(square.y1)) << x << ", " << z;
                ++inside;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_GE(square.x0, 0);
        EXPECT_GE(square.y0, 0);
        EXPECT_LE(square.x1, VIEW_WIDTH);
        EXPECT_LE(square.y1, VIEW_HEIGHT);
        // Far less than the road piece covers: the lower half of the view.
        EXPECT_TRUE(!c.small ||
                    (square.x1 - square.x0) * (square.y1 - square.y0) < VIEW_WIDTH * VIEW_HEIGHT / 8);
    }
    set_current_3d_view(nullptr);
    free_memory(view);
}

}  // namespace
