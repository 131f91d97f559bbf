#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/polygon_clip.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_database_links.h"
#include "graphics/objects/object_detail.h"
#include "platform/memory.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float RIGHT_ANGLE = 0.5f * PI;
constexpr float SEVENTY_DEGREES = 1.2217304763960306f;
constexpr int32_t VIEW_WIDTH = 640;
constexpr int32_t VIEW_HEIGHT = 480;

struct t_view_free {
    void operator()(t_3d_view* view) const
    {
        if (get_current_3d_view() == view) {
            set_current_3d_view(nullptr);
        }
        free_memory(view);
    }
};
// The game keeps its views for good; tests give theirs back.
using t_owned_view = std::unique_ptr<t_3d_view, t_view_free>;

t_owned_view new_view()
{
    return t_owned_view(create_3d_view());
}

t_matrix identity()
{
    t_matrix m{};
    set_identity_matrix(m);
    return m;
}

// A race-like view of 640 x 480 with a 90-degree horizontal field of view, looking along +z
// from `camera`.
t_owned_view make_view(const t_matrix* camera)
{
    t_owned_view owned = new_view();
    t_3d_view* view = owned.get();
    const float vertical = 2.0f * std::atan(0.75f);
    set_3d_view_viewport(view, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    set_3d_view_clip_range(view, 3000.0f, 0.25f, 1.0f, 0.0f);
    set_3d_view_centre(view, 0.5f * VIEW_WIDTH, 0.5f * VIEW_HEIGHT);
    set_3d_view_projection(view, VIEW_WIDTH, VIEW_HEIGHT, RIGHT_ANGLE, vertical, APPROXIMATION_FIELD_OF_VIEW);
    set_3d_fogmode(view, FOG_MODE_ON);
    set_3d_view_fog_range(view, 50.0f, 750.0f);
    set_3d_view_fog_colour(view, 0xFF8090A0U);
    set_3d_view_camera(view, camera);
    return owned;
}

void expect_matrix_eq(const t_matrix& actual, const t_matrix& expected)
{
    for (std::size_t i = 0; i < actual.element.size(); ++i) {
        EXPECT_FLOAT_EQ(actual.element[i], expected.element[i]) << "element " << i;
    }
}

TEST(view_3d, DetailFactorFollowsTheApproximationMethod)
{
    display_width = 640;
    display_height = 480;
    struct t_case {
        float width;
        float height;
        float fov;
        int32_t method;
        float factor;
    };
    const float tan_45_over_tan_35 = 1.0f / std::tan(0.6108652381980556f);
    const t_case cases[] = {
        {640.0f, 480.0f, RIGHT_ANGLE, APPROXIMATION_FINEST, -1.0f},
        {640.0f, 480.0f, SEVENTY_DEGREES, APPROXIMATION_FIELD_OF_VIEW, 1.0f},
        {640.0f, 480.0f, RIGHT_ANGLE, APPROXIMATION_FIELD_OF_VIEW, tan_45_over_tan_35},
        {640.0f, 480.0f, SEVENTY_DEGREES, APPROXIMATION_FIELD_AND_DISPLAY, 1.0f},
        {320.0f, 480.0f, SEVENTY_DEGREES, APPROXIMATION_FIELD_AND_DISPLAY, 1.0f},  // the smaller ratio
        {160.0f, 120.0f, SEVENTY_DEGREES, APPROXIMATION_FIELD_AND_DISPLAY, 2.0f},  // 4, clamped
        {12800.0f, 9600.0f, SEVENTY_DEGREES, APPROXIMATION_FIELD_AND_DISPLAY, 0.1f},
    };
    for (const t_case& c : cases) {
        t_owned_view view = new_view();
        set_3d_view_projection(view.get(), c.width, c.height, c.fov, c.fov, c.method);
        EXPECT_NEAR(view->detail_factor, c.factor, 1e-6f) << c.width << " method " << c.method;
        EXPECT_FLOAT_EQ(view->scale_x, c.width / (2.0f * std::tan(0.5f * c.fov)));
        EXPECT_FLOAT_EQ(view->scale_y, c.height / (2.0f * std::tan(0.5f * c.fov)));
    }
}

TEST(view_3d, ColoursScaleByIntensityAndTheLightAnglesPointTheLight)
{
    t_owned_view view = new_view();
    set_3d_view_ambient_light(view.get(), 0x80FF4000U, 0.5f);
    EXPECT_FLOAT_EQ(view->ambient.x, 0.5f);
    EXPECT_FLOAT_EQ(view->ambient.y, 0x40 * 0.5f / 255.0f);
    EXPECT_FLOAT_EQ(view->ambient.z, 0.0f);
    EXPECT_FLOAT_EQ(view->ambient.w, 0x80 * 0.5f / 255.0f);
    EXPECT_EQ(view->light_on, 0);
    set_3d_view_light_angles(view.get(), 0xFFFFFFFFU, 1.0f, 0.436f, 1.047f);
    t_matrix rotation{};
    matrix_from_angles(rotation, 0.436f, 1.047f, 0.0f);
    EXPECT_FLOAT_EQ(view->light_direction.x, matrix_element(rotation, MATRIX_ROW_FORWARD, 0));
    EXPECT_FLOAT_EQ(view->light_direction.y, matrix_element(rotation, MATRIX_ROW_FORWARD, 1));
    EXPECT_FLOAT_EQ(view->light_direction.z, matrix_element(rotation, MATRIX_ROW_FORWARD, 2));
    EXPECT_EQ(view->light_direction.w, 0.0f);
    EXPECT_FLOAT_EQ(view->light_colour.x, 1.0f);
    EXPECT_EQ(view->light_on, 1);
}

TEST(view_3d_death, UnknownModesAreFatal)
{
    t_owned_view view = new_view();
    EXPECT_DEATH(set_3d_view_projection(view.get(), 640.0f, 480.0f, 1.0f, 1.0f, 4),
                 "3DVIEW: Unknown approximation method");
    EXPECT_DEATH(set_3d_light_mode(view.get(), 3),
                 "3DVIEW: Trying to set an unknown light mode for 3d environment");
    EXPECT_DEATH(set_3d_fogmode(view.get(), 0), "3DVIEW: Unknown fogmode in set_3d_fogmode");
    // A fresh view has no fog mode yet.
    EXPECT_DEATH(set_3d_view_fog_range(view.get(), 50.0f, 750.0f), "3DVIEW: Unknown fogmode");
}

TEST(view_3d, FrustumWidensEachHalfAngleByOnePixel)
{
    const t_matrix camera = identity();
    const t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    const t_view_frustum& frustum = get_view_frustum();
    const float ax = (RIGHT_ANGLE + 2.0f * RIGHT_ANGLE / 640.0f) * 0.5f;  // 45 + 90/640 degrees
    EXPECT_FLOAT_EQ(frustum.sin_x, std::sin(ax));
    EXPECT_FLOAT_EQ(frustum.cos_x, std::cos(ax));
    const float vertical = 2.0f * std::atan(0.75f);
    EXPECT_FLOAT_EQ(frustum.sin_y, std::sin((vertical + 2.0f * vertical / 480.0f) * 0.5f));
    EXPECT_FLOAT_EQ(frustum.near_distance, 0.25f);

    // An empty viewport counts as one pixel wide instead of dividing by zero.
    set_3d_view_viewport(view.get(), 100, 0, 100, VIEW_HEIGHT);
    set_3d_view_frustum();
    EXPECT_FLOAT_EQ(frustum.sin_x, std::sin(1.5f * RIGHT_ANGLE));
}

TEST(view_3d, SpheresInsideAndOutsideEachBound)
{
    const t_matrix camera = identity();
    const t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    struct t_case {
        t_vector4 centre;
        float radius;
        int32_t visible;
    };
    // At depth 10 the side bounds are near x = +-10 (y = +-7.5); with radius 1 a centre up to
    // about 1.4 past them still touches the view.
    const t_case cases[] = {
        {{0.0f, 0.0f, 10.0f, 0.0f}, 1.0f, 1},     {{0.0f, 0.0f, -0.5f, 0.0f}, 1.0f, 1},
        {{0.0f, 0.0f, -1.5f, 0.0f}, 1.0f, 0},     {{11.0f, 0.0f, 10.0f, 0.0f}, 1.0f, 1},
        {{12.0f, 0.0f, 10.0f, 0.0f}, 1.0f, 0},    {{-12.0f, 0.0f, 10.0f, 0.0f}, 1.0f, 0},
        {{-11.0f, 0.0f, 10.0f, 0.0f}, 1.0f, 1},   {{0.0f, 8.5f, 10.0f, 0.0f}, 1.0f, 1},
        {{0.0f, 10.0f, 10.0f, 0.0f}, 1.0f, 0},    {{0.0f, -10.0f, 10.0f, 0.0f}, 1.0f, 0},
        {{0.0f, 0.0f, 100000.0f, 0.0f}, 1.0f, 1},  // no far bound
        {{40.0f, 0.0f, 10.0f, 0.0f}, 30.0f, 1},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(is_sphere_in_view(c.centre, c.radius), c.visible)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
    }
}

TEST(view_3d, PointOutcodesNameEachBound)
{
    const t_matrix camera = identity();
    const t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    struct t_case {
        t_vector3 point;
        uint8_t code;
    };
    const t_case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 0},
        {{-11.0f, 0.0f, 10.0f}, FRUSTUM_OUT_LEFT},
        {{11.0f, 0.0f, 10.0f}, FRUSTUM_OUT_RIGHT},
        {{0.0f, 8.0f, 10.0f}, FRUSTUM_OUT_TOP},
        {{0.0f, -8.0f, 10.0f}, FRUSTUM_OUT_BOTTOM},
        {{0.0f, 0.0f, 0.1f}, FRUSTUM_OUT_NEAR},
        {{11.0f, -8.0f, 10.0f}, FRUSTUM_OUT_RIGHT | FRUSTUM_OUT_BOTTOM},
    };
    for (const t_case& c : cases) {
        EXPECT_EQ(frustum_outcode(c.point), c.code) << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST(view_3d, BoxesInsideStraddlingAndOutside)
{
    const t_matrix camera = identity();
    const t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    t_3d_geometry_record geometry{};
    geometry.radius = std::sqrt(3.0f);
    geometry.box = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
    struct t_case {
        t_vector3 at;  // camera space
        uint8_t result;
        uint8_t all_codes;
    };
    const t_case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 0, 0},
        {{10.0f, 0.0f, 10.0f}, 0, FRUSTUM_OUT_RIGHT},
        {{30.0f, 0.0f, 10.0f}, FRUSTUM_OUT_RIGHT, FRUSTUM_OUT_RIGHT},
        {{0.0f, -30.0f, 10.0f}, FRUSTUM_OUT_BOTTOM, FRUSTUM_OUT_BOTTOM},
        {{0.0f, 0.0f, 0.5f},
         0,
         FRUSTUM_OUT_LEFT | FRUSTUM_OUT_RIGHT | FRUSTUM_OUT_TOP | FRUSTUM_OUT_BOTTOM | FRUSTUM_OUT_NEAR},
    };
    for (const t_case& c : cases) {
        t_matrix transform = identity();
        set_matrix_row(transform, MATRIX_ROW_POSITION, c.at);
        uint8_t all_codes = 0xff;
        const uint8_t result =
            classify_3d_box_in_view(geometry, all_codes, transform, {c.at.x, c.at.y, c.at.z, 0.0f});
        EXPECT_EQ(result, c.result) << c.at.x << ", " << c.at.y << ", " << c.at.z;
        EXPECT_EQ(all_codes, c.all_codes) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    }
    // Behind the eye every corner is outside the near bound.
    uint8_t all_codes = 0;
    t_matrix behind = identity();
    set_matrix_row(behind, MATRIX_ROW_POSITION, {0.0f, 0.0f, -10.0f});
    EXPECT_NE(classify_3d_box_in_view(geometry, all_codes, behind, {0.0f, 0.0f, -10.0f, 0.0f}) &
                  FRUSTUM_OUT_NEAR,
              0);
}

TEST(view_3d, CameraSpaceUsesTheCurrentCamerasAxes)
{
    // Looking along world +x from (5, 0, 0): side is world -z.
    t_matrix camera = identity();
    set_matrix_row(camera, MATRIX_ROW_SIDE, {0.0f, 0.0f, -1.0f});
    set_matrix_row(camera, MATRIX_ROW_UP, {0.0f, 1.0f, 0.0f});
    set_matrix_row(camera, MATRIX_ROW_FORWARD, {1.0f, 0.0f, 0.0f});
    set_matrix_row(camera, MATRIX_ROW_POSITION, {5.0f, 0.0f, 0.0f});
    const t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    t_vector4 out{};
    transform_point_to_camera_space({15.0f, 2.0f, 3.0f}, out);
    EXPECT_FLOAT_EQ(out.x, -3.0f);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 10.0f);
    EXPECT_EQ(out.w, 0.0f);
}

TEST(view_3d, MakingAViewCurrentSetsTheDeviceTransformsFogAndClip)
{
    t_matrix camera = identity();
    matrix_from_angles(camera, 0.7f, 0.2f, 0.0f);
    set_matrix_row(camera, MATRIX_ROW_POSITION, {1.0f, 2.0f, 3.0f});
    t_owned_view view = make_view(&camera);
    set_3d_view_ambient_light(view.get(), 0xFF336699U, 1.0f);
    set_current_3d_view(view.get());
    EXPECT_EQ(get_current_3d_view(), view.get());
    EXPECT_EQ(get_current_camera(), &camera);

    t_matrix projection{};
    get_projection_matrix(projection);
    t_matrix expected_projection{};
    make_projection_matrix(expected_projection, 0.25f, 3000.0f, view->horizontal_fov, view->vertical_fov);
    expect_matrix_eq(projection, expected_projection);

    // The world matrix moves the camera to the origin, so the view matrix only turns the axes.
    t_matrix view_matrix{};
    get_view_matrix(view_matrix);
    t_matrix expected_view = identity();
    transpose_matrix(expected_view, camera);
    for (int32_t i = 0; i < 3; ++i) {
        matrix_element(expected_view, MATRIX_ROW_POSITION, i) = 0.0f;
        matrix_element(expected_view, i, 3) = 0.0f;
    }
    matrix_element(expected_view, MATRIX_ROW_POSITION, 3) = 1.0f;
    expect_matrix_eq(view_matrix, expected_view);

    EXPECT_FLOAT_EQ(get_view_clip_distances().far_distance, 3000.0f);
    EXPECT_FLOAT_EQ(get_view_clip_distances().near_distance, 0.25f);
    EXPECT_EQ(fog_settings.enabled, 1);
    EXPECT_EQ(fog_settings.colour, 0xFF8090A0U);
    EXPECT_FLOAT_EQ(fog_settings.start, 50.0f);
    EXPECT_FLOAT_EQ(fog_settings.end, 750.0f);
    EXPECT_FLOAT_EQ(vertex_shader_constants[SHADER_REGISTER_AMBIENT][0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(vertex_shader_constants[SHADER_REGISTER_AMBIENT][2], 0x99 / 255.0f);
    EXPECT_EQ(vertex_shader_constants[SHADER_REGISTER_AMBIENT][3], 1.0f);
}

TEST(view_3d, NullClearsOnlyTheViewAndANewCameraSkipsTheFrustum)
{
    const t_matrix camera = identity();
    t_owned_view view = make_view(&camera);
    set_current_3d_view(view.get());
    t_matrix turned{};
    matrix_from_angles(turned, 1.0f, 0.0f, 0.0f);
    set_3d_view_camera(view.get(), &turned);
    EXPECT_EQ(get_current_camera(), &turned);
    EXPECT_FLOAT_EQ(get_view_frustum().axes[0].x, 1.0f);  // still the old camera's side axis
    set_3d_view_frustum();
    EXPECT_FLOAT_EQ(get_view_frustum().axes[0].x, matrix_element(turned, MATRIX_ROW_SIDE, 0));

    set_current_3d_view(nullptr);
    EXPECT_EQ(get_current_3d_view(), nullptr);
    EXPECT_EQ(get_current_camera(), &turned);
}

TEST(view_3d, DetailLevelsScaleDistancesByTheCurrentView)
{
    float distances[] = {0.0f, 10.0f, 20.0f, 30.0f, 40.0f};
    t_3d_object_record object{};
    object.detail_distance_count = 5;
    object.detail_level_count = 5;
    object.detail_distances = distances;
    float factor = 0.0f;

    set_current_3d_view(nullptr);
    EXPECT_FALSE(get_current_view_detail_factor(factor));
    EXPECT_EQ(choose_3d_object_lod(object, 15.0f), 1);

    const t_matrix camera = identity();
    t_owned_view view = make_view(&camera);  // 90 degrees: distances count about 1.43 times
    set_current_3d_view(view.get());
    EXPECT_TRUE(get_current_view_detail_factor(factor));
    EXPECT_FLOAT_EQ(factor, view->detail_factor);
    EXPECT_EQ(choose_3d_object_lod(object, 15.0f), 2);

    set_3d_view_projection(view.get(), VIEW_WIDTH, VIEW_HEIGHT, RIGHT_ANGLE, RIGHT_ANGLE,
                           APPROXIMATION_FINEST);
    EXPECT_EQ(choose_3d_object_lod(object, 35.0f), 0);
    set_current_3d_view(nullptr);
}

struct t_coloured_vertex {
    float x, y, z;
    uint32_t diffuse;
};

TEST_F(t_device_test, AViewDrawsWorldGeometryWhereItsCameraSeesIt)
{
    constexpr int32_t WIDTH = 160;
    constexpr int32_t HEIGHT = 120;
    if (!open_device(WIDTH, HEIGHT)) {
        GTEST_SKIP() << "no display with OpenGL 3.3";
    }
    // A square 1..3 across and up in front of each camera, 10 units away: at 160 x 120 and
    // 90 degrees it covers x 88..104 and y 36..52, up and to the right of the centre.
    struct t_case {
        const char* picture;
        t_vector3 side;
        t_vector3 forward;
        t_vector3 position;
    };
    const t_case cases[] = {
        {"view_3d_square", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -10.0f}},
        {"view_3d_square_turned", {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f}},
    };
    constexpr float CORNERS[6][2] = {{1.0f, 1.0f}, {3.0f, 1.0f}, {1.0f, 3.0f},
                                     {3.0f, 1.0f}, {3.0f, 3.0f}, {1.0f, 3.0f}};
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.picture);
        t_matrix camera = identity();
        set_matrix_row(camera, MATRIX_ROW_SIDE, c.side);
        set_matrix_row(camera, MATRIX_ROW_FORWARD, c.forward);
        set_matrix_row(camera, MATRIX_ROW_POSITION, c.position);
        t_coloured_vertex square[6] = {};
        for (int32_t i = 0; i < 6; ++i) {
            // position + 10 forward + across side + up
            const float across = CORNERS[i][0];
            const float up = CORNERS[i][1];
            square[i] = {c.position.x + 10.0f * c.forward.x + across * c.side.x,
                         c.position.y + 10.0f * c.forward.y + up,
                         c.position.z + 10.0f * c.forward.z + across * c.side.z, 0xFFFF0000U};
        }
        const int32_t bytes = static_cast<int32_t>(sizeof square);
        t_host_buffer* buffer = create_vertex_buffer(bytes, BUFFER_USAGE_STATIC);
        std::memcpy(lock_vertex_buffer(buffer, 0, bytes, 0), square, sizeof square);
        unlock_vertex_buffer(buffer);

        t_owned_view view = new_view();
        set_3d_view_viewport(view.get(), 0, 0, WIDTH, HEIGHT);
        set_3d_view_clip_range(view.get(), 3000.0f, 0.25f, 1.0f, 0.0f);
        set_3d_view_projection(view.get(), WIDTH, HEIGHT, RIGHT_ANGLE, 2.0f * std::atan(0.75f),
                               APPROXIMATION_FIELD_OF_VIEW);
        set_3d_fogmode(view.get(), FOG_MODE_OFF);
        set_3d_view_camera(view.get(), &camera);

        host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, 0xFF000000U, 1.0f);
        ASSERT_EQ(begin_device_scene(), 1);
        set_plain_state();
        set_current_3d_view(view.get());
        set_world_matrix(identity());
        set_world_to_camera_origin();
        set_vertex_shader({nullptr, {HOST_VERTEX_POSITION | HOST_VERTEX_DIFFUSE, 0}});
        set_stream_source(0, buffer, sizeof(t_coloured_vertex));
        draw_primitive(HOST_PRIMITIVE_TRIANGLES, 0, 2);
        end_device_scene();
        read_frame(c.picture);
        set_current_3d_view(nullptr);
        release_vertex_buffer(buffer);

        EXPECT_TRUE(pixel_near(pixel(96, 44), 255, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(90, 38), 255, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(102, 50), 255, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(86, 44), 0, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(106, 44), 0, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(96, 34), 0, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(96, 54), 0, 0, 0));
        EXPECT_TRUE(pixel_near(pixel(64, 76), 0, 0, 0));  // the mirror image
    }
}

}  // namespace
