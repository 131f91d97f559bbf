#include "graphics/engine3d/view_3d.h"

#include <cmath>
#include <cstring>

#include "graphics/device/device.h"
#include "graphics/device/device_wrappers.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/polygon_clip.h"
#include "graphics/engine3d/lighting_state.h"
#include "graphics/engine3d/scene_light.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_records.h"
#include "host/host_gpu.h"
#include "platform/log.h"
#include "platform/maths/maths_angle.h"
#include "platform/memory.h"

namespace {

// tan of half a 70-degree field of view: the view whose detail factor is 1.0.
constexpr float REFERENCE_HALF_FOV = 0.6108652381980556f;
constexpr float DISPLAY_RATIO_MINIMUM = 0.1f;
constexpr float DISPLAY_RATIO_MAXIMUM = 2.0f;
constexpr float FINEST_DETAIL_FACTOR = -1.0f;
constexpr float COLOUR_BYTE_SCALE = 0.003921568859368563f;  // 1 / 255
constexpr float FOG_DENSITY_UNUSED = 0.0f;
constexpr int32_t BOX_CORNER_COUNT = 8;

struct t_view_state {
    t_3d_view* current_view;
    const t_matrix* current_camera;
    t_view_frustum frustum;
};

t_view_state view_state;

t_vector4 unpack_colour(uint32_t colour, float intensity)
{
    const float k = intensity * COLOUR_BYTE_SCALE;
    return {static_cast<float>((colour >> 16) & 0xffu) * k, static_cast<float>((colour >> 8) & 0xffu) * k,
            static_cast<float>(colour & 0xffu) * k, static_cast<float>(colour >> 24) * k};
}

t_vector3 current_camera_position()
{
    if (view_state.current_camera == nullptr) {
        return {};
    }
    return get_matrix_row(*view_state.current_camera, MATRIX_ROW_POSITION);
}

// The device draws with the world matrix at the camera's origin, so the view matrix only turns
// world axes into the camera's.
void apply_camera_to_device(const t_matrix& camera)
{
    t_matrix view{};
    set_identity_matrix(view);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            matrix_element(view, column, row) = matrix_element(camera, row, column);
        }
    }
    set_view_matrix(view);
}

void apply_projection_to_device(const t_3d_view& view)
{
    t_matrix projection{};
    make_projection_matrix(projection, view.near_clip, view.far_clip, view.horizontal_fov, view.vertical_fov);
    set_projection_matrix(projection);
    const float min_depth = std::fmin(view.depth_a, view.depth_b);
    const float max_depth = std::fmax(view.depth_a, view.depth_b);
    // The device keeps at least one pixel of a degenerate rectangle.
    host_gpu_set_viewport(view.viewport_x0, view.viewport_y0, view.viewport_x1 - view.viewport_x0,
                          view.viewport_y1 - view.viewport_y0, min_depth, max_depth);
}

float half_angle_widened_by_a_pixel(float fov, int32_t low, int32_t high)
{
    // A degenerate viewport counts as one pixel wide rather than dividing by zero.
    const int32_t pixels = high - low > 1 ? high - low : 1;
    return (fov + 2.0f * fov / static_cast<float>(pixels)) * 0.5f;
}

}  // namespace

t_3d_view* create_3d_view()
{
    void* memory = allocate_memory(sizeof(t_3d_view));
    std::memset(memory, 0, sizeof(t_3d_view));
    return static_cast<t_3d_view*>(memory);
}

void set_3d_view_camera(t_3d_view* view, const t_matrix* camera)
{
    view->camera = camera;
    if (view == view_state.current_view) {
        view_state.current_camera = camera;
    }
}

void set_3d_view_viewport(t_3d_view* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    view->viewport_x0 = x0;
    view->viewport_y0 = y0;
    view->viewport_x1 = x1;
    view->viewport_y1 = y1;
}

void set_3d_view_clip_range(t_3d_view* view, float far_clip, float near_clip, float depth_a, float depth_b)
{
    view->far_clip = far_clip;
    view->near_clip = near_clip;
    view->depth_a = depth_a;
    view->depth_b = depth_b;
}

void set_3d_view_centre(t_3d_view* view, float x, float y)
{
    view->centre_x = x;
    view->centre_y = y;
}

void set_3d_view_projection(t_3d_view* view, float width, float height, float horizontal_fov,
                            float vertical_fov, int32_t method)
{
    const float tan_x = std::tan(0.5f * horizontal_fov);
    view->scale_x = width / (2.0f * tan_x);
    view->scale_y = height / (2.0f * std::tan(0.5f * vertical_fov));
    view->horizontal_fov = horizontal_fov;
    view->vertical_fov = vertical_fov;
    switch (method) {
    case APPROXIMATION_FINEST:
        view->detail_factor = FINEST_DETAIL_FACTOR;
        break;
    case APPROXIMATION_FIELD_OF_VIEW:
        view->detail_factor = tan_x / std::tan(REFERENCE_HALF_FOV);
        break;
    case APPROXIMATION_FIELD_AND_DISPLAY: {
        float t =
            std::fmin(static_cast<float>(display_width) / width, static_cast<float>(display_height) / height);
        if (t < DISPLAY_RATIO_MINIMUM) {
            t = DISPLAY_RATIO_MINIMUM;
        }
        if (t > DISPLAY_RATIO_MAXIMUM) {
            t = DISPLAY_RATIO_MAXIMUM;
        }
        view->detail_factor = tan_x / std::tan(REFERENCE_HALF_FOV) * t;
        break;
    }
    default:
        fatal_error("3DVIEW: Unknown approximation method");
    }
}

void set_3d_light_mode(t_3d_view* view, int32_t mode)
{
    if (mode != LIGHT_MODE_1 && mode != LIGHT_MODE_2) {
        fatal_error("3DVIEW: Trying to set an unknown light mode for 3d environment");
    }
    view->light_mode = mode;
}

void set_3d_fogmode(t_3d_view* view, int32_t mode)
{
    if (mode != FOG_MODE_ON && mode != FOG_MODE_OFF) {
        fatal_error("3DVIEW: Unknown fogmode in set_3d_fogmode");
    }
    view->fog_mode = mode;
}

void set_3d_view_fog_range(t_3d_view* view, float start, float end)
{
    view->fog_start = start;
    view->fog_end = end;
    if (view->fog_mode != FOG_MODE_ON && view->fog_mode != FOG_MODE_OFF) {
        fatal_error("3DVIEW: Unknown fogmode");
    }
}

void set_3d_view_fog_colour(t_3d_view* view, uint32_t colour)
{
    view->fog_colour = colour;
}

void set_3d_view_ambient_light(t_3d_view* view, uint32_t colour, float intensity)
{
    view->ambient = unpack_colour(colour, intensity);
}

void set_3d_view_light_vector(t_3d_view* view, uint32_t colour, float intensity, const t_vector3& direction)
{
    view->light_colour = unpack_colour(colour, intensity);
    view->light_direction = {direction.x, direction.y, direction.z, 0.0f};
}

void set_3d_view_light_angles(t_3d_view* view, uint32_t colour, float intensity, float angle_a, float angle_b)
{
    t_matrix rotation{};
    matrix_from_angles(rotation, angle_a, angle_b, 0.0f);
    set_3d_view_light_vector(view, colour, intensity, get_matrix_row(rotation, MATRIX_ROW_FORWARD));
    view->light_on = 1;
}

void set_current_3d_view(t_3d_view* view)
{
    view_state.current_view = view;
    if (view == nullptr) {
        return;
    }
    set_fog(view->fog_mode == FOG_MODE_ON ? 1 : 0, view->fog_colour, view->fog_start, view->fog_end);
    fog_settings.density = FOG_DENSITY_UNUSED;

    apply_view_clip(view->far_clip, view->near_clip, static_cast<float>(view->viewport_x0),
                    static_cast<float>(view->viewport_y0), static_cast<float>(view->viewport_x1),
                    static_cast<float>(view->viewport_y1), view->depth_a, view->depth_b);
    apply_projection_to_device(*view);

    clear_current_3d_light();
    set_3d_ambient_lighting(view->ambient.x, view->ambient.y, view->ambient.z);
    float* ambient = vertex_shader_constants[SHADER_REGISTER_AMBIENT];
    ambient[0] = view->ambient.x;
    ambient[1] = view->ambient.y;
    ambient[2] = view->ambient.z;
    ambient[3] = 1.0f;

    set_camera_position_function(current_camera_position);
    view_state.current_camera = view->camera;
    if (view->camera != nullptr) {
        set_3d_view_frustum();
    }
}

t_3d_view* get_current_3d_view()
{
    return view_state.current_view;
}

const t_matrix* get_current_camera()
{
    return view_state.current_camera;
}

void set_3d_view_frustum()
{
    const t_3d_view* view = view_state.current_view;
    if (view == nullptr || view_state.current_camera == nullptr) {
        return;
    }
    t_view_frustum& frustum = view_state.frustum;
    const float ax =
        half_angle_widened_by_a_pixel(view->horizontal_fov, view->viewport_x0, view->viewport_x1);
    const float ay = half_angle_widened_by_a_pixel(view->vertical_fov, view->viewport_y0, view->viewport_y1);
    frustum.sin_x = std::sin(ax);
    frustum.cos_x = std::cos(ax);
    frustum.sin_y = std::sin(ay);
    frustum.cos_y = std::cos(ay);
    frustum.near_distance = get_view_clip_distances().near_distance;
    for (int32_t row = 0; row < 3; ++row) {
        frustum.axes[row] = get_matrix_row(*view_state.current_camera, row);
    }
    apply_camera_to_device(*view_state.current_camera);
}

const t_view_frustum& get_view_frustum()
{
    return view_state.frustum;
}

void transform_point_to_camera_space(const t_vector3& point, t_vector4& out)
{
    const t_matrix& camera = *view_state.current_camera;
    const t_vector3 position = get_matrix_row(camera, MATRIX_ROW_POSITION);
    const t_vector3 d{point.x - position.x, point.y - position.y, point.z - position.z};
    out = {dot_product(d, get_matrix_row(camera, MATRIX_ROW_SIDE)),
           dot_product(d, get_matrix_row(camera, MATRIX_ROW_UP)),
           dot_product(d, get_matrix_row(camera, MATRIX_ROW_FORWARD)), 0.0f};
}

void transform_3d_object_to_camera_space(t_3d_object& instance)
{
    transform_point_to_camera_space(get_matrix_row(instance.matrix, MATRIX_ROW_POSITION),
                                    instance.camera_space_position);
}

int32_t is_sphere_in_view(const t_vector4& centre, float radius)
{
    const t_view_frustum& f = view_state.frustum;
    if (centre.z < -radius) {
        return 0;
    }
    if (std::fabs(centre.x) * f.cos_x - centre.z * f.sin_x > radius) {
        return 0;
    }
    if (std::fabs(centre.y) * f.cos_y - centre.z * f.sin_y > radius) {
        return 0;
    }
    return 1;
}

t_visibility classify_3d_object_visibility(const t_3d_object& instance)
{
    const t_3d_object_record* object = get_3d_object_record(instance.object_id);
    const float radius = object != nullptr ? object->size : 0.0f;
    return is_sphere_in_view(instance.camera_space_position, radius) != 0 ? VISIBILITY_IN_VIEW
                                                                          : VISIBILITY_OUT_OF_VIEW;
}

uint8_t frustum_outcode(const t_vector3& p)
{
    const t_view_frustum& f = view_state.frustum;
    uint8_t code = 0;
    if (p.x * f.cos_x + p.z * f.sin_x < 0.0f) {
        code |= FRUSTUM_OUT_LEFT;
    }
    if (-p.x * f.cos_x + p.z * f.sin_x < 0.0f) {
        code |= FRUSTUM_OUT_RIGHT;
    }
    if (-p.y * f.cos_y + p.z * f.sin_y < 0.0f) {
        code |= FRUSTUM_OUT_TOP;
    }
    if (p.y * f.cos_y + p.z * f.sin_y < 0.0f) {
        code |= FRUSTUM_OUT_BOTTOM;
    }
    if (p.z < f.near_distance) {
        code |= FRUSTUM_OUT_NEAR;
    }
    return code;
}

uint8_t classify_3d_box_in_view(const t_3d_geometry_record& geometry, uint8_t& all_codes,
                                const t_matrix& transform, const t_vector4& c)
{
    const t_view_frustum& f = view_state.frustum;
    const float r = geometry.radius;
    if (std::fabs(c.x) * f.cos_x - c.z * f.sin_x <= -r && std::fabs(c.y) * f.cos_y - c.z * f.sin_y <= -r &&
        c.z >= f.near_distance + r) {
        all_codes = 0;
        return 0;
    }
    const t_3d_bounding_box& box = geometry.box;
    uint8_t any = 0;
    uint8_t every = 0xff;
    for (int32_t corner = 0; corner < BOX_CORNER_COUNT; ++corner) {
        const t_vector4 local{(corner & 1) != 0 ? box.max_x : box.min_x,
                              (corner & 2) != 0 ? box.max_y : box.min_y,
                              (corner & 4) != 0 ? box.max_z : box.min_z, 1.0f};
        t_vector4 camera{};
        transform_vector4(camera, transform, local);
        const uint8_t code = frustum_outcode({camera.x, camera.y, camera.z});
        any = static_cast<uint8_t>(any | code);
        every = static_cast<uint8_t>(every & code);
    }
    all_codes = any;
    return every;
}
