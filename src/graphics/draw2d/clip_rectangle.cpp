#include "graphics/draw2d/clip_rectangle.h"

#include <cmath>

#include "graphics/draw2d/polygon.h"

namespace {

t_clip_rectangle clip_rectangle;

}  // namespace

const t_clip_rectangle& get_clip_rectangle()
{
    return clip_rectangle;
}

void set_clip_rectangle(float left, float top, float right, float bottom)
{
    clip_rectangle = {left,
                      top,
                      right,
                      bottom,
                      static_cast<int32_t>(left),
                      static_cast<int32_t>(top),
                      static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)};
}

uint8_t compute_outcode(float x, float y)
{
    uint8_t outcode = 0;
    if (std::signbit(x - clip_rectangle.left)) {
        outcode |= OUTCODE_LEFT;
    }
    if (std::signbit(y - clip_rectangle.top)) {
        outcode |= OUTCODE_TOP;
    }
    if (std::signbit(clip_rectangle.right - x)) {
        outcode |= OUTCODE_RIGHT;
    }
    if (std::signbit(clip_rectangle.bottom - y)) {
        outcode |= OUTCODE_BOTTOM;
    }
    return outcode;
}
