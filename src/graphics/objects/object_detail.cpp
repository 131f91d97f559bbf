#include "graphics/objects/object_detail.h"

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_database_links.h"

namespace {

struct t_detail_settings {
    int32_t minimum_level;
    int32_t bias;  // levels added to the chosen one
};

t_detail_settings detail_settings;

// The level before the last one when there are more than two, so that the last level is reached
// only past the last distance.
int32_t get_coarse_level(int32_t level_count)
{
    return level_count > 2 ? level_count - 2 : level_count - 1;
}

}  // namespace

int32_t choose_3d_object_lod(const t_3d_object_record& object, float distance)
{
    float factor = 1.0f;
    if (get_current_view_detail_factor(factor)) {
        distance *= factor;
    }
    const int32_t distance_count = object.detail_distance_count;
    const int32_t level_count = object.detail_level_count;
    int32_t i = 1;
    while (i < distance_count && distance > object.detail_distances[i]) {
        ++i;
    }
    if (i >= distance_count) {
        return level_count - 1;
    }
    const int32_t level = i - 1 + detail_settings.bias;
    if (level >= level_count - 1) {
        return get_coarse_level(level_count);
    }
    if (level >= detail_settings.minimum_level) {
        return level;
    }
    if (level_count - 1 > detail_settings.minimum_level) {
        return detail_settings.minimum_level;
    }
    return get_coarse_level(level_count);
}

void set_3d_object_lod_minimum(int32_t level)
{
    detail_settings.minimum_level = level;
}

void set_3d_object_lod_bias(int32_t levels)
{
    detail_settings.bias = levels;
}

float get_3d_object_draw_distance(t_3d_object_id id)
{
    const t_3d_object_record& object = *get_3d_object_record(id);
    return object.detail_distance_count > 0 ? object.detail_distances[object.detail_distance_count - 1]
                                            : 0.0f;
}
