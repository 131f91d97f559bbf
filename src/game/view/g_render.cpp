#include "game/view/g_render.h"

#include <algorithm>
#include <cmath>

#include "databases/track/line_display.h"
#include "databases/track/track_config.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_replay.h"
#include "game/g_skill.h"
#include "game/game_main.h"
#include "game/view/g_glow_list.h"
#include "game/view/g_view3d.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/debug_lines.h"
#include "graphics/engine3d/effect_sprites.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/timed_debug.h"
#include "graphics/engine3d/tyre_marks.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/sub_objects.h"
#include "host/host_gpu.h"
#include "platform/log.h"
#include "screens/i_dials.h"
#include "screens/i_hud.h"

t_view_record view_records[VIEW_PLAYER_COUNT][VIEW_SLOT_COUNT]{};

namespace {

constexpr float DEGREES_TO_RADIANS = 0.0174533f;
constexpr float NEAR_HALF_ANGLE = 0.4749913559f;       // keeps the near rectangle's half width at 0.51426
constexpr float TEXTURE_VIEW_HORIZONTAL = 1.7453293f;  // 100 degrees
constexpr float TEXTURE_VIEW_VERTICAL = 1.3089969f;    // 75 degrees
constexpr float MIRROR_DEPTH_DISTANCE = 210.0f;        // metres: the mirror shows nothing beyond
constexpr float VIEWPORT_TRIM = 0.001f;
constexpr float TRACK_FOG_FALLBACK = 1000.0f;
constexpr int32_t SHADOW_CASTER_LIMIT = 16;
constexpr float COCKPIT_FAR_CLIP = 10.0f;
constexpr float COCKPIT_NEAR_CLIP = 0.05f;
constexpr float TEXTURE_VIEW_EYE_LIFT = 0.75f;  // metres over the viewed entity
constexpr int32_t UI_TRACK_VIEW_SUB_TYPE = 8;
constexpr int32_t COCKPIT_SUB_TYPE = 1;
constexpr int32_t SCENE_SECTOR_CAPACITY = 1024;
constexpr float TRACK_PASS_LEVEL_BIAS = -6.0f;  // mip levels: the road stays sharp far ahead
constexpr float OBJECT_PASS_LEVEL_BIAS = -2.0f;

struct t_render_state {
    // The frame's track sectors; each view keeps its part.
    t_track_sector* scene_sectors[SCENE_SECTOR_CAPACITY];
    int32_t scene_next;
    // The sky domes, following the camera.
    t_3d_object* sky;
    t_3d_object* mini_sky;
    int32_t sky_stamp;
};

t_render_state render{};

float display_width_f()
{
    return static_cast<float>(get_screen_width(nullptr));
}

float display_height_f()
{
    return static_cast<float>(get_screen_height(nullptr));
}

// The view's far edge is exclusive: the trim only keeps a fractional edge from reaching into the
// next pixel, and a whole edge keeps its last row or column (truncating it left a seam of clear
// colour at the display's edge and between the halves of a split view).
int32_t trimmed_viewport_edge(float edge)
{
    return static_cast<int32_t>(std::ceil(edge - VIEWPORT_TRIM));
}

// Clip range, viewport, projection and camera of the record, made current.
void apply_view(t_view_record& record, int32_t method)
{
    t_3d_view* view = race_view.view;
    set_3d_view_clip_range(view, RACE_FAR_CLIP, record.near_clip, 1.0f, 0.0f);
    set_3d_view_viewport(view, static_cast<int32_t>(record.x0), static_cast<int32_t>(record.y0),
                         trimmed_viewport_edge(record.x1), trimmed_viewport_edge(record.y1));
    set_3d_view_centre(view, (record.x0 + record.x1) * 0.5f, (record.y0 + record.y1) * 0.5f);
    set_3d_view_projection(view, record.x1 - record.x0, record.y1 - record.y0, record.horizontal_angle,
                           record.vertical_angle, method);
    set_3d_view_camera(view, &record.camera);
    set_current_3d_view(view);
}

// The header of every pass: true when the scene began (end it after the body).
bool begin_view_pass(t_view_record& record, int32_t slot, int32_t method, bool clear_colour, bool clear_depth)
{
    set_current_render_list(record.render_list);
    apply_view(record, slot == VIEW_SLOT_SCREEN ? method : APPROXIMATION_FIELD_AND_DISPLAY);
    select_view_target(record, clear_colour, clear_depth);
    return begin_3d_scene(SCENE_MODE_CAMERA) != 0;
}

template <typename F> void for_each_view_in_use(F&& body)
{
    for (int32_t player = 0; player < VIEW_PLAYER_COUNT; ++player) {
        for (int32_t slot = 0; slot < VIEW_SLOT_COUNT; ++slot) {
            t_view_record& record = view_records[player][slot];
            if (record.in_use != 0) {
                body(record, player, slot);
            }
        }
    }
}

void destroy_sky_instances()
{
    for (t_3d_object** sky : {&render.sky, &render.mini_sky}) {
        if (*sky != nullptr) {
            destroy_3d_object(*sky);
            *sky = nullptr;
        }
    }
}

void refresh_sky_instances()
{
    if (render.sky_stamp == track_load_state.id_stamp &&
        (render.sky != nullptr || render.mini_sky != nullptr)) {
        return;
    }
    destroy_sky_instances();
    if (track_load_state.database == NO_3D_OBJECT) {
        return;
    }
    if (track_load_state.sky_dome != NO_3D_OBJECT) {
        render.sky = create_3d_object(track_load_state.sky_dome);
    }
    if (track_load_state.mini_sky_dome != NO_3D_OBJECT) {
        render.mini_sky = create_3d_object(track_load_state.mini_sky_dome);
    }
    render.sky_stamp = track_load_state.id_stamp;
}

void draw_sky(t_3d_object* sky, const t_matrix& camera)
{
    if (sky == nullptr) {
        return;
    }
    set_identity_matrix(sky->matrix);
    set_matrix_row(sky->matrix, 3, get_matrix_row(camera, 3));
    add_3d_object_to_render_list_unculled(*sky);
    draw_render_list(1);
}

float fog_density()
{
    const uint32_t byte = track_config.fog_colour >> 24;
    return byte == 0 ? 1.0f : static_cast<float>(byte) / 255.0f;
}

void set_track_fog_range(float fallback_end)
{
    t_3d_view* view = race_view.view;
    if (view->fog_mode != FOG_MODE_ON) {
        return;
    }
    if (track_config.pc_fog != 0) {
        set_3d_view_fog_range(view, track_config.fog_start, track_config.fog_end);
    } else {
        set_3d_view_fog_range(view, track_config.fog_start, fallback_end / fog_density());
    }
}

void clear_depth_to(float value)
{
    if (begin_device_scene() != 0) {
        host_gpu_clear(HOST_CLEAR_DEPTH, 0, value);
        end_device_scene();
    }
}

void set_view_render_options(int32_t player)
{
    set_current_effect_target_a(race_view.view_textures[player][1]);
    set_current_effect_target_b(race_view.view_textures[player][0]);
}

void set_up_player_views(t_entity* player, int32_t index, const t_view_detail_values& detail)
{
    t_entity* camera = get_entity_first(player, LIST_TYPE_PLAYER_CAMERA);
    if (camera == nullptr || get_entity_int(camera, INT_TYPE_ALIVE) == 0) {
        return;
    }
    t_matrix m{};
    get_entity_attitude(camera, m);
    t_entity* viewed = get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING);
    t_vector4 focus{};
    if (viewed != nullptr && get_entity_int(viewed, INT_TYPE_ENTITY_SUB_TYPE) != UI_TRACK_VIEW_SUB_TYPE) {
        get_entity_vector(viewed, VECTOR_TYPE_POSITION, focus);
        if (auto* cockpit =
                static_cast<t_3d_object*>(get_entity_ptr(viewed, PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT))) {
            get_entity_attitude(viewed, cockpit->matrix);
        }
    } else {
        const t_vector3 position = get_matrix_row(m, 3);
        focus = {position.x, position.y, position.z, 1.0f};
    }
    const float fov = get_entity_float(camera, FLOAT_TYPE_CAMERA_FOV_ANGLE) * DEGREES_TO_RADIANS;
    const float half = fov * 0.5f;
    float vertical = 0.0f;
    switch (get_entity_int(camera, INT_TYPE_ASPECT_RATIO)) {
    case 0:
        vertical = 2.0f * std::atan(std::tan(half)) * 0.75f;
        break;
    case 1:
        vertical = 2.0f * std::atan(std::tan(half)) * 0.5625f;
        break;
    default:
        fatal_error("Unknow screen aspect radio");
    }
    const float w = display_width_f();
    const float h = display_height_f();
    const float x_start = get_entity_float(camera, FLOAT_TYPE_SCREEN_X_START);
    const float y_start = get_entity_float(camera, FLOAT_TYPE_SCREEN_Y_START);
    const float x_size = get_entity_float(camera, FLOAT_TYPE_SCREEN_X_SIZE);
    const float y_size = get_entity_float(camera, FLOAT_TYPE_SCREEN_Y_SIZE);
    set_view_record(index, VIEW_SLOT_SCREEN, camera, m, detail.screen, focus, w, h, x_start * w, y_start * h,
                    (x_start + x_size) * w, (y_start + y_size) * h,
                    get_entity_float(camera, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE) * fov,
                    get_entity_float(camera, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE) * vertical,
                    near_clip_for_fov(fov));

    if (is_camera_viewport_assigned(camera) != 0) {
        t_matrix front = m;
        if (viewed != nullptr) {
            t_vector4 position{};
            get_entity_vector(viewed, VECTOR_TYPE_POSITION, position);
            t_matrix viewed_attitude{};
            get_entity_attitude(viewed, viewed_attitude);
            const t_vector3 up = get_matrix_row(viewed_attitude, 1);
            const t_vector3 p{position.x + TEXTURE_VIEW_EYE_LIFT * up.x,
                              position.y + TEXTURE_VIEW_EYE_LIFT * up.y,
                              position.z + TEXTURE_VIEW_EYE_LIFT * up.z};
            const t_vector3 eye = get_matrix_row(m, 3);
            t_vector3 d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
            normalise_vector_safe(d);
            set_matrix_row(front, 3, {p.x + d.x, p.y + d.y, p.z + d.z});
        }
        // The back view: turned by pi about the camera's own y axis.
        t_matrix back = front;
        const t_vector3 side = get_matrix_row(front, 0);
        const t_vector3 forward = get_matrix_row(front, 2);
        set_matrix_row(back, 0, {-side.x, -side.y, -side.z});
        set_matrix_row(back, 2, {-forward.x, -forward.y, -forward.z});
        const auto size = static_cast<float>(VIEW_TEXTURE_SIZE);
        set_view_record(index, VIEW_SLOT_FRONT, nullptr, front, detail.front, focus, size, size, 0.0f, 0.0f,
                        size, size, TEXTURE_VIEW_HORIZONTAL, TEXTURE_VIEW_VERTICAL, RACE_NEAR_CLIP);
        set_view_record(index, VIEW_SLOT_BACK, nullptr, back, detail.back, focus, size, size, 0.0f, 0.0f,
                        size, size, TEXTURE_VIEW_HORIZONTAL, TEXTURE_VIEW_VERTICAL, RACE_NEAR_CLIP);
    }

    if (get_human_player_count() < 2 && is_player_mirror_active(player) != 0) {
        t_entity* mirror = get_entity_first(player, LIST_TYPE_PLAYER_MIRROR);
        if (mirror != nullptr) {
            t_matrix mm{};
            get_entity_attitude(mirror, mm);
            const t_vector3 position = get_matrix_row(mm, 3);
            const auto mw = static_cast<float>(MIRROR_TEXTURE_WIDTH);
            const auto mh = static_cast<float>(MIRROR_TEXTURE_HEIGHT);
            set_view_record(index, VIEW_SLOT_MIRROR, mirror, mm, detail.mirror,
                            {position.x, position.y, position.z, 1.0f}, mw, mh, 0.0f, 0.0f, mw, mh,
                            get_entity_float(mirror, FLOAT_TYPE_SCREEN_X_VIEW_PERCENTAGE) * fov,
                            get_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_VIEW_PERCENTAGE) * vertical,
                            RACE_NEAR_CLIP);
        }
    }
}

void queue_sun_glow_and_draw_sky(t_view_record& record)
{
    set_deferred_glow_source(&record.glow_source);
    set_glow_sprite_source(&record.glow_source);
    queue_sun_flare();
    draw_sky(render.sky, record.camera);
}

void draw_track_pass(t_view_record& record, int32_t player, int32_t slot)
{
    clear_track_draw_queue();
    set_deferred_glow_source(&record.glow_source);
    set_glow_sprite_source(&record.glow_source);
    if (slot == VIEW_SLOT_SCREEN) {
        for (t_view_car_item* item = record.first_car; item != nullptr; item = item->next) {
            add_to_track_draw_queue(item->object);
        }
        render_overhead_textures();
    }
    (void)player;
    if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_OF_VIEW, false, false)) {
        return;
    }
    // The track's cells are gathered around what the view is about, so a far camera still sees
    // the road under the car it watches.
    const t_vector3 focus{record.focus.x, record.focus.y, record.focus.z};
    const int32_t room = SCENE_SECTOR_CAPACITY - render.scene_next;
    const int32_t count = room > 0 ? gather_visible_track_sectors(
                                         record.detail, focus, render.scene_sectors + render.scene_next, room)
                                   : 0;
    record.scene_start = render.scene_next;
    record.scene_count = count;
    render.scene_next += count;
    if (slot == VIEW_SLOT_SCREEN) {
        int32_t index = 0;
        for (t_view_car_item* item = record.first_car; item != nullptr && index < SHADOW_CASTER_LIMIT;
             item = item->next, ++index) {
            const t_track_shadow_caster caster{item->object, get_matrix_row(item->object->matrix, 3), 1.0f,
                                               0};
            project_car_shadow_on_track(caster, index);
        }
    }
    draw_render_list(0);
    prepare_effect_sprite_states();
    draw_tyre_marks();
    draw_particle_emitters();
    if (slot == VIEW_SLOT_SCREEN && racing_line_visible() != 0) {
        draw_driving_line(focus);
    }
    clear_tyre_mark_queue();
    end_3d_scene();
}

}  // namespace

t_view_detail_values get_view_detail_values(int32_t human_players, int32_t visual_range)
{
    // Rows by visual range 0, 1, 2 and above: slot 1, slot 2, slot 3, slot 0.
    constexpr t_view_detail_values ONE_PLAYER[3] = {{2, 1, 1, 4}, {3, 2, 3, 8}, {4, 2, 4, 12}};
    constexpr t_view_detail_values TWO_PLAYERS[3] = {{2, 1, 2, 4}, {3, 2, 3, 6}, {3, 2, 3, 8}};
    const int32_t row = std::clamp(visual_range, 0, 2);
    return human_players >= 2 ? TWO_PLAYERS[row] : ONE_PLAYER[row];
}

float near_clip_for_fov(float fov)
{
    return std::tan(NEAR_HALF_ANGLE) / std::tan(fov * 0.5f);
}

void release_race_view_sky()
{
    destroy_sky_instances();
    render.sky_stamp = 0;
}

float depth_value_at_distance(float near_clip, float far_clip, float distance)
{
    if (!(distance > near_clip) || !(far_clip > near_clip)) {
        return 0.0f;
    }
    return std::clamp(far_clip / (far_clip - near_clip) * (1.0f - near_clip / distance), 0.0f, 1.0f);
}

void reset_view_records()
{
    reset_render_lists();
    for (auto& player : view_records) {
        for (t_view_record& record : player) {
            record.glow_source = {};
            record.in_use = 0;
            record.car_item_count = 0;
            record.first_car = nullptr;
            record.last_car = nullptr;
        }
    }
    t_3d_view* view = race_view.view;
    if (view == nullptr) {
        return;
    }
    if ((track_config.fog_colour >> 24) != 0) {
        set_3d_fogmode(view, FOG_MODE_ON);
        set_3d_view_fog_colour(view, track_config.fog_colour);
    } else {
        set_3d_fogmode(view, FOG_MODE_OFF);
    }
}

void set_view_record(int32_t player, int32_t slot, t_entity* entity, const t_matrix& camera, int32_t detail,
                     const t_vector4& focus, float width, float height, float x0, float y0, float x1,
                     float y1, float horizontal_angle, float vertical_angle, float near_clip)
{
    if (player < 0 || player >= VIEW_PLAYER_COUNT || slot < 0 || slot >= VIEW_SLOT_COUNT) {
        return;
    }
    t_view_record& record = view_records[player][slot];
    record.entity = entity;
    record.camera = camera;
    record.detail = detail;
    record.focus = focus;
    record.width = width;
    record.height = height;
    record.x0 = x0;
    record.y0 = y0;
    record.x1 = x1;
    record.y1 = y1;
    record.horizontal_angle = horizontal_angle;
    record.vertical_angle = vertical_angle;
    record.near_clip = near_clip;
    record.render_list = allocate_render_list();
    record.glow_source = {};
    record.scene_start = 0;
    record.scene_count = 0;
    record.in_use = 1;
    switch (slot) {
    case VIEW_SLOT_SCREEN:
        record.render_target = nullptr;
        break;
    case VIEW_SLOT_MIRROR:
        record.render_target = race_view.mirror_textures[player];
        break;
    case VIEW_SLOT_BACK:
        record.render_target = race_view.view_textures[player][1];
        break;
    default:
        record.render_target = race_view.view_textures[player][0];
        break;
    }
    if (slot != VIEW_SLOT_SCREEN && record.render_target == nullptr) {
        record.in_use = 0;
    }
}

void select_view_target(const t_view_record& record, bool clear_colour, bool clear_depth)
{
    set_render_target(record.render_target);
    if (!clear_colour && !clear_depth) {
        return;
    }
    if (begin_device_scene() == 0) {
        return;
    }
    // Only the record's rectangle: the other player's half of a split view keeps its picture.
    const auto x = static_cast<int32_t>(record.x0);
    const auto y = static_cast<int32_t>(record.y0);
    host_gpu_set_viewport(x, y, static_cast<int32_t>(record.x1) - x, static_cast<int32_t>(record.y1) - y,
                          0.0f, 1.0f);
    const uint32_t parts = (clear_colour ? HOST_CLEAR_COLOUR : 0u) | (clear_depth ? HOST_CLEAR_DEPTH : 0u);
    host_gpu_clear(parts, RACE_CLEAR_COLOUR & 0x00FFFFFFU, 1.0f);
    end_device_scene();
}

void set_view_projection_for_aspect()
{
    reset_view_records();
    const t_view_detail_values detail =
        get_view_detail_values(get_human_player_count(), startup_settings.visual_range);
    t_entity* race = get_race_entity();
    if (race == nullptr) {
        return;
    }
    int32_t index = 0;
    for (t_entity* player = get_entity_first(race, LIST_TYPE_PLAYER);
         player != nullptr && index < VIEW_PLAYER_COUNT;
         player = get_entity_successor(player, LIST_TYPE_PLAYER), ++index) {
        set_up_player_views(player, index, detail);
    }
}

void draw_render_stage_0()
{
    clear_track_draw_queue();
    clear_deferred_glow_list();
    render.scene_next = 0;
    place_drawable_entities();
    t_3d_view* view = race_view.view;
    if (view == nullptr) {
        return;
    }
    const t_track_lighting& lighting = track_load_state.lighting;
    set_3d_view_ambient_light(view, lighting.ambient_colour, 1.0f);
    set_3d_view_light_vector(view, lighting.sun_light_colour, 1.0f,
                             {lighting.sun_direction.x, lighting.sun_direction.y, lighting.sun_direction.z});
    set_view_projection_for_aspect();
    refresh_sky_instances();

    // Cars, sorted by depth for each screen and mirror view.
    for (int32_t player = 0; player < VIEW_PLAYER_COUNT; ++player) {
        for (int32_t slot : {VIEW_SLOT_SCREEN, VIEW_SLOT_MIRROR}) {
            t_view_record& record = view_records[player][slot];
            if (record.in_use == 0) {
                continue;
            }
            apply_view(record, APPROXIMATION_FIELD_AND_DISPLAY);
            set_deferred_glow_source(&record.glow_source);
            build_view_car_list(record, player, slot);
        }
    }

    // Sky.
    const float sky_radius = track_load_state.sky_dome != NO_3D_OBJECT
                                 ? get_3d_object_radius(track_load_state.sky_dome)
                                 : RACE_FAR_CLIP;
    set_track_fog_range(sky_radius);
    for_each_view_in_use([](t_view_record& record, int32_t player, int32_t slot) {
        const bool shared_back_buffer = player == 1 && slot == VIEW_SLOT_SCREEN;
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, !shared_back_buffer, true)) {
            return;
        }
        if (slot == VIEW_SLOT_MIRROR) {
            end_3d_scene();
            clear_depth_to(depth_value_at_distance(record.near_clip, RACE_FAR_CLIP, MIRROR_DEPTH_DISTANCE));
            if (begin_3d_scene(SCENE_MODE_CAMERA) == 0) {
                return;
            }
        }
        if (slot == VIEW_SLOT_SCREEN || slot == VIEW_SLOT_MIRROR) {
            queue_sun_glow_and_draw_sky(record);
        } else {
            draw_sky(render.mini_sky, record.camera);
        }
        end_3d_scene();
    });

    // Track.
    set_track_fog_range(TRACK_FOG_FALLBACK);
    set_texture_stage_state(0, HOST_STAGE_LEVEL_BIAS, host_gpu_float_bits(TRACK_PASS_LEVEL_BIAS));
    for_each_view_in_use(draw_track_pass);
}

void draw_render_stage_1()
{
    set_texture_stage_state(0, HOST_STAGE_LEVEL_BIAS, host_gpu_float_bits(OBJECT_PASS_LEVEL_BIAS));
    for_each_view_in_use([](t_view_record& record, int32_t, int32_t slot) {
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_OF_VIEW, false, false)) {
            return;
        }
        add_track_sectors_to_render_list(render.scene_sectors + record.scene_start, record.scene_count);
        draw_render_list(0);
        end_3d_scene();
    });
}

void draw_render_stage_2()
{
    if (race_view.deferred_count > 0) {
        for_each_view_in_use([](t_view_record& record, int32_t, int32_t slot) {
            if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
                return;
            }
            if (slot == VIEW_SLOT_SCREEN || slot == VIEW_SLOT_MIRROR) {
                add_flagged_deferred_objects();
            }
            draw_render_list(0);
            end_3d_scene();
        });
    }
    const int32_t lod = startup_settings.model_detail == 0 ? 1 : 0;
    for (int32_t player = 0; player < VIEW_PLAYER_COUNT; ++player) {
        for (int32_t slot : {VIEW_SLOT_SCREEN, VIEW_SLOT_MIRROR}) {
            t_view_record& record = view_records[player][slot];
            if (record.in_use == 0) {
                continue;
            }
            set_view_render_options(player);
            set_3d_object_lod_minimum(lod);
            set_3d_object_lod_bias(lod);
            if (begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
                add_view_car_objects(record);
                draw_render_list(0);
                end_3d_scene();
            }
        }
    }
    set_3d_object_lod_minimum(0);
    set_3d_object_lod_bias(0);
}

void draw_render_stage_3()
{
    if (race_view.view == nullptr) {
        return;
    }
    set_3d_fogmode(race_view.view, FOG_MODE_OFF);
    for_each_view_in_use([](t_view_record& record, int32_t player, int32_t slot) {
        set_view_render_options(player);
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
            return;
        }
        draw_render_list_translucent();
        end_3d_scene();
    });
    for_each_view_in_use([](t_view_record& record, int32_t, int32_t slot) {
        if (slot != VIEW_SLOT_SCREEN && slot != VIEW_SLOT_MIRROR) {
            return;
        }
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
            return;
        }
        set_glow_sprite_source(&record.glow_source);
        prepare_effect_sprite_states();
        draw_light_glows();
        end_3d_scene();
    });
    for_each_view_in_use([](t_view_record& record, int32_t, int32_t slot) {
        if (slot != VIEW_SLOT_SCREEN && slot != VIEW_SLOT_MIRROR) {
            return;
        }
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
            return;
        }
        if (any_emoticon_shown(record) != 0) {
            draw_emoticons(record);
        }
        end_3d_scene();
    });

    // The cockpit of the car the first player sits in.
    t_view_record& screen = view_records[0][VIEW_SLOT_SCREEN];
    t_entity* race = get_race_entity();
    t_entity* first = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
    t_entity* camera = first != nullptr ? get_entity_first(first, LIST_TYPE_PLAYER_CAMERA) : nullptr;
    if (camera == nullptr || screen.in_use == 0 ||
        get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) != COCKPIT_SUB_TYPE) {
        return;
    }
    t_entity* viewed = get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING);
    auto* cockpit =
        viewed != nullptr
            ? static_cast<t_3d_object*>(get_entity_ptr(viewed, PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT))
            : nullptr;
    set_view_render_options(0);
    set_current_render_list(screen.render_list);
    t_3d_view* view = race_view.view;
    apply_view(screen, APPROXIMATION_FIELD_AND_DISPLAY);
    set_3d_view_clip_range(view, COCKPIT_FAR_CLIP, COCKPIT_NEAR_CLIP, 1.0f, 0.0f);
    set_current_3d_view(view);
    select_view_target(screen, false, true);
    if (begin_3d_scene(SCENE_MODE_CAMERA) == 0) {
        return;
    }
    if (cockpit != nullptr) {
        add_3d_object_to_render_list(*cockpit);
    }
    draw_render_list(1);
    end_3d_scene();
}

void draw_render_stage_4()
{
    post_3d_scene_hook_b();
    for_each_view_in_use([](t_view_record& record, int32_t, int32_t slot) {
        if (!begin_view_pass(record, slot, APPROXIMATION_FIELD_AND_DISPLAY, false, false)) {
            return;
        }
        // The scene's debug lines start empty: the race code's timed ones join them here.
        draw_timed_debug_lines();
        draw_debug_lines();
        draw_timed_debug_vectors();
        draw_render_list(1);
        end_3d_scene();
    });
    post_3d_scene_hook_a();
    post_3d_scene_hook_b();
}

void draw_mirror_overlay(t_entity* player, int32_t index)
{
    if (index < 0 || index >= VIEW_PLAYER_COUNT) {
        return;
    }
    const t_view_record& record = view_records[index][VIEW_SLOT_MIRROR];
    t_screen* texture = race_view.mirror_textures[index];
    if (record.in_use == 0 || is_player_mirror_active(player) == 0 || texture == nullptr) {
        return;
    }
    t_entity* mirror = get_entity_first(player, LIST_TYPE_PLAYER_MIRROR);
    if (mirror == nullptr) {
        return;
    }
    const float w = display_width_f();
    const float h = display_height_f();
    const float x = get_entity_float(mirror, FLOAT_TYPE_SCREEN_X_START);
    const float y = get_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_START);
    draw_screen_as_quad(x * w, y * h, (x + get_entity_float(mirror, FLOAT_TYPE_SCREEN_X_SIZE)) * w,
                        (y + get_entity_float(mirror, FLOAT_TYPE_SCREEN_Y_SIZE)) * h, 0xFFFFFFFFU, texture);
}

void draw_race_overlay()
{
    t_3d_view* view = race_view.view;
    if (view == nullptr) {
        return;
    }
    set_3d_view_viewport(view, 0, 0, get_screen_width(nullptr), get_screen_height(nullptr));
    set_current_3d_view(view);
    if (get_replay_mode() == REPLAY_MODE_PLAYING) {
        return;
    }
    set_render_target(nullptr);
    if (begin_3d_scene(SCENE_MODE_SCREEN_SPACE) == 0) {
        return;
    }
    t_entity* race = get_race_entity();
    int32_t index = 0;
    for (t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
         player != nullptr; player = get_entity_successor(player, LIST_TYPE_PLAYER), ++index) {
        draw_mirror_overlay(player, index);
        update_hud(player);
    }
    end_3d_scene();
}

void draw_hud_pass()
{
    t_3d_view* view = race_view.view;
    if (view == nullptr) {
        return;
    }
    set_current_render_list(allocate_render_list());
    set_render_target(nullptr);
    clear_depth_to(1.0f);
    set_identity_matrix(race_view.camera);
    set_3d_view_camera(view, &race_view.camera);
    // The stages leave the view as their last pass had it; the needle is placed by this one.
    set_needle_view(view);
    set_current_3d_view(view);
    if (begin_3d_scene(SCENE_MODE_CAMERA) != 0) {
        if (get_cheat_flag(CHEAT_FLAG_QUIET_HUD) == 0) {
            t_entity* race = get_race_entity();
            for (t_entity* player = race != nullptr ? get_entity_first(race, LIST_TYPE_PLAYER) : nullptr;
                 player != nullptr; player = get_entity_successor(player, LIST_TYPE_PLAYER)) {
                draw_speedo_needle(player);
            }
        }
        draw_render_list(1);
        end_3d_scene();
    }
    post_3d_scene_hook_a();
    post_3d_scene_hook_b();
}
