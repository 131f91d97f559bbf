#include "screens/i_mirror.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "databases/db_car.h"
#include "databases/db_engine.h"
#include "databases/track/track_data.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/vehicle/car/cr_funcs.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/mobile/vehicle/car/cr_states.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_skill.h"
#include "game/g_timeaccl.h"
#include "game/translat.h"
#include "graphics/device/device.h"
#include "graphics/device/screens.h"
#include "graphics/pictures/texture_graphics.h"
#include "physics/car_model.h"
#include "screens/i_dials.h"
#include "screens/i_hud.h"
#include "screens/i_hud_draw.h"
#include "ui/a_pictures.h"
#include "ui/a_widgets.h"

namespace {

struct t_mirror_state {
    t_texture_graphic* rear_view;
    t_texture_graphic* fuel_strip;
    std::array<float, HUD_PLAYER_COUNT> stopwatch;  // seconds, PIT_STOPWATCH_OFF while off
};

t_mirror_state mirror = {nullptr, nullptr, {PIT_STOPWATCH_OFF, PIT_STOPWATCH_OFF}};

constexpr float ANCHOR_TOP = 0.075f;        // below the viewport's top, fraction of the screen
constexpr float ANCHOR_TRIM_WIDTH = 20.0f;  // layout pixels
constexpr float ANCHOR_TRIM_HEIGHT = 2.0f;  // layout pixels
constexpr float LOOK_RANGE_FACTOR = 3.0f;   // the range is this many times the two cars' lengths
constexpr float BAR_WIDTH = 7.0f;           // layout pixels
constexpr float BAR_HEIGHT = 9.0f;
constexpr float BAR_SIDE_OFFSET = 0.18f;    // of the picture's width, from its centre
constexpr float DEFAULT_CAR_LENGTH = 4.5f;  // metres, for a car without dimensions
constexpr int32_t FUEL_FRAMES = 6;
constexpr float LOW_FUEL_LAPS = 3.0f;
constexpr int32_t LOW_FUEL_RACE_LAPS = 3;
constexpr float METRES_PER_KILOMETRE = 1000.0f;
// Fraction of the viewport's height: where the start lights hang, which never show while a car
// stands in the pits being serviced.
constexpr float STOPWATCH_Y = 0.2f;

struct t_fuel_offset {
    float x;  // fractions of the display
    float y;
};
constexpr t_fuel_offset FUEL_ONE_PLAYER = {-0.17f, 0.05f};
constexpr t_fuel_offset FUEL_ONE_PLAYER_WIDE = {-0.14f, 0.05f};
constexpr t_fuel_offset FUEL_TWO_PLAYERS = {-0.2f, -0.05f};

float display_w()
{
    return static_cast<float>(display_width);
}

float display_h()
{
    return static_cast<float>(display_height);
}

float car_length(t_entity* car)
{
    const auto* data = static_cast<const t_car_data*>(get_entity_ptr(car, PTR_TYPE_CAR_DATA));
    return data != nullptr && data->dimensions[2] > 0.0f ? data->dimensions[2] : DEFAULT_CAR_LENGTH;
}

bool is_car_running(t_entity* car)
{
    switch (get_entity_int(car, INT_TYPE_CAR_RACE_STATE)) {
    case CAR_RACE_STATE_POSITION_BATTLE:
    case CAR_RACE_STATE_IN_LAP:
    case CAR_RACE_STATE_OUT_LAP:
    case CAR_RACE_STATE_FLYING_LAP:
    case CAR_RACE_STATE_RACING:
        return true;
    default:
        return false;
    }
}

int32_t count_race_cars()
{
    t_entity* race = get_race_entity();
    int32_t count = 0;
    for (t_entity* car = race != nullptr ? get_entity_first(race, LIST_TYPE_CAR) : nullptr; car != nullptr;
         car = get_entity_successor(car, LIST_TYPE_CAR)) {
        ++count;
    }
    return count;
}

}  // namespace

int32_t walk_proximity_cars(t_entity* own, t_entity* (*step)(t_entity*), float lap_length,
                            const t_proximity_visit& visit)
{
    int32_t visited = 0;
    if (own == nullptr || step == nullptr) {
        return visited;
    }
    // Each other car is looked at once at most, so a field that is all within range ends after
    // one round, and a car missing from the race's list ends after as many steps as there are cars.
    const int32_t limit = count_race_cars();
    int32_t steps = 0;
    for (t_entity* other = step(own); other != nullptr && other != own && steps < limit;
         other = step(other), ++steps) {
        if (is_car_in_pit_state(other) != 0) {
            continue;
        }
        const float range = (car_length(own) + car_length(other)) * LOOK_RANGE_FACTOR;
        const float gap = get_lap_fraction_gap(own, other) * lap_length;
        if (gap > range) {
            break;
        }
        ++visited;
        if (visit) {
            visit(other, gap, range);
        }
    }
    return visited;
}

namespace {

// Draws the bars of the cars on one side of the player's car in race order, from the nearest,
// until one lies beyond the look range.
void draw_bars(t_entity* own, t_entity* (*step)(t_entity*), float sign, const t_hud_anchor& a,
               float lap_length)
{
    const float own_offset = get_car_total_line_offset(own);
    const float centre_x = (a.x + a.width * 0.5f) * display_w();
    const float centre_y = (a.y + a.height * 0.5f) * display_h();
    const float half_h = a.height * 0.5f * display_h();
    const float bar_w = scale_x_to_display(BAR_WIDTH);
    const float bar_h = scale_y_to_display(BAR_HEIGHT);
    walk_proximity_cars(own, step, lap_length, [&](t_entity* other, float gap, float range) {
        const float d = get_car_total_line_offset(other) - own_offset;
        const float side = d > 0.0f ? -1.0f : 1.0f;  // the offset grows to the left
        const float x = centre_x + side * a.width * BAR_SIDE_OFFSET * display_w() - bar_w * 0.5f;
        const float y = centre_y + sign * std::min(gap / range, 1.0f) * (half_h - bar_h) - bar_h * 0.5f;
        draw_filled_rectangle(static_cast<int32_t>(x), static_cast<int32_t>(y),
                              static_cast<int32_t>(x + bar_w), static_cast<int32_t>(y + bar_h),
                              get_proximity_bar_colour(d));
    });
}

t_hud_text stopwatch_text(float seconds)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f ", static_cast<double>(seconds));
    t_hud_text text = {};
    for (std::size_t i = 0; digits[i] != '\0' && i < static_cast<std::size_t>(HUD_TEXT_LENGTH); ++i) {
        text[i] = static_cast<char16_t>(digits[i]);
    }
    append_hud_text(text, get_language_text(TXT_SECONDS_ABREVIATED));
    return text;
}

}  // namespace

t_hud_anchor get_player_hud_anchor(int32_t player_id, int32_t exact)
{
    const t_hud_viewport v = get_player_hud_viewport_by_id(player_id);
    float pw = 0.0f;
    float ph = 0.0f;
    if (mirror.rear_view != nullptr) {
        pw = static_cast<float>(mirror.rear_view->image_width);  // layout pixels
        ph = static_cast<float>(mirror.rear_view->image_height);
    }
    if (exact == 0) {
        pw -= ANCHOR_TRIM_WIDTH;
        ph -= ANCHOR_TRIM_HEIGHT;
    }
    // The picture's size is in layout pixels: as a fraction of the screen it is the same at any size.
    t_hud_anchor a{};
    a.width = scale_x_to_display(std::max(pw, 0.0f)) / display_w();
    a.height = scale_y_to_display(std::max(ph, 0.0f)) / display_h();
    a.x = v.x + (v.width - a.width) * 0.5f;
    a.y = v.y + ANCHOR_TOP + (exact == 0 ? scale_y_to_display(ANCHOR_TRIM_HEIGHT) / display_h() : 0.0f);
    return a;
}

void build_rear_view(t_ui_object* /*container*/, int32_t player)
{
    if (player == 0 && mirror.rear_view == nullptr) {
        mirror.rear_view = load_texture_graphic_file("graphics\\ingame\\rearview.psd",
                                                     UI_GRAPHICS_GROUP_SHARED, TEXTURE_LOAD_SYNCHRONOUS);
    }
}

uint32_t get_proximity_bar_colour(float lateral_distance)
{
    const float d = std::fabs(lateral_distance);
    if (d < 3.0f) {
        return 0xFFA60E0EU;
    }
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    if (d < 6.0f) {
        red = 220;
        green = static_cast<uint32_t>((d - 3.0f) / 3.0f * 134.0f);
        blue = 9;
    } else {
        red = static_cast<uint32_t>(135.0f - std::min(d - 6.0f, 4.0f) / 4.0f * 135.0f);
        green = 194;
        blue = 18;
    }
    return 0xFF000000U | (red << 16) | (green << 8) | blue;
}

void draw_rear_view_panel(t_entity* viewed_car, int32_t player)
{
    t_entity* player_entity = get_player_entity_by_id(player);
    const t_track_data* track = get_session_track_data();
    if (viewed_car == nullptr || viewed_car->type != ENTITY_TYPE_CAR || player_entity == nullptr ||
        graphics_state.caps.render_to_texture == 0 || get_game_display_option_a() == 0 ||
        is_player_mirror_active(player_entity) == 0 || track == nullptr) {
        return;
    }
    const t_hud_anchor exact = get_player_hud_anchor(player, 1);
    draw_hud_picture(mirror.rear_view, exact.x * display_w(), exact.y * display_h(), 0xFFFFFFFFU);
    const t_hud_anchor a = get_player_hud_anchor(player, 0);
    draw_bars(viewed_car, get_prev_car_wrapped, 1.0f, a, track->lap_length);
    draw_bars(viewed_car, get_next_car_wrapped, -1.0f, a, track->lap_length);
}

void load_fuel_gauge_graphic()
{
    if (mirror.fuel_strip != nullptr) {
        return;
    }
    const bool wide = is_widescreen() != 0;
    const bool ntsc = get_video_standard() == VIDEO_STANDARD_NTSC;
    const char* name = ntsc ? (wide ? "graphics\\ingame\\fuelwnts.psd" : "graphics\\ingame\\fuelntsc.psd")
                            : (wide ? "graphics\\ingame\\fuelw.psd" : "graphics\\ingame\\fuel.psd");
    mirror.fuel_strip = load_texture_graphic_file(name, UI_GRAPHICS_GROUP_HUD, TEXTURE_LOAD_SYNCHRONOUS);
}

void free_fuel_gauge_graphic()
{
    if (mirror.fuel_strip != nullptr) {
        free_texture_graphic(mirror.fuel_strip);
        mirror.fuel_strip = nullptr;
    }
}

int32_t get_fuel_gauge_frame(float fuel_fraction)
{
    const float empty = (1.0f - fuel_fraction) * static_cast<float>(FUEL_FRAMES);
    return std::clamp(static_cast<int32_t>(std::max(empty, 0.0f)), 0, FUEL_FRAMES - 1);
}

void draw_fuel_gauge(t_entity* player)
{
    if (player == nullptr || in_game_events_active() == 0 ||
        get_simulation_option_state(SIMULATION_OPTION_FULL) == 0 || mirror.fuel_strip == nullptr) {
        return;
    }
    const int32_t id = get_entity_int(player, INT_TYPE_PLAYER_ID);
    const t_car_model* model = get_player_car_model(id);
    if (model == nullptr) {
        return;
    }
    const t_dials_anchor anchor = get_dials_anchor(id);
    const t_fuel_offset offset = get_human_player_count() >= 2 ? FUEL_TWO_PLAYERS
                                 : is_widescreen() != 0        ? FUEL_ONE_PLAYER_WIDE
                                                               : FUEL_ONE_PLAYER;
    draw_graphic_cell(mirror.fuel_strip, static_cast<int32_t>(anchor.x + display_w() * offset.x),
                      static_cast<int32_t>(anchor.y + display_h() * offset.y),
                      get_fuel_gauge_frame(get_fuel_fraction(*model)), FUEL_FRAMES, 0xFFFFFFFFU);
}

bool is_low_fuel_warning_due(t_entity* car, bool any_laps_left)
{
    if (car == nullptr || get_simulation_option_state(SIMULATION_OPTION_FULL) == 0 ||
        get_car_player(car) == nullptr || !is_car_running(car)) {
        return false;
    }
    const auto* engine = static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA));
    const t_track_data* track = get_session_track_data();
    if (engine == nullptr || track == nullptr || !(engine->average_kpl > 0.0f) ||
        !(track->lap_length > 0.0f)) {
        return false;
    }
    // The car burns its speed over the engine's distance per unit of fuel (the drive step's rule).
    const float per_lap = track->lap_length / (engine->average_kpl * METRES_PER_KILOMETRE);
    if (get_entity_float(car, FLOAT_TYPE_FUEL_MASS) >= LOW_FUEL_LAPS * per_lap) {
        return false;
    }
    return any_laps_left || get_car_laps_remaining(car) >= LOW_FUEL_RACE_LAPS;
}

void reset_player_pit_stopwatch(int32_t player)
{
    if (player >= 0 && player < HUD_PLAYER_COUNT) {
        mirror.stopwatch[static_cast<std::size_t>(player)] = 0.0f;
    }
}

void clear_player_pit_stopwatch(int32_t player)
{
    if (player >= 0 && player < HUD_PLAYER_COUNT) {
        mirror.stopwatch[static_cast<std::size_t>(player)] = PIT_STOPWATCH_OFF;
    }
}

float get_player_pit_stopwatch(int32_t player)
{
    return player >= 0 && player < HUD_PLAYER_COUNT ? mirror.stopwatch[static_cast<std::size_t>(player)]
                                                    : PIT_STOPWATCH_OFF;
}

void draw_pit_stopwatch(int32_t player)
{
    if (player < 0 || player >= HUD_PLAYER_COUNT) {
        return;
    }
    float& seconds = mirror.stopwatch[static_cast<std::size_t>(player)];
    if (seconds < 0.0f) {
        return;
    }
    t_entity* car = get_player_car_entity(get_player_entity_by_id(player));
    if (car != nullptr && get_entity_int(car, INT_TYPE_CAR_RACE_STATE) == CAR_RACE_STATE_PIT_SERVICE) {
        seconds += get_frame_dt();
    }
    const t_hud_viewport v = get_player_hud_viewport_by_id(player);
    const t_hud_text text = stopwatch_text(seconds);
    draw_hud_text_centred(text.data(), (v.x + v.width * 0.5f) * display_w(),
                          (v.y + v.height * STOPWATCH_Y) * display_h(), HUD_FONT_MESSAGE,
                          HUD_HIGHLIGHT_COLOUR);
}
