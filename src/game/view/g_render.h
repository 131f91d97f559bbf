// The render stages of a drawn race frame: the per-player view records (screen, mirror, back and
// front views) set up once a frame from the player cameras, the fog from the track
// configuration, and what each of the five stages, the overlay pass and the HUD pass draws.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "graphics/engine3d/glow_sprites.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_render_list;
struct t_screen;
struct t_3d_object;
struct t_car_draw_row;

enum t_view_slot : int32_t {
    VIEW_SLOT_SCREEN = 0,
    VIEW_SLOT_MIRROR = 1,
    VIEW_SLOT_BACK = 2,
    VIEW_SLOT_FRONT = 3,
    VIEW_SLOT_COUNT = 4,
};
inline constexpr int32_t VIEW_PLAYER_COUNT = 2;

// A car in a view's list, nearest first.
struct t_view_car_item {
    t_3d_object* object;
    t_car_draw_row* row;
    float depth;  // camera space
    t_view_car_item* previous;
    t_view_car_item* next;
};
inline constexpr int32_t VIEW_CAR_ITEM_CAPACITY = 64;

struct t_view_record {
    t_entity* entity;  // the player camera for slot 0, the mirror camera for slot 1, else null
    t_matrix camera;
    t_vector4 focus;
    int32_t detail;
    int32_t scene_start;  // the view's part of the frame's track sector list
    int32_t scene_count;
    float x0, y0, x1, y1;    // viewport, pixels of the target
    float width, height;     // the target's size, pixels
    float horizontal_angle;  // radians
    float vertical_angle;
    float near_clip;
    t_render_list* render_list;
    t_glow_source glow_source;
    int16_t in_use;
    t_screen* render_target;  // null for slot 0: the back buffer
    int32_t car_item_count;
    t_view_car_item* first_car;  // nearest
    t_view_car_item* last_car;
    t_view_car_item car_items[VIEW_CAR_ITEM_CAPACITY];
};

extern t_view_record view_records[VIEW_PLAYER_COUNT][VIEW_SLOT_COUNT];

// Detail values of slots 1, 2, 3 and 0 by human players and the settings' visual range.
struct t_view_detail_values {
    int32_t mirror;
    int32_t back;
    int32_t front;
    int32_t screen;
};
t_view_detail_values get_view_detail_values(int32_t human_players, int32_t visual_range);

// Near clip for a field of view (radians): keeps the near rectangle's half width at 0.51426.
float near_clip_for_fov(float fov);

void set_view_projection_for_aspect();
void set_view_record(int32_t player, int32_t slot, t_entity* entity, const t_matrix& camera, int32_t detail,
                     const t_vector4& focus, float width, float height, float x0, float y0, float x1,
                     float y1, float horizontal_angle, float vertical_angle, float near_clip);
void reset_view_records();
void select_view_target(const t_view_record& record, bool clear_colour, bool clear_depth);

void draw_render_stage_0();
void draw_render_stage_1();
void draw_render_stage_2();
void draw_render_stage_3();
void draw_render_stage_4();
void draw_race_overlay();
void draw_mirror_overlay(t_entity* player, int32_t index);
void draw_hud_pass();

// The sky domes the stages keep for the loaded track; freed with the car 3D objects.
void release_race_view_sky();

// The depth-buffer value of a camera-space distance in the current view.
float depth_value_at_distance(float near_clip, float far_clip, float distance);
