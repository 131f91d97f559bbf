#include "game/view/g_view3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "databases/track/line_display.h"
#include "databases/track/track_config.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/vehicle/car/cr_draw.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_race.h"
#include "game/g_replay.h"
#include "game/view/g_glow_list.h"
#include "game/view/g_render.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/engine3d/effect_sprites.h"
#include "graphics/engine3d/engine_start.h"
#include "graphics/engine3d/glow_sprites.h"
#include "graphics/engine3d/material_drawing.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/tyre_marks.h"
#include "graphics/engine3d/vertex_shaders.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_detail.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_scene.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_gpu.h"
#include "platform/console.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

t_race_view_state race_view{};

namespace {

constexpr float DEGREES_TO_RADIANS = 0.0174533f;
constexpr float DEFAULT_FOV = 45.0f;             // degrees
constexpr float DEFAULT_DRAW_DISTANCE = 800.0f;  // metres
constexpr float SPLIT_DRAW_DISTANCE = 400.0f;
constexpr t_vector3 START_CAMERA_POSITION{1024.0f, 8.4f, 1024.0f};
constexpr uint32_t START_AMBIENT = 0x00686E72U;  // red 104, green 110, blue 114
constexpr float START_AMBIENT_INTENSITY = 1.5f;
constexpr uint32_t START_LIGHT = 0x00909081U;  // red 144, green 144, blue 129
constexpr float START_LIGHT_ANGLE_A = 0.4363323f;
constexpr float START_LIGHT_ANGLE_B = 1.0471976f;
constexpr float WARM_UP_HORIZONTAL = 1.2217305f;  // 70 degrees
constexpr float WARM_UP_VERTICAL = 0.9162979f;    // 52.5 degrees
constexpr int32_t WARM_UP_LEVELS = 10;
constexpr float ICON_LIFT = 0.1f;  // metres over the car's secondary box
constexpr float HEADLIGHT_GLOW_SIZE = 1.2f;
constexpr float BRAKE_LIGHT_GLOW_SIZE = 0.3f;
constexpr uint32_t TEXTURE_GROUP_RACE = 2;

const char* const EMOTICON_FILES[3] = {"sprites\\emoticon\\grudge.psd", "sprites\\emoticon\\oemot.psd",
                                       "sprites\\emoticon\\bemot.psd"};
enum t_emoticon : int32_t { EMOTICON_GRUDGE = 0, EMOTICON_OUTLINE = 1, EMOTICON_BODY = 2 };

int32_t packed_car_folders = 0;
float tyre_mark_draw_distance = DEFAULT_DRAW_DISTANCE;

void init_id_list(t_id_list& list, int32_t room)
{
    free_id_list(list);
    list.ids = static_cast<t_screen**>(allocate_memory(static_cast<std::size_t>(room) * sizeof(t_screen*)));
    list.capacity = room;
    list.count = 0;
}

t_screen* find_car_texture(const char* name)
{
    return get_3d_texture(find_3d_texture_by_name(race_view.car_database, name));
}

t_screen* create_target(int32_t width, int32_t height)
{
    if (graphics_state.caps.render_to_texture == 0) {
        return nullptr;
    }
    return create_render_target_screen(width, height, TEXTURE_KIND_BACK_BUFFER);
}

void create_race_render_targets()
{
    const bool view_textures = get_3d_effect_option_first() != 0;
    const bool overhead = get_3d_effect_option_second() != 0;
    for (int32_t player = 0; player < RACE_PLAYER_COUNT; ++player) {
        for (t_screen*& texture : race_view.view_textures[player]) {
            texture = view_textures ? create_target(VIEW_TEXTURE_SIZE, VIEW_TEXTURE_SIZE) : nullptr;
        }
        race_view.mirror_textures[player] = create_target(MIRROR_TEXTURE_WIDTH, MIRROR_TEXTURE_HEIGHT);
    }
    for (t_screen*& texture : race_view.overhead_textures) {
        texture = overhead ? create_target(OVERHEAD_TEXTURE_SIZE, OVERHEAD_TEXTURE_SIZE) : nullptr;
    }
}

void free_race_render_targets()
{
    auto release = [](t_screen*& screen) {
        if (screen != nullptr) {
            free_screen(screen);
            screen = nullptr;
        }
    };
    for (auto& player : race_view.view_textures) {
        for (t_screen*& texture : player) {
            release(texture);
        }
    }
    for (t_screen*& texture : race_view.mirror_textures) {
        release(texture);
    }
    for (t_screen*& texture : race_view.overhead_textures) {
        release(texture);
    }
}

// The track's deferred sprites go to the frame's glow list; their kinds are glow types.
void queue_track_deferred_draw(int32_t kind, uint32_t colour, const t_vector3& position, float size)
{
    queue_deferred_draw(kind, colour, position, nullptr, size);
}

void register_track_scene_hooks()
{
    t_track_scene_hooks hooks{};
    hooks.queue_deferred_draw = queue_track_deferred_draw;
    hooks.queue_tyre_marks = queue_tyre_mark_strip;
    hooks.clear_glow_sprite_slots = clear_glow_sprite_slots;
    hooks.set_glow_sprite_slot = set_glow_sprite_slot;
    hooks.set_effect_object = set_effect_object;
    hooks.shadow_texture = race_view.shadow_texture;
    set_track_scene_hooks(hooks);
}

void load_emoticon_sprites()
{
    for (int32_t i = 0; i < 3; ++i) {
        // The icons are decoration: a game folder without them draws none.
        race_view.emoticons[i] =
            file_exists(EMOTICON_FILES[i]) != 0
                ? load_texture_graphic_file(EMOTICON_FILES[i], TEXTURE_GROUP_RACE, TEXTURE_LOAD_SYNCHRONOUS)
                : nullptr;
    }
}

void set_full_display_view(t_3d_view* view, float width, float height)
{
    // The far edges are exclusive: the trim must not cost the last column and row.
    set_3d_view_viewport(view, 0, 0, static_cast<int32_t>(std::ceil(width - 0.001f)),
                         static_cast<int32_t>(std::ceil(height - 0.001f)));
    set_3d_view_clip_range(view, RACE_FAR_CLIP, RACE_NEAR_CLIP, 1.0f, 0.0f);
    set_3d_view_centre(view, width * 0.5f, height * 0.5f);
    const float fov = race_view.fov * DEGREES_TO_RADIANS;
    set_3d_view_projection(view, width, height, fov, 2.0f * std::atan(0.75f * std::tan(fov * 0.5f)),
                           APPROXIMATION_FIELD_AND_DISPLAY);
}

t_3d_light_set light_from_scene_light(const t_3d_scene_light& light)
{
    t_3d_light_set set{};
    set.ambient = {light.colour_2[0], light.colour_2[1], light.colour_2[2]};
    set.colour = {light.colour_1[0], light.colour_1[1], light.colour_1[2]};
    set.colour_weight = light.colour_1[3];
    set.direction = light.vector_a;
    return set;
}

float colour_byte(uint32_t colour, int32_t shift)
{
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

t_3d_light_set track_sunlight()
{
    const t_track_lighting& lighting = track_load_state.lighting;
    t_3d_light_set set{};
    set.ambient = {colour_byte(lighting.ambient_colour, 16), colour_byte(lighting.ambient_colour, 8),
                   colour_byte(lighting.ambient_colour, 0)};
    set.colour = {colour_byte(lighting.sun_light_colour, 16), colour_byte(lighting.sun_light_colour, 8),
                  colour_byte(lighting.sun_light_colour, 0)};
    set.colour_weight = colour_byte(lighting.sun_light_colour, 24);
    set.direction = {lighting.sun_direction.x, lighting.sun_direction.y, lighting.sun_direction.z};
    return set;
}

t_3d_light_set blend_lighting(const t_3d_light_set& from, const t_3d_light_set& to, float t)
{
    auto mix = [t](const t_vector3& a, const t_vector3& b) {
        return t_vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    };
    t_3d_light_set out{};
    out.ambient = mix(from.ambient, to.ambient);
    out.colour = mix(from.colour, to.colour);
    out.colour_weight = from.colour_weight + (to.colour_weight - from.colour_weight) * t;
    out.direction = mix(from.direction, to.direction);
    normalise_vector_safe(out.direction);
    return out;
}

void give_lighting(t_3d_object* object, t_3d_instance_attachment* attachment, const t_3d_light_set& light)
{
    if (object == nullptr || attachment == nullptr) {
        return;
    }
    attachment->light = light;
    object->attachment = attachment;
    object->draw_flags = static_cast<uint8_t>(object->draw_flags | OBJECT_DRAW_FLAG_OWN_LIGHT_SET);
}

uint32_t glow_colour(float red, float green, float blue, float alpha)
{
    auto byte = [](float v) {
        const float clamped = std::clamp(v, 0.0f, 255.0f);
        return static_cast<uint32_t>(static_cast<int32_t>(clamped));
    };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void queue_car_light_glows(t_entity* car, const t_3d_object& object)
{
    const t_car_draw_state* state = get_car_draw_state(car);
    if (state == nullptr) {
        return;
    }
    const t_matrix& m = object.matrix;
    const t_vector3 position = get_matrix_row(m, 3);
    auto place = [&](const t_car_lamp& lamp, t_vector3& at, t_vector3& direction) {
        t_vector3 offset{};
        rotate_vector(offset, m, lamp.offset);
        at = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
        rotate_vector(direction, m, lamp.direction);
    };
    const float strength = track_config.car_headlight_strength;
    for (int32_t i = 0; i < std::min(state->headlight_count, CAR_LAMP_CAPACITY); ++i) {
        const t_car_lamp& lamp = state->headlights[static_cast<std::size_t>(i)];
        t_vector3 at{}, direction{};
        place(lamp, at, direction);
        queue_deferred_draw(DEFERRED_GLOW_HEADLIGHT,
                            glow_colour(lamp.red * 255.0f * strength, lamp.green * 255.0f * strength,
                                        lamp.blue * 255.0f * strength, 255.0f),
                            at, &direction, HEADLIGHT_GLOW_SIZE);
    }
    for (int32_t i = 0; i < std::min(state->brake_light_count, CAR_LAMP_CAPACITY); ++i) {
        const t_car_lamp& lamp = state->brake_lights[static_cast<std::size_t>(i)];
        t_vector3 at{}, direction{};
        place(lamp, at, direction);
        queue_deferred_draw(DEFERRED_GLOW_BRAKE_LIGHT,
                            glow_colour(lamp.red * 255.0f, lamp.green * 255.0f, lamp.blue * 255.0f,
                                        state->brake_light_intensity * 128.0f),
                            at, &direction, BRAKE_LIGHT_GLOW_SIZE);
    }
}

// A cockpit camera sits in the car it views: the body is left to the cockpit pass.
bool car_excluded_by_camera(t_entity* car, t_entity* camera)
{
    if (camera == nullptr) {
        return false;
    }
    constexpr int32_t COCKPIT_SUB_TYPE = 1;
    constexpr int32_t COCKPIT_CENTRE_SUB_TYPE = 2;
    const int32_t mode = get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE);
    if (mode != COCKPIT_SUB_TYPE && mode != COCKPIT_CENTRE_SUB_TYPE) {
        return false;
    }
    return get_entity_parent(camera, LIST_TYPE_CAMERA_VIEWING) == car;
}

void draw_icon(t_screen* texture, float x0, float y0, float x1, float y1, float z, uint32_t colour)
{
    const float p0[4] = {x0, y0, z, 1.0f};
    const float p1[4] = {x1, y1, z, 1.0f};
    const float p2[4] = {x0, y1, z, 1.0f};
    draw_screen_in_3d(p0, p1, p2, colour, texture);
}

void change_fov(const char*)
{
    set_camera_fov(race_view.fov);
}

}  // namespace

void add_unique_ids(t_id_list& list, t_screen* const* textures, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        t_screen* id = textures[i];
        if (std::find(list.ids, list.ids + list.count, id) != list.ids + list.count) {
            continue;
        }
        if (list.count >= list.capacity) {
            // Fixed room would overrun with many liveries: the list doubles.
            const int32_t room = std::max(16, list.capacity * 2);
            auto* grown =
                static_cast<t_screen**>(allocate_memory(static_cast<std::size_t>(room) * sizeof(t_screen*)));
            if (list.count > 0) {
                std::memcpy(grown, list.ids, static_cast<std::size_t>(list.count) * sizeof(t_screen*));
            }
            if (list.ids != nullptr) {
                free_memory(list.ids);
            }
            list.ids = grown;
            list.capacity = room;
        }
        list.ids[list.count++] = id;
    }
}

void free_id_list(t_id_list& list)
{
    if (list.ids != nullptr) {
        free_memory(list.ids);
    }
    list = {};
}

void set_packed_car_folders(int32_t packed)
{
    packed_car_folders = packed;
}

void register_race_view_console_variables()
{
    register_console_int("gfx_draw_bounding_box", &race_view.draw_bounding_box, 0, 1, nullptr);
    register_console_int("gfx_solid", &race_view.solid, 0, 1, nullptr);
    register_console_float("gfx_draw_distance", &race_view.draw_distance, 50.0f, 2000.0f, nullptr);
    register_console_float("gfx_fov", &race_view.fov, 5.0f, 120.0f, change_fov);
}

void load_car_3d_objects()
{
    if (is_movie_stream_playing()) {
        fatal_error("APP3D: Unable to load car 3d objects while a movie is being streamed");
    }
    race_view.draw_bounding_box = 0;
    race_view.solid = 1;
    race_view.draw_distance = DEFAULT_DRAW_DISTANCE;
    race_view.fov = DEFAULT_FOV;
    init_id_list(race_view.translucent_ids, TRANSLUCENT_ID_LIST_ROOM);
    init_id_list(race_view.opaque_ids, OPAQUE_ID_LIST_ROOM);
    init_3d_engine(1);
    race_view.car_database =
        load_3d_object_database(packed_car_folders != 0 ? "3ddata\\cars.xb" : "3ddata\\cars");
    race_view.specular_texture = find_car_texture("SPEC1");
    race_view.shadow_texture = find_car_texture("SHADOW");
    create_race_render_targets();
    race_view.environment_texture = find_car_texture("ENVIRO_3");
    set_environment_texture(race_view.environment_texture);
    race_view.headlight_texture = find_car_texture("HEADS_ON_GROUND");
    if (race_view.headlight_texture == nullptr) {
        fatal_error("Unable to find headlight texture");
    }
    race_view.racing_line_texture = find_car_texture("RACELINE");
    if (race_view.racing_line_texture == nullptr) {
        fatal_error("Unable to find racing line texture");
    }
    set_driving_line_texture(race_view.racing_line_texture);
    register_track_scene_hooks();

    matrix_from_angles_and_position(race_view.camera, 0.0f, 0.0f, 0.0f, START_CAMERA_POSITION.x,
                                    START_CAMERA_POSITION.y, START_CAMERA_POSITION.z);
    race_view.view = create_3d_view();
    init_tyre_marks();
    create_particle_system();
    create_effect_buffers();  // the particles' sprites
    create_deferred_glow_list();
    t_3d_view* view = race_view.view;
    set_3d_view_ambient_light(view, START_AMBIENT, START_AMBIENT_INTENSITY);
    set_3d_view_light_angles(view, START_LIGHT, 1.0f, START_LIGHT_ANGLE_A, START_LIGHT_ANGLE_B);
    set_3d_light_mode(view, LIGHT_MODE_1);
    const float width = static_cast<float>(get_screen_width(nullptr));
    const float height = static_cast<float>(get_screen_height(nullptr));
    set_full_display_view(view, width, height);
    set_3d_view_camera(view, &race_view.camera);
    set_3d_fogmode(view, FOG_MODE_ON);
    set_3d_view_fog_range(view, RACE_FOG_START, RACE_FOG_END);
    set_3d_view_fog_colour(view, RACE_FOG_COLOUR);
    load_emoticon_sprites();
    register_race_view_console_variables();
    race_view.car_attachments = static_cast<t_3d_instance_attachment*>(
        allocate_memory(sizeof(t_3d_instance_attachment) * CAR_DRAW_ROW_CAPACITY));
    race_view.cockpit_attachments = static_cast<t_3d_instance_attachment*>(
        allocate_memory(sizeof(t_3d_instance_attachment) * CAR_DRAW_ROW_CAPACITY));
    for (int32_t i = 0; i < CAR_DRAW_ROW_CAPACITY; ++i) {
        new (&race_view.car_attachments[i]) t_3d_instance_attachment{};
        new (&race_view.cockpit_attachments[i]) t_3d_instance_attachment{};
    }
    if (begin_device_scene() != 0) {
        set_render_target(nullptr);
        clear_back_buffer_to_colour(RACE_CLEAR_COLOUR);
        end_device_scene();
    }
    present_frame();
}

void release_car_3d_objects()
{
    release_race_view_sky();
    release_tyre_mark_buffers();
    release_effect_buffers();
    release_deferred_glow_list();
    free_race_render_targets();
    for (t_texture_graphic*& graphic : race_view.emoticons) {
        if (graphic != nullptr) {
            free_texture_graphic(graphic);
            graphic = nullptr;
        }
    }
    free_id_list(race_view.translucent_ids);
    free_id_list(race_view.opaque_ids);
    for (t_3d_instance_attachment** block : {&race_view.car_attachments, &race_view.cockpit_attachments}) {
        if (*block != nullptr) {
            free_memory(*block);
            *block = nullptr;
        }
    }
    race_view.car_row_count = 0;
    race_view.deferred_count = 0;
    if (race_view.view != nullptr) {
        if (get_current_3d_view() == race_view.view) {
            set_current_3d_view(nullptr);
        }
        free_memory(race_view.view);
        race_view.view = nullptr;
    }
    if (race_view.car_database != NO_3D_OBJECT) {
        free_3d_object_database(race_view.car_database);
        race_view.car_database = NO_3D_OBJECT;
    }
    set_environment_texture(nullptr);
    set_driving_line_texture(nullptr);
}

void reset_race_3d_view()
{
    t_3d_view* view = race_view.view;
    if (view == nullptr) {
        return;
    }
    set_current_screen(nullptr);
    const float width = static_cast<float>(get_screen_width(nullptr));
    const float height = static_cast<float>(get_screen_height(nullptr));
    set_full_display_view(view, width, height);
    set_identity_matrix(race_view.camera);
    set_3d_view_camera(view, &race_view.camera);
    set_3d_fogmode(view, FOG_MODE_ON);
    set_3d_view_fog_range(view, RACE_FOG_START, RACE_FOG_END);
    set_3d_view_fog_colour(view, RACE_FOG_COLOUR);
    set_current_3d_view(view);
}

void set_3d_view_rect_and_fov(t_3d_view* view, float x, float y, float width, float height, float horizontal,
                              float vertical)
{
    set_3d_view_viewport(view, static_cast<int32_t>(x), static_cast<int32_t>(y),
                         static_cast<int32_t>(x + width), static_cast<int32_t>(y + height));
    set_3d_view_centre(view, x + static_cast<float>(get_screen_width(nullptr)) * 0.5f,
                       y + static_cast<float>(get_screen_height(nullptr)) * 0.5f);
    set_3d_view_projection(view, width, height, 2.0f * std::atan(std::tan(horizontal * 0.5f)),
                           2.0f * std::atan(std::tan(vertical * 0.5f)), APPROXIMATION_FIELD_AND_DISPLAY);
}

void set_camera_fov(float degrees)
{
    race_view.fov = !(degrees >= MIN_VIEW_FOV) ? MIN_VIEW_FOV : std::fmin(degrees, MAX_VIEW_FOV);
}

float get_camera_fov()
{
    return race_view.fov;
}

float fov_to_projection_angle(float angle)
{
    const float k = is_widescreen() != 0 ? 0.5625f : 0.75f;
    return 2.0f * std::atan(std::tan(angle * 0.5f)) * k;
}

void set_draw_distance_for_views()
{
    tyre_mark_draw_distance = get_human_player_count() < 2 ? DEFAULT_DRAW_DISTANCE : SPLIT_DRAW_DISTANCE;
}

float get_tyre_mark_draw_distance()
{
    return tyre_mark_draw_distance;
}

bool add_car_draw_entry(t_entity* car, t_3d_object* object, t_3d_object* cockpit)
{
    if (object == nullptr || race_view.car_row_count >= CAR_DRAW_ROW_CAPACITY) {
        return false;
    }
    t_car_draw_row& row = race_view.car_rows[race_view.car_row_count++];
    row = {};
    row.object = object;
    row.cockpit = cockpit;
    row.secondary_geometry = get_3d_object_secondary_geometry(object->object_id);
    row.car = car;
    row.zone_lighting = track_sunlight();
    row.previous_zone_lighting = row.zone_lighting;
    row.light_zone = nullptr;
    row.blend_weight = 0.0f;
    row.zone_flag = 1;
    row.grudge_colour = GRUDGE_ICON_COLOUR;
    row.emotion_colour = EMOTION_ICON_COLOUR;
    row.grudge_icon_size = 1.0f;
    row.emotion_icon_size = 1.0f;
    return true;
}

t_car_draw_row* find_car_draw_row(t_entity* car)
{
    for (int32_t i = 0; i < race_view.car_row_count; ++i) {
        if (race_view.car_rows[i].car == car) {
            return &race_view.car_rows[i];
        }
    }
    return nullptr;
}

void set_car_draw_entry_params(t_entity* car, int32_t emotion_shown, uint32_t emotion_colour,
                               int32_t grudge_shown, float grudge_icon_size, uint32_t grudge_colour)
{
    t_car_draw_row* row = find_car_draw_row(car);
    if (row == nullptr) {
        return;
    }
    row->emotion_icon_shown = emotion_shown;
    row->emotion_colour = emotion_colour;
    row->grudge_icon_shown = grudge_shown;
    row->grudge_icon_size = grudge_icon_size;
    row->grudge_colour = grudge_colour;
}

bool add_deferred_object(t_3d_object* object)
{
    if (object == nullptr || race_view.deferred_count >= DEFERRED_OBJECT_CAPACITY) {
        return false;
    }
    race_view.deferred_objects[race_view.deferred_count++] = object;
    build_3d_object_texture_lists(*object);
    return true;
}

void add_flagged_deferred_objects()
{
    for (int32_t i = 0; i < race_view.deferred_count; ++i) {
        t_3d_object* object = race_view.deferred_objects[i];
        if ((object->draw_flags & OBJECT_DRAW_FLAG_DEFAULT) != 0) {
            add_3d_object_to_render_list(*object);
        }
    }
}

void add_view_car_objects(t_view_record& record)
{
    for (t_view_car_item* item = record.first_car; item != nullptr; item = item->next) {
        add_3d_object_to_render_list(*item->object);
    }
}

void prepare_race_scene()
{
    race_view.car_row_count = 0;
    race_view.deferred_count = 0;
    register_drawable_entities();

    race_view.translucent_ids.count = 0;
    race_view.opaque_ids.count = 0;
    for (int32_t i = 0; i < race_view.car_row_count; ++i) {
        int32_t count = 0;
        t_screen* const* textures =
            get_3d_object_translucent_textures(race_view.car_rows[i].object->object_id, count);
        add_unique_ids(race_view.translucent_ids, textures, count);
    }
    for (int32_t i = 0; i < race_view.deferred_count; ++i) {
        const t_3d_object_id id = race_view.deferred_objects[i]->object_id;
        int32_t count = 0;
        t_screen* const* opaque = get_3d_object_opaque_textures(id, count);
        add_unique_ids(race_view.opaque_ids, opaque, count);
        t_screen* const* translucent = get_3d_object_translucent_textures(id, count);
        add_unique_ids(race_view.translucent_ids, translucent, count);
    }
    const t_track_texture_list& track = get_track_translucent_texture_list();
    add_unique_ids(race_view.translucent_ids, track.textures, track.count);

    // Every car drawn once at each detail level, so that nothing is first made mid-race.
    if (race_view.view == nullptr || race_view.car_row_count == 0) {
        return;
    }
    const int32_t count = race_view.car_row_count;
    auto** instances =
        static_cast<t_3d_object**>(allocate_memory(sizeof(t_3d_object*) * static_cast<std::size_t>(count)));
    for (int32_t i = 0; i < count; ++i) {
        instances[i] = create_3d_object(race_view.car_rows[i].object->object_id);
    }
    t_3d_view* view = race_view.view;
    set_identity_matrix(race_view.camera);
    set_3d_view_camera(view, &race_view.camera);
    set_3d_view_clip_range(view, 100.0f, 1.0f, 1.0f, 0.0f);
    set_3d_view_rect_and_fov(view, 0.0f, 0.0f, static_cast<float>(get_screen_width(nullptr)),
                             static_cast<float>(get_screen_height(nullptr)), WARM_UP_HORIZONTAL,
                             WARM_UP_VERTICAL);
    set_current_3d_view(view);
    for (int32_t level = 0; level < WARM_UP_LEVELS; ++level) {
        reset_render_lists();
        set_current_render_list(allocate_render_list());
        set_3d_object_lod_minimum(level);
        if (begin_3d_scene(SCENE_MODE_CAMERA) != 0) {
            for (int32_t i = 0; i < count; ++i) {
                if (instances[i] != nullptr) {
                    add_3d_object_to_render_list(*instances[i]);
                }
            }
            draw_render_list(1);
            end_3d_scene();
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (instances[i] != nullptr) {
            destroy_3d_object(instances[i]);
        }
    }
    free_memory(instances);
    set_3d_object_lod_minimum(0);
    reset_render_lists();
}

void update_3d_scene(float delta_time)
{
    const t_3d_object_id scene = track_load_state.placed_objects;
    if (scene == NO_3D_OBJECT) {
        return;
    }
    for (int32_t i = 0; i < race_view.car_row_count; ++i) {
        t_car_draw_row& row = race_view.car_rows[i];
        const t_vector3 position = get_matrix_row(row.object->matrix, 3);
        const t_3d_scene_light* zone = find_3d_scene_light_covering_point(scene, position);
        if (zone != row.light_zone) {
            row.previous_zone_lighting =
                row.blend_weight > 0.0f
                    ? blend_lighting(row.previous_zone_lighting, row.zone_lighting, 1.0f - row.blend_weight)
                    : row.zone_lighting;
            row.zone_lighting = zone != nullptr ? light_from_scene_light(*zone) : track_sunlight();
            row.light_zone = zone;
            row.blend_weight = 1.0f;
        }
        t_3d_light_set lighting = row.zone_lighting;
        if (row.blend_weight > 0.0f) {
            row.blend_weight -= delta_time * ZONE_BLEND_RATE;
            if (row.blend_weight > 0.0f) {
                lighting =
                    blend_lighting(row.previous_zone_lighting, row.zone_lighting, 1.0f - row.blend_weight);
            } else {
                row.blend_weight = 0.0f;
            }
        }
        give_lighting(row.object,
                      race_view.car_attachments != nullptr ? &race_view.car_attachments[i] : nullptr,
                      lighting);
        if (row.cockpit != nullptr) {
            t_3d_light_set cockpit = lighting;
            const float* extra = track_load_state.lighting.cockpit_light_colour;
            cockpit.colour = {cockpit.colour.x + extra[0], cockpit.colour.y + extra[1],
                              cockpit.colour.z + extra[2]};
            give_lighting(row.cockpit,
                          race_view.cockpit_attachments != nullptr ? &race_view.cockpit_attachments[i]
                                                                   : nullptr,
                          cockpit);
        }
    }
}

void draw_3d_scene_stage(int32_t stage)
{
    switch (stage) {
    case 0:
        draw_render_stage_0();
        break;
    case 1:
        draw_render_stage_1();
        break;
    case 2:
        draw_render_stage_2();
        break;
    case 3:
        draw_render_stage_3();
        break;
    case 4:
        draw_render_stage_4();
        break;
    default:
        fatal_error("APP3D: Invalid Draw 3D Scene Stage %d", stage);
    }
}

void build_view_car_list(t_view_record& record, int32_t player, int32_t slot)
{
    const int32_t bit = player * 2 + slot;
    record.car_item_count = 0;
    record.first_car = nullptr;
    record.last_car = nullptr;
    for (int32_t i = 0; i < race_view.car_row_count; ++i) {
        t_car_draw_row& row = race_view.car_rows[i];
        t_3d_object& object = *row.object;
        t_car_draw_state* state = get_car_draw_state(row.car);
        const t_3d_object_record* record_3d = get_3d_object_record(object.object_id);
        bool takes_part = (object.draw_flags & OBJECT_DRAW_FLAG_DEFAULT) != 0 &&
                          !car_excluded_by_camera(row.car, record.entity) && record_3d != nullptr;
        int32_t level = 0;
        if (takes_part) {
            transform_3d_object_to_camera_space(object);
            level = choose_3d_object_lod(*record_3d, object.camera_space_position.z);
            takes_part = classify_3d_object_visibility(object) != VISIBILITY_OUT_OF_VIEW &&
                         record.car_item_count < VIEW_CAR_ITEM_CAPACITY;
        }
        if (state != nullptr && bit >= 0 && bit < CAR_VIEW_SLOT_COUNT) {
            if (takes_part) {
                state->view_mask |= 1u << bit;
                state->view_detail_level[static_cast<std::size_t>(bit)] = level;
            } else {
                state->view_mask &= ~(1u << bit);
            }
        }
        if (!takes_part) {
            continue;
        }
        t_view_car_item& item = record.car_items[record.car_item_count++];
        item = {&object, &row, object.camera_space_position.z, nullptr, nullptr};
        // After every node of equal or smaller depth: equal depths keep table order.
        t_view_car_item* after = nullptr;
        for (t_view_car_item* node = record.first_car; node != nullptr && node->depth <= item.depth;
             node = node->next) {
            after = node;
        }
        item.previous = after;
        item.next = after != nullptr ? after->next : record.first_car;
        if (item.next != nullptr) {
            item.next->previous = &item;
        } else {
            record.last_car = &item;
        }
        if (after != nullptr) {
            after->next = &item;
        } else {
            record.first_car = &item;
        }
        queue_car_light_glows(row.car, object);
    }
}

void render_overhead_textures()
{
    // The track has no projected-texture objects, so nothing is rendered into the overhead
    // textures and the view's camera is left as it is.
    if (race_view.overhead_textures[0] == nullptr || race_view.view == nullptr) {
        return;
    }
}

int32_t any_emoticon_shown(t_view_record& record)
{
    if (get_human_player_count() != 1 || get_session_type() == SESSION_TYPE_PRACTICE ||
        get_replay_mode() == REPLAY_MODE_PLAYING) {
        return 0;
    }
    update_player_emotion_display();
    for (t_view_car_item* item = record.first_car; item != nullptr; item = item->next) {
        if (item->row->grudge_icon_shown != 0 || item->row->emotion_icon_shown != 0) {
            return 1;
        }
    }
    return 0;
}

void draw_emoticons(t_view_record& record)
{
    t_screen* textures[3]{};
    for (int32_t i = 0; i < 3; ++i) {
        textures[i] =
            race_view.emoticons[i] != nullptr ? get_texture_graphic_screen(race_view.emoticons[i]) : nullptr;
        if (textures[i] != nullptr) {
            textures[i]->flags =
                static_cast<uint16_t>(textures[i]->flags | SCREEN_FLAG_CLAMP_U | SCREEN_FLAG_CLAMP_V);
        }
    }
    for (t_view_car_item* item = record.last_car; item != nullptr; item = item->previous) {
        const t_car_draw_row& row = *item->row;
        const float g = row.secondary_geometry != nullptr ? row.secondary_geometry->max_y : 0.0f;
        t_vector3 anchor_world{};
        rotate_vector(anchor_world, item->object->matrix, {0.0f, g + ICON_LIFT, 0.0f});
        const t_vector3 position = get_matrix_row(item->object->matrix, 3);
        anchor_world = {anchor_world.x + position.x, anchor_world.y + position.y,
                        anchor_world.z + position.z};
        t_vector4 anchor{};
        transform_point_to_camera_space(anchor_world, anchor);
        const float x = anchor.x;
        const float y = anchor.y;
        const float z = anchor.z;
        const float e = row.emotion_icon_size;
        const float r = row.grudge_icon_size;
        if (row.emotion_icon_shown != 0) {
            draw_icon(textures[EMOTICON_BODY], x - 0.75f * e, y, x + 0.75f * e, y + 1.5f * e, z,
                      row.emotion_colour);
            draw_icon(textures[EMOTICON_OUTLINE], x - 0.75f * e, y, x + 0.75f * e, y + 1.5f * e, z,
                      (row.emotion_colour & 0xFF000000U) | 0x00FFFFFFU);
        }
        if (row.grudge_icon_shown != 0) {
            const float y0 = y + 0.210938f * e;
            draw_icon(textures[EMOTICON_GRUDGE], x - 0.046875f * e - 1.5f * r, y0, x - 0.046875f * e,
                      y0 + 1.5f * r, z, row.grudge_colour);
            draw_icon(textures[EMOTICON_GRUDGE], x + 0.046875f * e, y0, x + 0.046875f * e + 1.5f * r,
                      y0 + 1.5f * r, z, row.grudge_colour);
        }
    }
}

void save_camera_position(t_entity* car)
{
    std::FILE* file = std::fopen("camera.pos", "w");
    if (file == nullptr) {
        return;
    }
    t_matrix m{};
    get_entity_attitude(car, m);
    std::fprintf(file, "%f, %f, %f\n", static_cast<double>(matrix_element(m, 3, 0)),
                 static_cast<double>(matrix_element(m, 3, 1)), static_cast<double>(matrix_element(m, 3, 2)));
    std::fprintf(file, "%f, %f, %f\n%f, %f, %f\n%f, %f, %f\n", static_cast<double>(matrix_element(m, 0, 0)),
                 static_cast<double>(matrix_element(m, 0, 1)), static_cast<double>(matrix_element(m, 0, 2)),
                 static_cast<double>(matrix_element(m, 1, 0)), static_cast<double>(matrix_element(m, 1, 1)),
                 static_cast<double>(matrix_element(m, 1, 2)), static_cast<double>(matrix_element(m, 2, 0)),
                 static_cast<double>(matrix_element(m, 2, 1)), static_cast<double>(matrix_element(m, 2, 2)));
    std::fclose(file);
}

void load_camera_position(t_entity* car)
{
    std::FILE* file = std::fopen("camera.pos", "r");
    if (file == nullptr) {
        return;
    }
    float v[12]{};
    const int32_t read = std::fscanf(file, "%f, %f, %f\n%f, %f, %f\n%f, %f, %f\n%f, %f, %f", &v[0], &v[1],
                                     &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    std::fclose(file);
    // A short or garbled file moves nothing.
    if (read != 12) {
        return;
    }
    t_matrix m{};
    set_identity_matrix(m);
    for (int32_t row = 0; row < 3; ++row) {
        set_matrix_row(m, row, {v[3 + row * 3], v[4 + row * 3], v[5 + row * 3]});
    }
    set_matrix_row(m, 3, {v[0], v[1], v[2]});
    set_entity_attitude(car, m);
}

float rk4_accumulate(float x, float a, float b, float c, float d, float h)
{
    return x + (a + 2.0f * (b + c) + d) * h;
}
