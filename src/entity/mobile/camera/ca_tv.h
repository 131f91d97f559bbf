// The TV cameras: fixed trackside cameras of the track scene, each covering a stretch of the
// lap, with a cut to the next as the car moves on; and the director, who chooses which car to
// show from how freshly each car entered a camera's stretch and how it is driving.
#pragma once

#include <cstdint>
#include <span>

#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"

struct t_3d_scene_camera;

inline constexpr float TV_COVERAGE_STEP = 0.0025f;  // lap fraction between coverage tests

struct t_tv_camera_entry {
    const t_3d_scene_camera* camera;
    float start;  // lap fraction; a start above the end wraps past 1.0
    float end;
};

struct t_tv_behaviour_row {
    int32_t behaviour_type;
    int32_t framing_kind;  // 1 with the next car, 2 with the previous, 3 alone
    int32_t hold;          // director steps the choice is held
    float weight;
};

enum t_tv_framing_kind : int32_t {
    TV_FRAMING_NONE = 0,
    TV_FRAMING_WITH_NEXT = 1,
    TV_FRAMING_WITH_PREVIOUS = 2,
    TV_FRAMING_ALONE = 3,
};

// At race start after the grid: the list of the track scene's TV cameras.
void init_tv_cameras(t_3d_object_id scene_id);
int32_t build_tv_camera_list(t_3d_object_id scene_id);
// The list from given cameras, each range found by walking the lap with covers(camera, t).
template <typename Covers>
int32_t build_tv_camera_list_from(std::span<const t_3d_scene_camera* const> cameras, Covers covers);
void free_tv_camera_list();
std::span<const t_tv_camera_entry> get_tv_camera_list();

// Walks t from 0 in TV_COVERAGE_STEP while below 1; the last stretch covered gives the range.
// Both bounds are 0 when nothing is covered; a stretch still covered at the end of the walk ends
// at 1.0.
template <typename Covers>
t_tv_camera_entry find_tv_camera_range(const t_3d_scene_camera* camera, Covers covers);

int32_t is_car_in_tv_camera_view(t_3d_object_id scene_id, const t_3d_scene_camera* camera, float t);
// How freshly the car is in a range, 0 to 1 (1 at its start).
float tv_range_coverage(float start, float end, float p);
float tv_camera_coverage(int32_t index, t_entity* car);
float tv_car_interest(t_entity* car);
const t_tv_behaviour_row& get_tv_behaviour_data(int32_t behaviour_type);
t_entity* choose_tv_target_car(t_entity* current, int32_t& out_framing_kind);
int32_t choose_director_target(t_entity* camera);
int32_t is_car_still_covered(t_entity* camera, t_entity* car);
int32_t attach_tv_camera(t_entity* camera);
void select_tv_camera_for_car(t_entity* camera);
void clear_tv_hold_marker();
int32_t get_tv_hold_marker();

// The TV step of TV, UI_TRACK_VIEW and the car-relative sub-types, and its aiming step.
void update_scene_camera_view(t_entity* camera);
void aim_tv_camera(t_entity* camera);
// The fixed-scene-camera part of the TV step, which activation runs once more.
void update_fixed_scene_camera(t_entity* camera);

// ---- templates ----

// A new list of count entries to fill; an existing list is fatal.
t_tv_camera_entry* allocate_tv_camera_list(int32_t count);

template <typename Covers>
t_tv_camera_entry find_tv_camera_range(const t_3d_scene_camera* camera, Covers covers)
{
    t_tv_camera_entry entry = {camera, 0.0f, 0.0f};
    bool covering = false;
    bool end_recorded = false;
    int32_t steps = static_cast<int32_t>(1.0f / TV_COVERAGE_STEP);
    for (int32_t step = 0; step < steps; ++step) {
        float t = static_cast<float>(step) * TV_COVERAGE_STEP;
        bool covers_now = covers(camera, t) != 0;
        if (covers_now && !covering) {
            entry.start = t;
        } else if (!covers_now && covering) {
            entry.end = t;
            end_recorded = true;
        }
        covering = covers_now;
    }
    // Covering the lap's end (or all of it) without ever stopping: the stretch ends with the lap.
    if (covering && !end_recorded) {
        entry.end = 1.0f;
    }
    return entry;
}

template <typename Covers>
int32_t build_tv_camera_list_from(std::span<const t_3d_scene_camera* const> cameras, Covers covers)
{
    auto count = static_cast<int32_t>(cameras.size());
    t_tv_camera_entry* entries = allocate_tv_camera_list(count);
    for (int32_t index = 0; index < count; ++index) {
        entries[index] = find_tv_camera_range(cameras[static_cast<std::size_t>(index)], covers);
    }
    return count;
}
