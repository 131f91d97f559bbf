#include "screens/i_map.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_graphics.h"
#include "platform/maths/maths_vector.h"
#include "screens/i_hud.h"
#include "screens/i_hud_draw.h"
#include "ui/a_pictures.h"

namespace {

struct t_map_state {
    t_texture_graphic* map;
    t_texture_graphic* dot;        // dot_car
    t_texture_graphic* other_dot;  // dot_car2
    t_track_map_layout layout;
    int32_t other_dots;
};

t_map_state map_state = {};

constexpr float MAP_LEFT = 0.02f;          // from the viewport's left, fraction of the screen
constexpr float MAP_BELOW = -0.02f;        // from the viewport's bottom, fraction of the screen
constexpr float ONE_PLAYER_SHIFT = 20.0f;  // layout pixels to the right
constexpr float TWO_PLAYER_FACTOR = 0.5f;  // the two-player map's rectangle
constexpr float DOT_PIXELS = 13.0f;        // at a display 640 wide
constexpr float DOT_SCALE = DOT_PIXELS / 640.0f;
constexpr float BOUNDS_MARGIN = 0.5f;  // of the widest road, around the centre line
constexpr uint32_t MAP_COLOUR = 0xCCFFFFFFU;
constexpr uint32_t OTHER_COLOUR = 0xFFFFFFFFU;
constexpr uint32_t CATEGORY_COLOUR = 0xFFFFFF00U;
constexpr std::array<uint32_t, HUD_PLAYER_COUNT> PLAYER_COLOURS = {0xFFD23030U, 0xFF0064C8U};

float display_w()
{
    return static_cast<float>(display_width);
}

float display_h()
{
    return static_cast<float>(display_height);
}

bool is_human_car(t_entity* car)
{
    return get_car_player(car) != nullptr || get_entity_int(car, INT_TYPE_ENTITY_PLAYER_TYPE) != 0;
}

// The world bounds of the session's track: the square the track record gives its map (min x,
// min z, max x, max z, metres), or, for a record that gives none, the centre line with half its
// widest road around it.
void find_world_bounds(t_track_map_layout& l)
{
    const t_track_record* record = get_current_track();
    if (record != nullptr && record->map_offsets[2] > record->map_offsets[0] &&
        record->map_offsets[3] > record->map_offsets[1]) {
        l.world_left = static_cast<float>(record->map_offsets[0]);
        l.world_bottom = static_cast<float>(record->map_offsets[1]);
        l.world_right = static_cast<float>(record->map_offsets[2]);
        l.world_top = static_cast<float>(record->map_offsets[3]);
        return;
    }
    const t_track_data* track = get_session_track_data();
    l.world_left = l.world_bottom = std::numeric_limits<float>::max();
    l.world_right = l.world_top = -std::numeric_limits<float>::max();
    float widest = 0.0f;
    for (int32_t i = 0; track != nullptr && i < track->node_count; ++i) {
        const t_vector4& p = track->centre_points[i];
        l.world_left = std::min(l.world_left, p.x);
        l.world_right = std::max(l.world_right, p.x);
        l.world_bottom = std::min(l.world_bottom, p.z);
        l.world_top = std::max(l.world_top, p.z);
        widest = track->node_widths != nullptr ? std::max(widest, track->node_widths[i]) : widest;
    }
    if (l.world_left > l.world_right) {
        l.world_left = l.world_bottom = -1.0f;
        l.world_right = l.world_top = 1.0f;
    }
    const float margin = widest * BOUNDS_MARGIN;
    l.world_left -= margin;
    l.world_bottom -= margin;
    l.world_right += margin;
    l.world_top += margin;
}

// The map's rectangle within the picture: the track record's four map-pixel values (layout
// pixels), or the whole picture when they give none.
void find_map_rectangle(t_track_map_layout& l, int32_t players)
{
    const t_track_record* record = get_current_track();
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    if (record != nullptr && record->map_graphic_offsets[2] > record->map_graphic_offsets[0] &&
        record->map_graphic_offsets[3] > record->map_graphic_offsets[1]) {
        left = scale_x_to_display(static_cast<float>(record->map_graphic_offsets[0]));
        top = scale_y_to_display(static_cast<float>(record->map_graphic_offsets[1]));
        right = scale_x_to_display(static_cast<float>(record->map_graphic_offsets[2]));
        bottom = scale_y_to_display(static_cast<float>(record->map_graphic_offsets[3]));
        if (players == 2) {
            left *= TWO_PLAYER_FACTOR;
            top *= TWO_PLAYER_FACTOR;
            right *= TWO_PLAYER_FACTOR;
            bottom *= TWO_PLAYER_FACTOR;
        }
    }
    // The rectangle never reaches past the picture.
    const float pw = hud_picture_width(map_state.map);
    const float ph = hud_picture_height(map_state.map);
    if (right <= left || bottom <= top || right > pw || bottom > ph) {
        left = 0.0f;
        top = 0.0f;
        right = pw;
        bottom = ph;
    }
    l.map_left = left;
    l.map_top = top;
    l.map_right = right;
    l.map_bottom = bottom;
}

void draw_dot(int32_t player, const t_texture_graphic* dot, t_entity* car, uint32_t colour)
{
    if (dot == nullptr || car == nullptr) {
        return;
    }
    t_vector4 position{};
    get_entity_vector(car, VECTOR_TYPE_POSITION, position);
    float x = 0.0f;
    float y = 0.0f;
    map_world_point(player, position.x, position.z, x, y);
    const float size = display_width == 640 ? DOT_PIXELS : display_w() * DOT_SCALE;
    draw_texture_graphic(x - size * 0.5f, y - size * 0.5f, x + size * 0.5f, y + size * 0.5f, dot, colour);
}

t_texture_graphic* load_once(t_texture_graphic*& slot, const char* name)
{
    if (slot == nullptr) {
        slot = load_texture_graphic_file(name, UI_GRAPHICS_GROUP_SHARED, TEXTURE_LOAD_SYNCHRONOUS);
    }
    return slot;
}

}  // namespace

void build_track_map(t_ui_object* /*container*/, int32_t /*player*/)
{
    load_once(map_state.dot, "graphics\\trackmap\\dot_car.psd");
    load_once(map_state.other_dot, "graphics\\trackmap\\dot_car2.psd");
}

void layout_track_map(int32_t player)
{
    if (player < 0 || player >= HUD_PLAYER_COUNT) {
        return;
    }
    t_track_map_layout& l = map_state.layout;
    const int32_t players = get_human_player_count();
    find_world_bounds(l);
    find_map_rectangle(l, players);
    const t_hud_viewport v = get_player_hud_viewport_by_id(player);
    const auto p = static_cast<std::size_t>(player);
    l.origin_x[p] =
        display_w() * (v.x + MAP_LEFT) + (players == 1 ? scale_x_to_display(ONE_PLAYER_SHIFT) : 0.0f);
    l.origin_y[p] = display_h() * (v.y + v.height + MAP_BELOW) - hud_picture_height(map_state.map);
}

const t_track_map_layout& get_track_map_layout()
{
    return map_state.layout;
}

void load_track_map_graphic()
{
    const t_track_record* record = get_current_track();
    if (map_state.map != nullptr || record == nullptr || record->directory == nullptr) {
        return;
    }
    char name[TRACK_FILE_NAME_CAPACITY];
    const char* folder =
        get_human_player_count() == 2 ? "graphics\\trackmap\\2player\\" : "graphics\\trackmap\\";
    std::snprintf(name, sizeof name, "%s%s.%s", folder, record->directory, "psd");
    map_state.map = load_texture_graphic_file(name, UI_GRAPHICS_GROUP_HUD, TEXTURE_LOAD_SYNCHRONOUS);
}

void free_track_map_graphic()
{
    if (map_state.map != nullptr) {
        free_texture_graphic(map_state.map);
        map_state.map = nullptr;
    }
}

bool is_track_map_loaded()
{
    return map_state.map != nullptr;
}

void map_world_point(int32_t player, float x, float z, float& map_x, float& map_y)
{
    const t_track_map_layout& l = map_state.layout;
    const auto p = static_cast<std::size_t>(std::clamp(player, 0, HUD_PLAYER_COUNT - 1));
    const float across = l.world_right - l.world_left;
    const float up = l.world_top - l.world_bottom;
    const float fx = across > 0.0f ? (x - l.world_left) / across : 0.5f;
    const float fz = up > 0.0f ? (z - l.world_bottom) / up : 0.5f;
    map_x = l.origin_x[p] + l.map_left + fx * (l.map_right - l.map_left);
    map_y = l.origin_y[p] + l.map_bottom - fz * (l.map_bottom - l.map_top);
}

int32_t get_track_map_other_dot_count()
{
    return map_state.other_dots;
}

void draw_track_map(t_entity* player)
{
    map_state.other_dots = 0;
    t_entity* race = get_race_entity();
    const int32_t players = get_human_player_count();
    if (player == nullptr || race == nullptr || get_game_display_option_b() == 0 || players < 1 ||
        in_game_events_active() == 0 || map_state.map == nullptr) {
        return;
    }
    const int32_t id = std::clamp(get_entity_int(player, INT_TYPE_PLAYER_ID), 0, HUD_PLAYER_COUNT - 1);
    const t_track_map_layout& l = map_state.layout;
    const auto p = static_cast<std::size_t>(id);
    draw_hud_picture(map_state.map, l.origin_x[p], l.origin_y[p], MAP_COLOUR);
    t_entity* viewed = get_player_viewed_entity(player);
    if (viewed == nullptr) {
        viewed = get_entity_first(race, LIST_TYPE_CAR);
    }
    // At most 28 of the other cars are looked at; those in the pits get no dot.
    const int32_t category = get_player_category(id);
    int32_t counted = 0;
    for (t_entity* car = get_entity_first(race, LIST_TYPE_CAR);
         car != nullptr && counted < TRACK_MAP_OTHER_DOTS; car = get_entity_successor(car, LIST_TYPE_CAR)) {
        if (is_human_car(car) || car == viewed) {
            continue;
        }
        ++counted;
        if (is_car_in_pit_state(car) != 0) {
            continue;
        }
        const bool mine = get_car_category(car) == category;
        draw_dot(id, mine ? map_state.dot : map_state.other_dot, car, mine ? CATEGORY_COLOUR : OTHER_COLOUR);
        ++map_state.other_dots;
    }
    for (int32_t other = 0; other < HUD_PLAYER_COUNT; ++other) {
        t_entity* other_player = get_player_entity_by_id(other);
        if (other_player == nullptr) {
            continue;
        }
        t_entity* car = get_player_car_entity(other_player);
        const uint32_t colour = PLAYER_COLOURS[static_cast<std::size_t>(other)];
        draw_dot(id, map_state.dot, car, colour);
        if (other == id && viewed != car) {
            draw_dot(id, map_state.dot, viewed, colour);
        }
    }
}
