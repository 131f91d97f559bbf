#include "graphics/engine3d/screen_projection.h"

#include <cmath>

#include "graphics/device/device_wrappers.h"
#include "graphics/engine3d/view_3d.h"
#include "platform/maths/maths_matrix.h"

namespace {

constexpr float HALF = 0.5f;

struct t_corner {
    float dx;
    float dy;
    float u;
    float v;
};
constexpr t_corner QUAD_CORNERS[SPRITE_VERTICES] = {
    {-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {-1.0f, 1.0f, 0.0f, 1.0f}, {-1.0f, -1.0f, 0.0f, 0.0f},
};

}  // namespace

bool get_viewport_extent(t_viewport_extent& extent)
{
    const t_3d_view* view = get_current_3d_view();
    if (view == nullptr) {
        return false;
    }
    extent.left = static_cast<float>(view->viewport_x0);
    extent.top = static_cast<float>(view->viewport_y0);
    extent.half_width = static_cast<float>(view->viewport_x1 - view->viewport_x0) * HALF;
    extent.half_height = static_cast<float>(view->viewport_y1 - view->viewport_y0) * HALF;
    extent.scale_y = view->scale_y;
    extent.near_clip = view->near_clip;
    return true;
}

t_screen_point project_camera_point(const t_vector4& camera_point, const t_viewport_extent& extent)
{
    t_matrix projection{};
    get_projection_matrix(projection);
    t_vector4 clip{};
    transform_vector4(clip, projection, {camera_point.x, camera_point.y, camera_point.z, 1.0f});
    const float rhw = 1.0f / clip.w;
    return {extent.left + extent.half_width + extent.half_width * clip.x * rhw,
            extent.top + extent.half_height - extent.half_height * clip.y * rhw, clip.z * rhw, rhw};
}

void write_sprite_quad(t_screen_sprite_vertex* out, const t_screen_point& centre, float half_size,
                       float angle, uint32_t colour)
{
    const float s = std::sin(angle) * half_size;
    const float c = std::cos(angle) * half_size;
    for (int32_t i = 0; i < SPRITE_VERTICES; ++i) {
        const t_corner& corner = QUAD_CORNERS[i];
        out[i] = {centre.x + c * corner.dx - s * corner.dy,
                  centre.y + s * corner.dx + c * corner.dy,
                  centre.depth,
                  centre.rhw,
                  colour,
                  corner.u,
                  corner.v};
    }
}
