// The 2D clip rectangle that every screen-space drawer tests against.
#pragma once

#include <cstdint>

struct t_clip_rectangle {
    float left;  // display pixels, edges inside
    float top;
    float right;
    float bottom;
    int32_t left_pixel;  // the same, truncated, for the per-pixel clip and the clip fill
    int32_t top_pixel;
    int32_t right_pixel;
    int32_t bottom_pixel;
};

const t_clip_rectangle& get_clip_rectangle();
void set_clip_rectangle(float left, float top, float right, float bottom);

// t_outcode_bit flags of a point. Each bit comes from the sign of the difference to its edge,
// so a difference of -0.0 counts as outside.
uint8_t compute_outcode(float x, float y);
