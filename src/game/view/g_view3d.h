// The race's layer over the 3D engine: the car 3D objects and the race's render targets, the one
// race 3D view with its field of view and draw distance, the car draw table (one row per car with
// its light zone and emotion icons), the scene preparation of each session, the cars' lighting
// each frame, each view's depth-sorted list of cars with their light glows, and the drivers'
// emotion icons over the cars.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "graphics/engine3d/scene_light.h"
#include "graphics/objects/object_id.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_3d_object;
struct t_3d_view;
struct t_3d_scene_light;
struct t_3d_bounding_box;
struct t_3d_instance_attachment;
struct t_screen;
struct t_texture_graphic;
struct t_view_record;

inline constexpr int32_t CAR_DRAW_ROW_CAPACITY = 64;  // more than the grid's 50 cars
inline constexpr int32_t DEFERRED_OBJECT_CAPACITY = 64;
inline constexpr int32_t TRANSLUCENT_ID_LIST_ROOM = 64;  // first room; the lists grow
inline constexpr int32_t OPAQUE_ID_LIST_ROOM = 128;

inline constexpr int32_t VIEW_TEXTURE_SIZE = 256;  // pixels, square
inline constexpr int32_t MIRROR_TEXTURE_WIDTH = 128;
inline constexpr int32_t MIRROR_TEXTURE_HEIGHT = 64;
inline constexpr int32_t OVERHEAD_TEXTURE_SIZE = 128;
inline constexpr int32_t OVERHEAD_TEXTURE_COUNT = 4;
inline constexpr int32_t RACE_PLAYER_COUNT = 2;

inline constexpr float MIN_VIEW_FOV = 1.0f;    // degrees
inline constexpr float MAX_VIEW_FOV = 110.0f;  // degrees
inline constexpr float RACE_FAR_CLIP = 3000.0f;
inline constexpr float RACE_NEAR_CLIP = 0.25f;
inline constexpr uint32_t RACE_FOG_COLOUR = 0xFFC0C0C8U;
inline constexpr float RACE_FOG_START = 50.0f;
inline constexpr float RACE_FOG_END = 750.0f;
// The colour the race's targets are cleared to (ARGB).
inline constexpr uint32_t RACE_CLEAR_COLOUR = 0xFF102040U;
inline constexpr float ZONE_BLEND_RATE = 6.66667f;  // per second: a change of zone takes 0.15 s

inline constexpr uint32_t GRUDGE_ICON_COLOUR = 0xC0FFFFFFU;
inline constexpr uint32_t EMOTION_ICON_COLOUR = 0xC040FF40U;

// The textures of a set of objects, each once. Room doubles when it runs out.
struct t_id_list {
    int32_t count;
    int32_t capacity;
    t_screen** ids;
};
// Appends, in the other list's order, each texture the list does not hold yet.
void add_unique_ids(t_id_list& list, t_screen* const* textures, int32_t count);
void free_id_list(t_id_list& list);

// One car's row of the draw table.
struct t_car_draw_row {
    t_3d_object* object;                          // PTR_TYPE_OBJECT_3D_INSTANCE_CAR
    t_3d_object* cockpit;                         // PTR_TYPE_OBJECT_3D_INSTANCE_COCKPIT, or null
    const t_3d_bounding_box* secondary_geometry;  // its max_y sets the height of the icons
    t_entity* car;
    t_3d_light_set zone_lighting;           // in effect
    t_3d_light_set previous_zone_lighting;  // blended from
    const t_3d_scene_light* light_zone;     // of the track's light scene, or null
    float blend_weight;                     // 1.0 when the zone changes, falling to 0
    int32_t zone_flag;
    int32_t grudge_icon_shown;
    int32_t emotion_icon_shown;
    uint32_t grudge_colour;  // ARGB
    uint32_t emotion_colour;
    float grudge_icon_size;
    float emotion_icon_size;
};

// The race view's own state, for the render stages and the tests.
struct t_race_view_state {
    t_3d_object_id car_database;    // NO_3D_OBJECT when none is loaded
    t_screen* specular_texture;     // "SPEC1"
    t_screen* shadow_texture;       // "SHADOW"
    t_screen* environment_texture;  // "ENVIRO_3"
    t_screen* headlight_texture;    // "HEADS_ON_GROUND"
    t_screen* racing_line_texture;  // "RACELINE"
    t_3d_view* view;
    t_matrix camera;                                // the race view's camera matrix
    t_screen* view_textures[RACE_PLAYER_COUNT][2];  // [player][0 front, 1 back]
    t_screen* mirror_textures[RACE_PLAYER_COUNT];
    t_screen* overhead_textures[OVERHEAD_TEXTURE_COUNT];
    t_id_list translucent_ids;
    t_id_list opaque_ids;
    t_texture_graphic* emoticons[3];  // grudge, outline, body
    int32_t car_row_count;
    t_car_draw_row car_rows[CAR_DRAW_ROW_CAPACITY];
    int32_t deferred_count;
    t_3d_object* deferred_objects[DEFERRED_OBJECT_CAPACITY];
    t_3d_instance_attachment* car_attachments;  // one per row, for the rows' own light sets
    t_3d_instance_attachment* cockpit_attachments;
    // Console variables.
    int32_t draw_bounding_box;
    int32_t solid;
    float draw_distance;  // metres
    float fov;            // degrees
};
extern t_race_view_state race_view;

// Once, after the device exists: the car database, its items, the render targets and the race
// view. Fatal while a movie streams, or when an item the race needs is missing.
void load_car_3d_objects();
// Loads from "3ddata/cars.xb" instead of "3ddata/cars".
void set_packed_car_folders(int32_t packed);
void release_car_3d_objects();
void register_race_view_console_variables();

// At the start and the end of each race session.
void reset_race_3d_view();
void set_3d_view_rect_and_fov(t_3d_view* view, float x, float y, float width, float height, float horizontal,
                              float vertical);
// Degrees, clamped to 1 to 110 (a NaN to 1).
void set_camera_fov(float degrees);
float get_camera_fov();
// The vertical angle for a horizontal one (radians) by the display's shape.
float fov_to_projection_angle(float angle);
void set_draw_distance_for_views();
float get_tyre_mark_draw_distance();

// Once per session, after the cars exist.
void prepare_race_scene();
// Once per frame after the simulation, drawn or not.
void update_3d_scene(float delta_time);
// Stages 0 to 4 of a drawn frame; any other stage is fatal.
void draw_3d_scene_stage(int32_t stage);

// The car draw table. A row that finds the table full is refused (returns false).
bool add_car_draw_entry(t_entity* car, t_3d_object* object, t_3d_object* cockpit);
// Nothing for a car without a row.
void set_car_draw_entry_params(t_entity* car, int32_t emotion_shown, uint32_t emotion_colour,
                               int32_t grudge_shown, float grudge_icon_size, uint32_t grudge_colour);
t_car_draw_row* find_car_draw_row(t_entity* car);

// Bit player x 2 + slot of the cars' view masks; slots 0 and 1.
void build_view_car_list(t_view_record& record, int32_t player, int32_t slot);
void render_overhead_textures();
int32_t any_emoticon_shown(t_view_record& record);
void draw_emoticons(t_view_record& record);
// Refused (false) once DEFERRED_OBJECT_CAPACITY objects are held.
bool add_deferred_object(t_3d_object* object);
void add_flagged_deferred_objects();
void add_view_car_objects(t_view_record& record);

// "camera.pos" in the current folder: the car's position and attitude rows as text. A file that
// cannot be opened does nothing.
void save_camera_position(t_entity* car);
void load_camera_position(t_entity* car);

// The combination step of a fourth-order Runge-Kutta integration, on 32-bit floats.
float rk4_accumulate(float x, float a, float b, float c, float d, float h);
