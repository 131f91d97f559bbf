// Small per-player HUD elements: the rear-view proximity panel (bars for the cars close behind or
// alongside), the fuel gauge, the pit stopwatch, and the anchor rectangle of the rear-view picture
// that the start lights and the race messages are placed by.
#pragma once

#include <cstdint>
#include <functional>

#include "entity/system/en_types.h"

struct t_ui_object;

// A rectangle as fractions of the screen.
struct t_hud_anchor {
    float x;
    float y;
    float width;
    float height;
};
// The rear-view picture's rectangle over the player's HUD viewport; unless exact, 20 layout
// pixels narrower and 2 lower and shorter.
t_hud_anchor get_player_hud_anchor(int32_t player_id, int32_t exact);

void build_rear_view(t_ui_object* container, int32_t player);
// With one player, when the panel is switched on and the car's mirror is showing.
void draw_rear_view_panel(t_entity* viewed_car, int32_t player);
// Walks the cars next to `own` in race order by `step` (the previous or the next car, wrapping),
// skipping those in the pits, until one lies farther along the track than the look range of the
// two cars' lengths; visits each car within it with its gap and that range (metres). Ends after
// one round of the field whatever the gaps. Returns the number of cars visited.
using t_proximity_visit = std::function<void(t_entity* other, float gap, float range)>;
int32_t walk_proximity_cars(t_entity* own, t_entity* (*step)(t_entity*), float lap_length,
                            const t_proximity_visit& visit);
// The bar colour word for a lateral distance, metres (either side).
uint32_t get_proximity_bar_colour(float lateral_distance);

// The fuel strip of six frames, chosen by the display's shape and video standard.
void load_fuel_gauge_graphic();
void free_fuel_gauge_graphic();
// The frame 0 (full) to 5 of a fuel fraction 0 to 1.
int32_t get_fuel_gauge_frame(float fuel_fraction);
void draw_fuel_gauge(t_entity* player);

// The low-fuel warning for a player's running car: with fuel simulation on, the fuel left lasts
// fewer than three laps at the car's consumption and, unless `any_laps_left`, at least three laps
// of the race remain.
bool is_low_fuel_warning_due(t_entity* car, bool any_laps_left);

// The pit stopwatch of a player id, seconds; -1 while inactive.
inline constexpr float PIT_STOPWATCH_OFF = -1.0f;
void reset_player_pit_stopwatch(int32_t player);
void clear_player_pit_stopwatch(int32_t player);
float get_player_pit_stopwatch(int32_t player);
// Counts while the car is serviced, and draws the time.
void draw_pit_stopwatch(int32_t player);
