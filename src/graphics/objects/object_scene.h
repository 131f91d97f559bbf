// The lights, cameras and coverage regions of the scene objects of a database.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "graphics/objects/object_records.h"
#include "platform/maths/maths_vector.h"

// The n-th (from 0) light of the scene object whose light name is light_id; null when fewer.
const t_3d_scene_light* get_3d_scene_light(t_3d_object_id scene_id, t_3d_object_id light_id, int32_t n);
// The camera of the n-th reference of the scene object to camera_id; null when fewer.
const t_3d_scene_camera* get_3d_scene_camera(t_3d_object_id scene_id, t_3d_object_id camera_id, int32_t n);
// The camera name of the scene's reference to this camera; null when none refers to it.
const char* get_3d_scene_camera_name(const t_3d_scene_camera* camera, t_3d_object_id scene_id);

// Any camera filter but NO_3D_OBJECT keeps only the references to that camera name id.
inline constexpr t_3d_object_id ALL_3D_SCENE_CAMERAS = NO_3D_OBJECT;
// Writes at most capacity - 1 cameras whose region holds the point; returns how many.
int32_t get_3d_scene_cameras_covering_point(t_3d_object_id scene_id, t_3d_object_id camera_filter,
                                            const t_vector3& point, const t_3d_scene_camera** out,
                                            int32_t capacity);
// The first light whose coverage sphere and region hold the point, or null.
const t_3d_scene_light* find_3d_scene_light_covering_point(t_3d_object_id scene_id, const t_vector3& point);
// 1 when a triangle of the region holds the point's x and z (edges included), else 0.
int32_t point_in_3d_coverage_region(const t_vector3& point, const t_3d_coverage_region& region);
