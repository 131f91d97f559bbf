#include "screens/i_rcmess.h"

#include <algorithm>
#include <cmath>

#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/log.h"
#include "screens/i_hud.h"
#include "screens/i_hud_draw.h"
#include "screens/i_mirror.h"
#include "ui/a_pictures.h"

namespace {

constexpr std::array<uint32_t, 3> CLASS_COLOURS = {0xFFD9521DU, 0xFF1E7932U, 0xFFE2E02EU};
constexpr std::array<float, 3> IDLE_SCALE = {0.6f, 0.6f, 0.25f};
constexpr int32_t CORNER_COLUMNS = 4;  // frames across the corner picture
constexpr int32_t CORNER_ROWS = (RACE_MESSAGE_TYPE_COUNT + CORNER_COLUMNS - 1) / CORNER_COLUMNS;
constexpr float ICON_MARGIN_X = 14.0f;  // layout pixels from the viewport's right edge
constexpr float ICON_TOP = 0.22f;       // fraction of the viewport's height
constexpr float ICON_BELOW_ANCHOR = 0.01f;
constexpr uint32_t FULL_ALPHA = 255;

constexpr t_race_message NO_MESSAGE = {
    -1,
    0,
    RACE_MESSAGE_PHASE_IDLE,
    0.0f,
    0.0f,
    0.0f,
    RACE_MESSAGE_FADE_IN,
    RACE_MESSAGE_FADE_OUT,
    RACE_MESSAGE_PULSE,
    0.0f,
    0,
    0,
    IDLE_SCALE,
    -1,
    0,
    0.0f,
};

std::array<t_race_message, HUD_PLAYER_COUNT> messages = {NO_MESSAGE, NO_MESSAGE};

t_race_message* message_of(int32_t player)
{
    return player >= 0 && player < HUD_PLAYER_COUNT ? &messages[static_cast<std::size_t>(player)] : nullptr;
}

uint32_t alpha_of(const t_race_message& m)
{
    return m.colour >> 24;
}

void set_alpha(t_race_message& m, uint32_t alpha)
{
    m.colour = (m.colour & 0x00FFFFFFU) | (std::min(alpha, FULL_ALPHA) << 24);
}

uint32_t fraction_alpha(float remaining, float length)
{
    if (!(length > 0.0f) || remaining <= 0.0f) {
        return 0;
    }
    return static_cast<uint32_t>(std::min(remaining / length, 1.0f) * 255.0f);
}

// Full once the fade-in time has run out, not before.
void fade_in(t_race_message& m, float dt)
{
    const float left = m.fade_in_length > 0.0f ? std::clamp(m.fade_in / m.fade_in_length, 0.0f, 1.0f) : 0.0f;
    set_alpha(m, static_cast<uint32_t>(255.0f - left * 255.0f));
    m.fade_in -= dt;
}

void fade_out(t_race_message& m, float dt)
{
    set_alpha(m, fraction_alpha(m.fade_out, m.fade_out_length));
    m.fade_out -= dt;
    if (alpha_of(m) == 0) {
        m.phase = RACE_MESSAGE_PHASE_IDLE;
    }
}

// The alpha dips to half and comes back once a pulse length.
void pulse(t_race_message& m, float dt)
{
    m.pulse -= dt;
    if (m.pulse <= 0.0f) {
        m.pulse = m.pulse_length;
        set_alpha(m, FULL_ALPHA);
        return;
    }
    const float f = m.pulse_length > 0.0f ? m.pulse / m.pulse_length : 0.0f;
    set_alpha(m, static_cast<uint32_t>(127.5f + 127.5f * std::fabs(2.0f * f - 1.0f)));
}

void step_active(t_race_message& m, float dt)
{
    switch (m.phase) {
    case RACE_MESSAGE_PHASE_IDLE:
        m.phase = RACE_MESSAGE_PHASE_FADING_IN;
        fade_in(m, dt);
        break;
    case RACE_MESSAGE_PHASE_FADING_IN:
        fade_in(m, dt);
        if (alpha_of(m) == FULL_ALPHA) {
            m.phase = RACE_MESSAGE_PHASE_HELD;
        }
        break;
    case RACE_MESSAGE_PHASE_HELD:
        set_alpha(m, FULL_ALPHA);
        if (m.suggested_gear_state == SUGGESTED_GEAR_SHOWN) {
            m.phase = RACE_MESSAGE_PHASE_PULSING;
            m.pulse = m.pulse_length;
        }
        break;
    case RACE_MESSAGE_PHASE_PULSING:
        pulse(m, dt);
        if (m.suggested_gear_state != SUGGESTED_GEAR_SHOWN) {
            m.visible = 0;
        }
        break;
    case RACE_MESSAGE_PHASE_FADING_OUT:
        fade_out(m, dt);
        break;
    default:
        break;
    }
}

void step_inactive(t_race_message& m, float dt)
{
    switch (m.phase) {
    case RACE_MESSAGE_PHASE_IDLE:
        m.scale = IDLE_SCALE;
        m.display_time = RACE_MESSAGE_DISPLAY_TIME;
        set_alpha(m, 0);
        break;
    case RACE_MESSAGE_PHASE_HELD:
        m.phase = RACE_MESSAGE_PHASE_FADING_OUT;
        break;
    case RACE_MESSAGE_PHASE_PULSING:
        if (alpha_of(m) == FULL_ALPHA) {
            m.phase = RACE_MESSAGE_PHASE_FADING_OUT;
        } else {
            pulse(m, dt);
        }
        break;
    case RACE_MESSAGE_PHASE_FADING_IN:
        fade_in(m, dt);
        if (alpha_of(m) == FULL_ALPHA) {
            m.phase = RACE_MESSAGE_PHASE_FADING_OUT;
        }
        break;
    case RACE_MESSAGE_PHASE_FADING_OUT:
        fade_out(m, dt);
        break;
    default:
        break;
    }
}

}  // namespace

uint32_t get_race_message_colour(int32_t type)
{
    return CLASS_COLOURS[static_cast<std::size_t>(((type % 3) + 3) % 3)];
}

void i_rcmess(int32_t player, int32_t type)
{
    if (type < 0 || type >= RACE_MESSAGE_TYPE_COUNT) {
        fatal_error("i_rcmess: unknown type %d", type);
    }
    t_race_message* m = message_of(player);
    if (m == nullptr || get_player_entity_by_id(player) == nullptr ||
        get_replay_mode() == REPLAY_MODE_PLAYING) {
        return;
    }
    const uint32_t alpha = alpha_of(*m);
    m->type = type;
    m->colour = (get_race_message_colour(type) & 0x00FFFFFFU) | (alpha << 24);
    m->fade_in_length = m->fade_in = RACE_MESSAGE_FADE_IN;
    m->fade_out_length = m->fade_out = RACE_MESSAGE_FADE_OUT;
    m->pulse_length = m->pulse = RACE_MESSAGE_PULSE;
    m->display_time = RACE_MESSAGE_DISPLAY_TIME;
    m->changed = 1;
}

void set_race_message_visible(int32_t player, int32_t visible)
{
    if (t_race_message* m = message_of(player)) {
        m->visible = visible != 0 ? 1 : 0;
    }
}

void show_suggested_gear(int32_t gear, int32_t player)
{
    if (t_race_message* m = message_of(player)) {
        m->suggested_gear = gear;
        m->suggested_gear_state = SUGGESTED_GEAR_SHOWN;
        m->suggested_gear_timer = 0.0f;
    }
}

const t_race_message& get_race_message(int32_t player)
{
    const t_race_message* m = message_of(player);
    return m != nullptr ? *m : messages[0];
}

void build_race_messages(t_ui_object* /*container*/, int32_t player)
{
    reset_race_messages(player);
}

void reset_race_messages(int32_t player)
{
    if (t_race_message* m = message_of(player)) {
        *m = NO_MESSAGE;
    }
}

void release_race_messages(int32_t player)
{
    reset_race_messages(player);
}

void step_race_message(int32_t player, float frame_time)
{
    t_race_message* m = message_of(player);
    if (m == nullptr) {
        return;
    }
    if (m->suggested_gear_state == SUGGESTED_GEAR_SHOWN) {
        m->suggested_gear_timer += frame_time;
        if (m->suggested_gear_timer >= SUGGESTED_GEAR_SECONDS) {
            m->suggested_gear_state = SUGGESTED_GEAR_STALE;
        }
    }
    m->display_time -= frame_time;
    if (m->display_time <= 0.0f && m->phase != RACE_MESSAGE_PHASE_IDLE) {
        m->visible = 0;
    }
    if (m->visible != 0 && m->type >= 0) {
        step_active(*m, frame_time);
    } else {
        step_inactive(*m, frame_time);
    }
}

void draw_race_messages(int32_t player)
{
    step_race_message(player, get_frame_dt());
    const t_race_message& m = get_race_message(player);
    const t_texture_graphic* base = get_ui_graphic(UI_GRAPHIC_CORNBASE);
    const t_texture_graphic* corners = get_ui_graphic(UI_GRAPHIC_CORNERS);
    if (m.type < 0 || alpha_of(m) == 0 || corners == nullptr ||
        is_player_assist_off(player, DRIVER_ASSIST_CORNER_WARNING) != 0) {
        return;
    }
    const t_hud_viewport v = get_player_hud_viewport_by_id(player);
    const auto w = static_cast<float>(display_width);
    const auto h = static_cast<float>(display_height);
    const float cell_w = hud_picture_width(corners) / static_cast<float>(CORNER_COLUMNS);
    const float cell_h = hud_picture_height(corners) / static_cast<float>(CORNER_ROWS);
    const float box_w = std::max(cell_w, hud_picture_width(base));
    const float box_h = std::max(cell_h, hud_picture_height(base));
    float x = (v.x + v.width) * w - scale_x_to_display(ICON_MARGIN_X) - box_w;
    float y = (v.y + v.height * ICON_TOP) * h;
    t_entity* camera = get_player_camera_entity(get_player_entity_by_id(player));
    const int32_t view = camera != nullptr ? get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE) : -1;
    if (get_game_display_option_a() != 0 &&
        (view == CAMERA_SUB_TYPE_COCKPIT || view == CAMERA_SUB_TYPE_COCKPIT_CENTRE)) {
        const t_hud_anchor anchor = get_player_hud_anchor(player, 1);
        x = (anchor.x + anchor.width) * w + scale_x_to_display(ICON_MARGIN_X);
        y = (anchor.y + ICON_BELOW_ANCHOR) * h;
    }
    const uint32_t fade = alpha_of(m) << 24;
    draw_hud_picture(base, x + (box_w - hud_picture_width(base)) * 0.5f,
                     y + (box_h - hud_picture_height(base)) * 0.5f, fade | 0x00FFFFFFU);
    // The type's cell of the corner picture's grid, four across.
    const float cx = x + (box_w - cell_w) * 0.5f;
    const float cy = y + (box_h - cell_h) * 0.5f;
    const float left = cx - static_cast<float>(m.type % CORNER_COLUMNS) * cell_w;
    const float top = cy - static_cast<float>(m.type / CORNER_COLUMNS) * cell_h;
    const t_clip_rectangle saved = get_clip_rectangle();
    set_clip_rectangle(std::max(cx, saved.left), std::max(cy, saved.top), std::min(cx + cell_w, saved.right),
                       std::min(cy + cell_h, saved.bottom));
    draw_texture_graphic(left, top, left + hud_picture_width(corners), top + hud_picture_height(corners),
                         corners, m.colour);
    set_clip_rectangle(saved.left, saved.top, saved.right, saved.bottom);
}
