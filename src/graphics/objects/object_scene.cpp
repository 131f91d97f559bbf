#include "graphics/objects/object_scene.h"

#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "platform/log.h"

namespace {

int32_t get_light_count(const t_3d_object_record& object)
{
    return object.flags & OBJECT_LIGHT_COUNT_MASK;
}

bool triangle_holds(const t_3d_coverage_triangle& t, float px, float pz)
{
    const float edge_0 = (t.x1 - px) * (t.z0 - t.z1) - (t.x0 - t.x1) * (t.z1 - pz);
    const float edge_1 = (t.z2 - t.z0) * (t.x0 - px) - (t.x2 - t.x0) * (t.z0 - pz);
    const float edge_2 = (t.z1 - t.z2) * (t.x2 - px) - (t.x1 - t.x2) * (t.z2 - pz);
    return edge_0 >= 0.0f && edge_1 >= 0.0f && edge_2 >= 0.0f;
}

bool region_holds(const t_3d_object_database& database, int32_t region_index, const t_vector3& point)
{
    return region_index != NO_COVERAGE_REGION &&
           point_in_3d_coverage_region(point, database.regions[region_index]) != 0;
}

}  // namespace

const t_3d_scene_light* get_3d_scene_light(t_3d_object_id scene_id, t_3d_object_id light_id, int32_t n)
{
    if (light_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid light id passed to get_3d_scene_light");
    }
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid scene id passed to get_3d_scene_light");
    }
    const t_3d_object_record& object = *get_3d_object_record(scene_id);
    const int32_t name_index = get_3d_id_index(light_id);
    for (int32_t i = 0; i < get_light_count(object); ++i) {
        if (object.lights[i].name_index == name_index && n-- == 0) {
            return &object.lights[i];
        }
    }
    return nullptr;
}

const t_3d_scene_camera* get_3d_scene_camera(t_3d_object_id scene_id, t_3d_object_id camera_id, int32_t n)
{
    if (camera_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid camera id passed to get_number_of_3d_scene_cameras");
    }
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid scene id passed to get_number_of_3d_scene_cameras");
    }
    const t_3d_object_database& database = *get_3d_object_database(scene_id);
    const t_3d_object_record& object = *get_3d_object_record(scene_id);
    const int32_t name_index = get_3d_id_index(camera_id);
    for (int32_t i = 0; i < object.camera_reference_count; ++i) {
        const t_3d_camera_reference& reference = object.camera_references[i];
        if (get_3d_id_index(reference.camera_id) == name_index && n-- == 0) {
            return &database.cameras[reference.camera_index];
        }
    }
    return nullptr;
}

const char* get_3d_scene_camera_name(const t_3d_scene_camera* camera, t_3d_object_id scene_id)
{
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid scene id passed to get_number_of_3d_scene_cameras");
    }
    const t_3d_object_database& database = *get_3d_object_database(scene_id);
    const t_3d_object_record& object = *get_3d_object_record(scene_id);
    for (int32_t i = 0; i < object.camera_reference_count; ++i) {
        const t_3d_camera_reference& reference = object.camera_references[i];
        if (&database.cameras[reference.camera_index] == camera) {
            return get_3d_name(reference.camera_id, NAME_LIST_CAMERAS);
        }
    }
    return nullptr;
}

int32_t get_3d_scene_cameras_covering_point(t_3d_object_id scene_id, t_3d_object_id camera_filter,
                                            const t_vector3& point, const t_3d_scene_camera** out,
                                            int32_t capacity)
{
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid scene id passed to get_3d_scene_cameras_covering_point");
    }
    const t_3d_object_database& database = *get_3d_object_database(scene_id);
    const t_3d_object_record& object = *get_3d_object_record(scene_id);
    int32_t written = 0;
    for (int32_t i = 0; i < object.camera_reference_count; ++i) {
        const t_3d_camera_reference& reference = object.camera_references[i];
        if (camera_filter != ALL_3D_SCENE_CAMERAS && camera_filter != reference.camera_id) {
            continue;
        }
        const t_3d_scene_camera& camera = database.cameras[reference.camera_index];
        if (region_holds(database, camera.region_index, point) && written < capacity - 1) {
            out[written++] = &camera;
        }
    }
    return written;
}

const t_3d_scene_light* find_3d_scene_light_covering_point(t_3d_object_id scene_id, const t_vector3& point)
{
    if (scene_id == NO_3D_OBJECT) {
        fatal_error("3DOBJDB: Invalid scene id passed to get_3d_scene_cameras_covering_point");
    }
    const t_3d_object_database& database = *get_3d_object_database(scene_id);
    const t_3d_object_record& object = *get_3d_object_record(scene_id);
    for (int32_t i = 0; i < get_light_count(object); ++i) {
        const t_3d_scene_light& light = object.lights[i];
        if (vector_distance_squared(point, light.coverage_centre) < light.coverage_radius_squared &&
            region_holds(database, light.region_index, point)) {
            return &light;
        }
    }
    return nullptr;
}

int32_t point_in_3d_coverage_region(const t_vector3& point, const t_3d_coverage_region& region)
{
    for (int32_t i = 0; i < region.triangle_count; ++i) {
        if (triangle_holds(region.triangles[i], point.x, point.z)) {
            return 1;
        }
    }
    return 0;
}
