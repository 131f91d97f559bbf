// The dials panel in the lower part of each player's view: the rev dial with its needle and rev
// numbers (one player) or the digital panel (two players), the road speed in digits with its unit,
// the gear, and the lamps of the anti-lock brakes and traction control.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"

struct t_ui_object;

enum t_dial_mode : int32_t {
    DIAL_MODE_ANALOGUE = 0,
    DIAL_MODE_DIGITAL = 1,
};

struct t_needle_state {
    float angle;     // radians from straight up, clockwise
    int32_t active;  // made by the reset step, gone after the release step
    int32_t mode;    // t_dial_mode
};

inline constexpr float NEEDLE_SWEEP = 4.712389f;  // radians from 0 to full scale (270 degrees)
inline constexpr int32_t REV_NUMBER_FRAMES = 21;  // the rev-number strip: frame n shows n thousand

void build_dials(t_ui_object* container, int32_t player);
// From reset_hud: the needle made and cleared, the mode chosen by the number of players.
void reset_dials(int32_t player);
// From free_hud and the end of the player's session.
void release_dials(int32_t player);
const t_needle_state& get_needle_state(int32_t player);

// The dial, lamp pictures: loaded with the HUD's per-race pictures.
void load_dial_graphics();
void free_dial_graphics();

void draw_dials(t_entity* viewed_car, int32_t player);
// The anti-lock and traction-control lamps are lit while the car model applies the assist.
bool is_assist_lamp_lit(int32_t player, int32_t assist);

// The rev dial's full scale for an engine's limit (rpm): its limit plus 500 rounded down to whole
// thousands, at least 8000; and the scale class, 3 from 12000 on, else 1.
int32_t get_rev_dial_full_scale(float max_rpm);
int32_t get_rev_scale_class(int32_t full_scale);
// The needle's angle for engine revolutions on a full scale.
float get_needle_angle(float rpm, int32_t full_scale);

// The point the fuel gauge is placed from, display pixels: the dial's top left with one player,
// the digital panel's bottom left with two.
struct t_dials_anchor {
    float x;
    float y;
};
t_dials_anchor get_dials_anchor(int32_t player);
