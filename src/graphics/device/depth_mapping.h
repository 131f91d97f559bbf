// How camera depth maps to the depth buffer's z for screen-space vertices.
#pragma once

struct t_depth_mapping {
    double scale;  // z = rhw * scale + offset
    double offset;
    double offset_nearer;   // coplanar decals drawn in front of a surface
    double offset_farther;  // and behind it
    double offset_nearest;
};

const t_depth_mapping& get_depth_mapping();

// Camera depth near_depth maps to z = near_z and far_depth to z = far_z.
void set_depth_mapping(double near_depth, double far_depth, double far_z, double near_z);
