// Screen-space polygon nodes: a linked list describes one convex polygon, or a line by its
// first two nodes. Nodes live in the caller's storage.
#pragma once

#include <cstdint>

// Where a point lies against the 2D clip rectangle; 0 is inside.
enum t_outcode_bit : uint8_t {
    OUTCODE_LEFT = 1,
    OUTCODE_TOP = 2,
    OUTCODE_RIGHT = 4,
    OUTCODE_BOTTOM = 8,
};

struct t_polygon_node {
    float z;    // camera depth; screen-space drawers use 10 or 100
    float rhw;  // reciprocal depth
    float x;    // display pixels
    float y;    // display pixels
    float u;
    float v;
    t_polygon_node* next;  // null ends the list
    uint8_t outcode;       // t_outcode_bit flags, kept up to date by the clipping
    uint8_t fog;
    uint8_t specular_low;  // the lowest byte of the fogged drawers' specular colour
    uint32_t colour;       // ARGB; the three low bytes are also read as blue, green, red
};
