#include "databases/track/track_lines.h"

// The track data loader is still to come: no file is ever loaded.
bool is_track_data_loaded()
{
    return false;
}

bool get_track_centre_point_at_distance(float, int32_t, t_vector3&)
{
    return false;
}

float get_track_width_at_vertex(int32_t)
{
    return 0.0f;
}
