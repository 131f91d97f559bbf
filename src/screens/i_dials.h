// The dials panel in the lower part of each player's view: the rev dial with its needle and rev
// numbers (one player) or the digital panel (two players), the road speed in digits with its unit,
// the gear, and the lamps of the anti-lock brakes and traction control.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"

struct t_ui_object;
struct t_3d_view;

enum t_dial_mode : int32_t {
    DIAL_MODE_ANALOGUE = 0,
    DIAL_MODE_DIGITAL = 1,
};

struct t_needle_state {
    float angle;         // radians from straight up, clockwise
    int32_t active;      // made by the reset step, gone after the release step
    int32_t mode;        // t_dial_mode
    int32_t three_d;     // 1: the needle is the 3D overlay model (fewer than two players)
    int32_t dial_drawn;  // 1: the dial was drawn this frame and its needle is still to come
    float pivot_x;       // display pixels, where the dial was last drawn
    float pivot_y;
    float length_x;  // display pixels from the pivot to the tip, across and down the screen
    float length_y;
};

inline constexpr float NEEDLE_SWEEP = 4.712389f;  // radians from 0 to full scale (270 degrees)
inline constexpr int32_t REV_NUMBER_FRAMES = 21;  // the rev-number strip: frame n shows n thousand

void build_dials(t_ui_object* container, int32_t player);
// From reset_hud: the mode chosen by the number of players, the player's "OVERLAY" model made
// from the UI's 3D database when there is none, and the needle cleared.
void reset_dials(int32_t player);
// From free_hud and the end of the player's session: the "OVERLAY" model destroyed.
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

// From the race view's HUD pass, inside its camera scene with the identity camera: puts the
// player's needle into the current render list over the dial that update_hud drew this frame.
// Nothing with two players, during replay playback, or when the dial was not drawn.
void draw_speedo_needle(t_entity* player_entity);
// The HUD pass's projection, which the needle is placed by: the display's rectangle and a
// 45-degree field of view whose pixels keep the 640 x 480 layout's proportions.
void set_needle_view(t_3d_view* view);
// Where the needle's model stands in camera space for a pivot and a length in display pixels,
// seen through the view's viewport and field of view: the rows of its matrix.
void place_needle_model(t_matrix& matrix, const t_3d_view& view, float pivot_x, float pivot_y, float length_x,
                        float length_y);

// The point the fuel gauge is placed from, display pixels: the dial's top left with one player,
// the digital panel's bottom left with two.
struct t_dials_anchor {
    float x;
    float y;
};
t_dials_anchor get_dials_anchor(int32_t player);
