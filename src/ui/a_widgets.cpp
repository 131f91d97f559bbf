#include "ui/a_widgets.h"

#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/pictures/texture_graphics.h"

namespace {

// Draws inside the clip rectangle (left, top, right, bottom), within the one already set.
void draw_clipped(const t_texture_graphic* picture, float clip_left, float clip_top, float clip_right,
                  float clip_bottom, float left, float top, float right, float bottom, uint32_t colour)
{
    const t_clip_rectangle saved = get_clip_rectangle();
    set_clip_rectangle(clip_left > saved.left ? clip_left : saved.left,
                       clip_top > saved.top ? clip_top : saved.top,
                       clip_right < saved.right ? clip_right : saved.right,
                       clip_bottom < saved.bottom ? clip_bottom : saved.bottom);
    draw_texture_graphic(left, top, right, bottom, picture, colour);
    set_clip_rectangle(saved.left, saved.top, saved.right, saved.bottom);
}

}  // namespace

void draw_graphic_cell(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame, int32_t frames,
                       uint32_t colour)
{
    draw_graphic_cell_ex(picture, x, y, frame, frames, colour, 0, 0);
}

void draw_graphic_cell_ex(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t frame,
                          int32_t frames, uint32_t colour, int32_t mirror_x, int32_t mirror_y)
{
    if (picture == nullptr || frames <= 0) {
        return;
    }
    float pw = 0.0f;
    float ph = 0.0f;
    get_texture_graphic_size_float(picture, pw, ph);
    // The picture's layout size on the display.
    const float fw = pw;
    const float fh = ph;
    const float cw = fw / static_cast<float>(frames);
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    float left = fx - static_cast<float>(frame) * cw;
    float right = left + fw;
    if (mirror_x != 0) {
        const auto k = static_cast<float>(frames - 1 - frame);
        right = fx - k * cw;
        left = right + fw;
    }
    float top = fy;
    float bottom = fy + fh;
    if (mirror_y != 0) {
        top = fy + fh;
        bottom = fy;
    }
    draw_clipped(picture, fx, fy, fx + cw, fy + fh, left, top, right, bottom, colour);
}

void draw_graphic_part(const t_texture_graphic* picture, int32_t x, int32_t y, int32_t source_x,
                       int32_t source_y, int32_t width, int32_t height, uint32_t colour)
{
    if (picture == nullptr) {
        return;
    }
    float pw = 0.0f;
    float ph = 0.0f;
    get_texture_graphic_size_float(picture, pw, ph);
    const auto left = static_cast<float>(x - source_x);
    const auto top = static_cast<float>(y - source_y);
    draw_clipped(picture, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                 static_cast<float>(y + height), left, top, left + pw, top + ph, colour);
}
