#include "screens/i_dials.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "databases/db_engine.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_timetext.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/engine3d/render_lists.h"
#include "graphics/engine3d/view_3d.h"
#include "graphics/objects/object_instance.h"
#include "graphics/objects/object_names.h"
#include "graphics/objects/object_texture_lists.h"
#include "graphics/objects/sub_objects.h"
#include "graphics/pictures/texture_graphics.h"
#include "physics/car_controls.h"
#include "screens/fe_models.h"
#include "screens/i_hud.h"
#include "screens/i_hud_draw.h"
#include "ui/a_pictures.h"
#include "ui/a_widgets.h"

namespace {

struct t_dial_pictures {
    t_texture_graphic* dial;
    t_texture_graphic* abs_lamp;
    t_texture_graphic* tcs_lamp;
};

// A player's needle model: the "OVERLAY" instance and the pose of its "SPEEDO_NEEDLE".
struct t_needle_model {
    t_3d_object* overlay;
    t_3d_movable_node_state* needle_pose;
    t_vector4 rest_angles;  // the needle node's own angles, which the turn is added to
};

struct t_dials_state {
    t_dial_pictures pictures;
    std::array<t_needle_state, HUD_PLAYER_COUNT> needles;
    std::array<t_needle_model, HUD_PLAYER_COUNT> models;
};

t_dials_state dials = {};

constexpr float DIAL_MARGIN = 10.0f;           // layout pixels from the viewport's corner
constexpr float SCALE_MARGIN = 500.0f;         // rpm added before rounding down
constexpr int32_t SMALLEST_FULL_SCALE = 8000;  // rpm
constexpr int32_t LARGE_SCALE = 12000;         // rpm
constexpr int32_t SCALE_CLASS_LARGE = 3;
constexpr int32_t SCALE_CLASS_SMALL = 1;
constexpr int32_t GEAR_FRAMES = 9;  // reverse, neutral, then gears 1 to 7
constexpr int32_t HIGHEST_GEAR = GEAR_FRAMES - 2;
constexpr float RPM_PER_NUMBER = 1000.0f;

// Layout fractions of the dial picture: the needle's pivot and length, the rev numbers' circle,
// the speed, the gear and the lamps.
constexpr float PIVOT_X = 0.5f;
constexpr float PIVOT_Y = 0.5f;
constexpr float NEEDLE_LENGTH = 0.38f;  // of the dial's width
constexpr float NUMBER_RADIUS = 0.32f;  // inside the ticks of the dial face
constexpr float SPEED_Y = 0.56f;
constexpr float GEAR_Y = 0.24f;
constexpr float LAMP_Y = 0.82f;
constexpr float LAMP_SPREAD = 0.18f;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFU;

constexpr const char* OVERLAY_OBJECT = "OVERLAY";
constexpr const char* NEEDLE_SUB_OBJECT = "SPEEDO_NEEDLE";
// The HUD pass's view. The field of view only sets how far away the needle stands; the 0.75
// keeps a layout pixel as wide as it is high, as the dial picture's are.
constexpr float NEEDLE_VIEW_FOV = 0.7853982f;  // radians, 45 degrees across
constexpr float LAYOUT_ASPECT = 0.75f;         // 480 / 640
constexpr float NEEDLE_VIEW_FAR = 3000.0f;
constexpr float NEEDLE_VIEW_NEAR = 0.25f;

float display_w()
{
    return static_cast<float>(display_width);
}

float display_h()
{
    return static_cast<float>(display_height);
}

t_needle_state* needle_of(int32_t player)
{
    return player >= 0 && player < HUD_PLAYER_COUNT ? &dials.needles[static_cast<std::size_t>(player)]
                                                    : nullptr;
}

t_texture_graphic* load_race_picture(const char* name)
{
    return load_texture_graphic_file(name, UI_GRAPHICS_GROUP_HUD, TEXTURE_LOAD_SYNCHRONOUS);
}

void free_picture(t_texture_graphic*& picture)
{
    if (picture != nullptr) {
        free_texture_graphic(picture);
        picture = nullptr;
    }
}

// The panel's box: the dial picture in analogue mode, the digital panel in digital mode.
const t_texture_graphic* panel_picture(int32_t mode)
{
    return mode == DIAL_MODE_ANALOGUE ? dials.pictures.dial : get_ui_graphic(UI_GRAPHIC_DIGITAL0);
}

float engine_limit(t_entity* car)
{
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    return engine != nullptr ? engine->max_rpm : 0.0f;
}

int32_t gear_frame(int32_t gear)
{
    if (gear < 0) {
        return 0;
    }
    return std::min(gear, HIGHEST_GEAR) + 1;
}

void draw_rev_numbers(float left, float top, float size_w, float size_h, int32_t full_scale)
{
    const t_texture_graphic* strip = get_ui_graphic(UI_GRAPHIC_REVNUM);
    if (strip == nullptr) {
        return;
    }
    const int32_t labels = get_rev_scale_class(full_scale) == SCALE_CLASS_LARGE ? 5 : 7;
    const float cell_w = hud_picture_width(strip) / static_cast<float>(REV_NUMBER_FRAMES);
    const float cell_h = hud_picture_height(strip);
    const float top_number = static_cast<float>(full_scale) / RPM_PER_NUMBER;
    for (int32_t i = 0; i < labels; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(labels - 1);
        const auto number = static_cast<int32_t>(top_number * fraction + 0.5f);
        if (number >= REV_NUMBER_FRAMES) {
            continue;  // beyond the strip: no label rather than a wrong one
        }
        const float angle = -NEEDLE_SWEEP * 0.5f + NEEDLE_SWEEP * fraction;
        const float cx = left + size_w * (PIVOT_X + NUMBER_RADIUS * std::sin(angle));
        const float cy = top + size_h * PIVOT_Y - size_w * NUMBER_RADIUS * std::cos(angle);
        draw_graphic_cell(strip, static_cast<int32_t>(cx - cell_w * 0.5f),
                          static_cast<int32_t>(cy - cell_h * 0.5f), number, REV_NUMBER_FRAMES, OPAQUE_WHITE);
    }
}

void draw_speed(t_entity* car, float centre_x, float y, bool big)
{
    const int32_t speed = std::clamp(speed_to_display_units(get_entity_float(car, FLOAT_TYPE_SPEED)), 0, 999);
    const auto digit_picture = [big](int32_t d) {
        return big ? get_ui_big_digit(d) : get_ui_medium_digit(d);
    };
    std::array<int32_t, 3> shown{};
    int32_t count = 0;
    for (int32_t rest = speed; count == 0 || rest > 0; rest /= 10) {
        shown[static_cast<std::size_t>(count++)] = rest % 10;
    }
    float width = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        width += hud_picture_width(digit_picture(shown[static_cast<std::size_t>(i)]));
    }
    const char16_t* unit = get_speed_unit_text();
    width += hud_text_width(unit, HUD_FONT_SMALL);
    float pen = centre_x - width * 0.5f;
    float height = 0.0f;
    for (int32_t i = count - 1; i >= 0; --i) {
        const t_texture_graphic* digit = digit_picture(shown[static_cast<std::size_t>(i)]);
        draw_hud_picture(digit, pen, y, OPAQUE_WHITE);
        pen += hud_picture_width(digit);
        height = std::max(height, hud_picture_height(digit));
    }
    draw_hud_text(unit, pen, y + height - hud_font_height(HUD_FONT_SMALL), HUD_FONT_SMALL, HUD_TEXT_COLOUR);
}

void draw_gear(t_entity* car, float centre_x, float y, bool big)
{
    const t_texture_graphic* strip =
        big ? get_ui_graphic(UI_GRAPHIC_BIGGEARS) : get_ui_graphic(UI_GRAPHIC_MEDGEARS);
    if (strip == nullptr) {
        return;
    }
    const float cell_w = hud_picture_width(strip) / static_cast<float>(GEAR_FRAMES);
    draw_graphic_cell(strip, static_cast<int32_t>(centre_x - cell_w * 0.5f), static_cast<int32_t>(y),
                      gear_frame(get_entity_int(car, INT_TYPE_CAR_CURRENT_GEAR)), GEAR_FRAMES, OPAQUE_WHITE);
}

}  // namespace

bool is_assist_lamp_lit(int32_t player, int32_t assist)
{
    return player_assist_on(player, assist);
}

namespace {

void draw_lamps(int32_t player, float centre_x, float y)
{
    const std::array<std::pair<const t_texture_graphic*, int32_t>, 2> lamps = {{
        {dials.pictures.abs_lamp, DRIVER_ASSIST_ANTI_LOCK_BRAKES},
        {dials.pictures.tcs_lamp, DRIVER_ASSIST_TRACTION_CONTROL},
    }};
    const float spread = hud_picture_width(panel_picture(DIAL_MODE_ANALOGUE)) * LAMP_SPREAD;
    float x = centre_x - spread;
    for (const auto& [picture, assist] : lamps) {
        if (picture != nullptr && is_assist_lamp_lit(player, assist)) {
            draw_hud_picture(picture, x - hud_picture_width(picture) * 0.5f, y, OPAQUE_WHITE);
        }
        x += spread * 2.0f;
    }
}

void draw_digital_revs(t_entity* car, float left, float top, int32_t full_scale)
{
    const t_texture_graphic* bar = get_ui_graphic(UI_GRAPHIC_DIGITAL1);
    if (bar == nullptr) {
        return;
    }
    const float fraction =
        std::clamp(get_entity_float(car, FLOAT_TYPE_ENGINE_RPM) / static_cast<float>(full_scale), 0.0f, 1.0f);
    const float w = hud_picture_width(bar);
    const float h = hud_picture_height(bar);
    // The lit part of the strip grows with the revolutions.
    draw_graphic_part(bar, static_cast<int32_t>(left), static_cast<int32_t>(top), 0, 0,
                      static_cast<int32_t>(w * fraction), static_cast<int32_t>(h), OPAQUE_WHITE);
}

}  // namespace

int32_t get_rev_dial_full_scale(float max_rpm)
{
    const auto thousands = static_cast<int32_t>((std::max(max_rpm, 0.0f) + SCALE_MARGIN) * 0.001f);
    return std::max(thousands * 1000, SMALLEST_FULL_SCALE);
}

int32_t get_rev_scale_class(int32_t full_scale)
{
    return full_scale >= LARGE_SCALE ? SCALE_CLASS_LARGE : SCALE_CLASS_SMALL;
}

float get_needle_angle(float rpm, int32_t full_scale)
{
    const float fraction =
        full_scale > 0 ? std::clamp(rpm / static_cast<float>(full_scale), 0.0f, 1.0f) : 0.0f;
    return -NEEDLE_SWEEP * 0.5f + NEEDLE_SWEEP * fraction;
}

namespace {

bool is_found(t_3d_object_id id)
{
    return id != NO_3D_OBJECT && get_3d_id_index(id) != static_cast<int32_t>(OBJECT_ID_INDEX_MASK);
}

t_needle_model* model_of(int32_t player)
{
    return player >= 0 && player < HUD_PLAYER_COUNT ? &dials.models[static_cast<std::size_t>(player)]
                                                    : nullptr;
}

void destroy_needle_model(t_needle_model& model)
{
    if (model.overlay != nullptr) {
        destroy_3d_object(model.overlay);
    }
    model = {};
}

// The player's "OVERLAY" from the UI's 3D database, with the pose of its needle; none while the
// database or the object is missing, or when the needle is not a movable part of it.
void make_needle_model(t_needle_model& model)
{
    const t_3d_object_id database = get_ui_3d_database();
    if (model.overlay != nullptr || database == NO_3D_OBJECT) {
        return;
    }
    const t_3d_object_id overlay = find_3d_object_by_name(database, OVERLAY_OBJECT);
    const t_3d_object_id needle = find_3d_sub_object_by_name(database, NEEDLE_SUB_OBJECT);
    if (!is_found(overlay) || !is_found(needle)) {
        return;
    }
    model.overlay = create_3d_object(overlay);
    build_3d_object_texture_lists(*model.overlay);
    t_3d_sub_object_query query{};
    query.instance = model.overlay;
    query.group_id = needle;
    if (find_3d_sub_object(query) == SUB_OBJECT_FOUND && query.state != nullptr &&
        query.state->movable != nullptr) {
        model.needle_pose = query.state->movable;
        model.rest_angles = model.needle_pose->angles;
    }
}

}  // namespace

void build_dials(t_ui_object* /*container*/, int32_t player)
{
    if (t_needle_state* needle = needle_of(player)) {
        *needle = {};
    }
}

void reset_dials(int32_t player)
{
    t_needle_state* needle = needle_of(player);
    if (needle == nullptr) {
        return;
    }
    const int32_t players = get_human_player_count();
    *needle = {};
    needle->angle = get_needle_angle(0.0f, SMALLEST_FULL_SCALE);
    needle->active = 1;
    needle->mode = players <= 1 ? DIAL_MODE_ANALOGUE : DIAL_MODE_DIGITAL;
    needle->three_d = players < 2 ? 1 : 0;
    make_needle_model(*model_of(player));
}

void release_dials(int32_t player)
{
    if (t_needle_state* needle = needle_of(player)) {
        needle->active = 0;
        needle->dial_drawn = 0;
        destroy_needle_model(*model_of(player));
    }
}

const t_needle_state& get_needle_state(int32_t player)
{
    const t_needle_state* needle = needle_of(player);
    return needle != nullptr ? *needle : dials.needles[0];
}

void load_dial_graphics()
{
    t_dial_pictures& p = dials.pictures;
    if (p.dial != nullptr) {
        return;
    }
    const bool wide = is_widescreen() != 0;
    p.dial = load_race_picture(wide ? "graphics\\speedo\\dialwpal.psd" : "graphics\\speedo\\dialpal.psd");
    p.abs_lamp = load_race_picture(wide ? "graphics\\speedo\\abswd.psd" : "graphics\\speedo\\abs.psd");
    p.tcs_lamp = load_race_picture(wide ? "graphics\\speedo\\tcswd.psd" : "graphics\\speedo\\tcs.psd");
}

void free_dial_graphics()
{
    free_picture(dials.pictures.dial);
    free_picture(dials.pictures.abs_lamp);
    free_picture(dials.pictures.tcs_lamp);
}

namespace {

// The panel's top left, display pixels: its picture 10 layout pixels in from the bottom right
// corner of the player's view.
t_dials_anchor panel_origin(int32_t player)
{
    const t_needle_state& needle = get_needle_state(player);
    const t_texture_graphic* panel = panel_picture(needle.mode);
    const t_hud_viewport v = get_player_hud_viewport_by_id(player);
    const float margin_x = scale_x_to_display(DIAL_MARGIN);
    const float margin_y = scale_y_to_display(DIAL_MARGIN);
    return {(v.x + v.width) * display_w() - margin_x - hud_picture_width(panel),
            (v.y + v.height) * display_h() - margin_y - hud_picture_height(panel)};
}

}  // namespace

t_dials_anchor get_dials_anchor(int32_t player)
{
    t_dials_anchor at = panel_origin(player);
    // The small digital panel is placed by its bottom left, so that the gauge's upward offset
    // keeps it beside the panel and clear of the messages in the middle of the view.
    if (get_needle_state(player).mode == DIAL_MODE_DIGITAL) {
        at.y += hud_picture_height(panel_picture(DIAL_MODE_DIGITAL));
    }
    return at;
}

void draw_dials(t_entity* viewed_car, int32_t player)
{
    t_needle_state* needle = needle_of(player);
    if (viewed_car == nullptr || viewed_car->type != ENTITY_TYPE_CAR || needle == nullptr ||
        get_replay_mode() == REPLAY_MODE_PLAYING) {
        return;
    }
    const int32_t full_scale = get_rev_dial_full_scale(engine_limit(viewed_car));
    const float rpm = get_entity_float(viewed_car, FLOAT_TYPE_ENGINE_RPM);
    needle->angle = get_needle_angle(rpm, full_scale);
    const t_texture_graphic* panel = panel_picture(needle->mode);
    const t_dials_anchor at = panel_origin(player);
    const float w = hud_picture_width(panel);
    const float h = hud_picture_height(panel);
    draw_hud_picture(panel, at.x, at.y, OPAQUE_WHITE);
    const float centre_x = at.x + w * PIVOT_X;
    if (needle->mode == DIAL_MODE_ANALOGUE) {
        draw_rev_numbers(at.x, at.y, w, h, full_scale);
        draw_gear(viewed_car, centre_x, at.y + h * GEAR_Y, true);
        draw_speed(viewed_car, centre_x, at.y + h * SPEED_Y, false);
        draw_lamps(player, centre_x, at.y + h * LAMP_Y);
        // The needle itself is a 3D model, drawn over the dial by the race view's HUD pass.
        needle->pivot_x = centre_x;
        needle->pivot_y = at.y + h * PIVOT_Y;
        needle->length_x = w * NEEDLE_LENGTH;
        // As long down the screen as a layout pixel is high for each that is wide.
        needle->length_y = needle->length_x * display_h() / (display_w() * LAYOUT_ASPECT);
        needle->dial_drawn = needle->active;
        return;
    }
    draw_digital_revs(viewed_car, at.x, at.y, full_scale);
    const float gear_x = at.x + w * 0.2f;
    // The medium gears: the big ones would reach below the small panel.
    draw_gear(viewed_car, gear_x, at.y + hud_picture_height(get_ui_graphic(UI_GRAPHIC_DIGITAL1)), false);
    draw_speed(viewed_car, at.x + w * 0.62f, at.y + hud_picture_height(get_ui_graphic(UI_GRAPHIC_DIGITAL1)),
               false);
}

void set_needle_view(t_3d_view* view)
{
    const float w = display_w();
    const float h = display_h();
    set_3d_view_viewport(view, 0, 0, display_width, display_height);
    set_3d_view_clip_range(view, NEEDLE_VIEW_FAR, NEEDLE_VIEW_NEAR, 1.0f, 0.0f);
    set_3d_view_centre(view, w * 0.5f, h * 0.5f);
    set_3d_view_projection(view, w, h, NEEDLE_VIEW_FOV,
                           2.0f * std::atan(LAYOUT_ASPECT * std::tan(NEEDLE_VIEW_FOV * 0.5f)),
                           APPROXIMATION_FIELD_AND_DISPLAY);
}

void place_needle_model(t_matrix& matrix, const t_3d_view& view, float pivot_x, float pivot_y, float length_x,
                        float length_y)
{
    // Display pixels per camera-space unit at unit depth, and the view's centre.
    const auto vw = static_cast<float>(view.viewport_x1 - view.viewport_x0);
    const auto vh = static_cast<float>(view.viewport_y1 - view.viewport_y0);
    const float sx = vw * 0.5f / std::tan(view.horizontal_fov * 0.5f);
    const float sy = vh * 0.5f / std::tan(view.vertical_fov * 0.5f);
    const float cx = static_cast<float>(view.viewport_x0) + vw * 0.5f;
    const float cy = static_cast<float>(view.viewport_y0) + vh * 0.5f;
    // The model's blade is one unit long: it stands as far away as makes that unit length_x
    // pixels across, and its up axis is stretched to make it length_y pixels down.
    const float depth = length_x > 0.0f ? sx / length_x : NEEDLE_VIEW_FAR;
    set_identity_matrix(matrix);
    set_matrix_row(matrix, MATRIX_ROW_SIDE, {1.0f, 0.0f, 0.0f});
    set_matrix_row(matrix, MATRIX_ROW_UP, {0.0f, 0.0f, -1.0f});  // the face turned to the viewer
    set_matrix_row(matrix, MATRIX_ROW_FORWARD, {0.0f, length_y * depth / sy, 0.0f});
    set_matrix_row(matrix, MATRIX_ROW_POSITION,
                   {(pivot_x - cx) * depth / sx, (cy - pivot_y) * depth / sy, depth});
}

void draw_speedo_needle(t_entity* player_entity)
{
    if (player_entity == nullptr) {
        return;
    }
    const int32_t player = get_entity_int(player_entity, INT_TYPE_PLAYER_ID);
    t_needle_state* needle = needle_of(player);
    t_needle_model* model = model_of(player);
    if (needle == nullptr) {
        return;
    }
    const bool drawn = needle->dial_drawn != 0;
    needle->dial_drawn = 0;
    const t_3d_view* view = get_current_3d_view();
    if (!drawn || needle->three_d == 0 || get_human_player_count() != 1 ||
        get_replay_mode() == REPLAY_MODE_PLAYING || model->overlay == nullptr || view == nullptr) {
        return;
    }
    if (model->needle_pose != nullptr) {
        model->needle_pose->angles = {model->rest_angles.x + needle->angle, model->rest_angles.y,
                                      model->rest_angles.z, 1.0f};
    }
    place_needle_model(model->overlay->matrix, *view, needle->pivot_x, needle->pivot_y, needle->length_x,
                       needle->length_y);
    add_3d_object_to_render_list(*model->overlay);
}
