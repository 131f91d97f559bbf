// 3D views: the camera, projection, clip range, viewport, fog and lights a scene is seen with,
// the current view and camera, camera-space transforms and the tests against the view frustum.
#pragma once

#include <cstdint>

#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_3d_object;
struct t_3d_geometry_record;

enum t_3d_fog_mode : int32_t {
    FOG_MODE_ON = 1,
    FOG_MODE_OFF = 2,
};

enum t_3d_light_mode : int32_t {
    LIGHT_MODE_1 = 1,
    LIGHT_MODE_2 = 2,
};

// How the detail factor follows the projection.
enum t_approximation_method : int32_t {
    APPROXIMATION_FINEST = 1,             // always the finest level
    APPROXIMATION_FIELD_OF_VIEW = 2,      // by the field of view, 70 degrees giving 1.0
    APPROXIMATION_FIELD_AND_DISPLAY = 3,  // and by the view's size on the display
};

struct t_3d_view {
    float scale_x;  // half the viewport width over tan of half the field of view
    float scale_y;
    float horizontal_fov;  // radians, full angles
    float vertical_fov;
    float centre_x;  // pixels
    float centre_y;
    float far_clip;
    float near_clip;
    float detail_factor;  // multiplies distances in the detail-level choice
    float depth_a;        // depth-buffer z at the far clip
    float depth_b;        // and at the near clip
    int32_t reserved_a[2];
    int32_t viewport_x0;  // pixels
    int32_t viewport_y0;
    int32_t viewport_x1;
    int32_t viewport_y1;
    const t_matrix* camera;  // rows 0-2 the axes, row 3 the position; owned by the caller
    int32_t fog_mode;        // t_3d_fog_mode, 0 until set
    float fog_start;
    float fog_end;
    uint32_t fog_colour;        // 0xAARRGGBB
    int32_t light_mode;         // t_3d_light_mode, 0 until set
    t_vector4 ambient;          // r, g, b, a in 0..1
    t_vector4 light_direction;  // w 0
    int32_t reserved_b[4];
    t_vector4 light_colour;
    int32_t reserved_c[2];
    int32_t light_on;
};

// Views live for the whole game.
t_3d_view* create_3d_view();
void set_3d_view_camera(t_3d_view* view, const t_matrix* camera);
void set_3d_view_viewport(t_3d_view* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void set_3d_view_clip_range(t_3d_view* view, float far_clip, float near_clip, float depth_a, float depth_b);
void set_3d_view_centre(t_3d_view* view, float x, float y);
void set_3d_view_projection(t_3d_view* view, float width, float height, float horizontal_fov,
                            float vertical_fov, int32_t method);
void set_3d_light_mode(t_3d_view* view, int32_t mode);
void set_3d_fogmode(t_3d_view* view, int32_t mode);
// The fog mode must be set first.
void set_3d_view_fog_range(t_3d_view* view, float start, float end);
void set_3d_view_fog_colour(t_3d_view* view, uint32_t colour);
void set_3d_view_ambient_light(t_3d_view* view, uint32_t colour, float intensity);
void set_3d_view_light_vector(t_3d_view* view, uint32_t colour, float intensity, const t_vector3& direction);
void set_3d_view_light_angles(t_3d_view* view, uint32_t colour, float intensity, float angle_a,
                              float angle_b);

// Pushes the view's fog, clip range, projection, viewport, ambient light and camera to the device
// and sets up the frustum. Null only clears the current view; the current camera stays.
void set_current_3d_view(t_3d_view* view);
t_3d_view* get_current_3d_view();
const t_matrix* get_current_camera();
// Rebuilds the frustum from the current view and camera (also at the start of each 3D scene).
void set_3d_view_frustum();

struct t_view_frustum {
    float sin_x;  // of the horizontal half-angle, widened by one pixel
    float cos_x;
    float sin_y;
    float cos_y;
    float near_distance;
    t_vector3 axes[3];  // the camera's side, up and forward axes
};
const t_view_frustum& get_view_frustum();

// out = ((p - camera) . side, (p - camera) . up, (p - camera) . forward, 0) for the current camera.
void transform_point_to_camera_space(const t_vector3& point, t_vector4& out);
void transform_3d_object_to_camera_space(t_3d_object& instance);

// 1 when the sphere may be seen, else 0; there is no far test.
int32_t is_sphere_in_view(const t_vector4& centre, float radius);

enum t_visibility : int32_t {
    VISIBILITY_IN_VIEW = 1,
    VISIBILITY_OUT_OF_VIEW = 3,
};
t_visibility classify_3d_object_visibility(const t_3d_object& instance);

enum t_frustum_outcode : uint8_t {
    FRUSTUM_OUT_LEFT = 0x01,
    FRUSTUM_OUT_TOP = 0x02,
    FRUSTUM_OUT_RIGHT = 0x04,
    FRUSTUM_OUT_BOTTOM = 0x08,
    FRUSTUM_OUT_NEAR = 0x20,
};
// The outcode of a camera-space point against the frustum's bounds.
uint8_t frustum_outcode(const t_vector3& point);
// The AND of the outcodes of the geometry box's corners (nonzero: wholly outside one bound);
// all_codes gets their OR. 0 for both when the bounding sphere lies wholly inside.
// `transform` takes geometry space to camera space.
uint8_t classify_3d_box_in_view(const t_3d_geometry_record& geometry, uint8_t& all_codes,
                                const t_matrix& transform, const t_vector4& camera_position);
