// A car as its source content/cars/<type>.txt describes it: dimensions, the curves of its body and
// its works livery. Positions are in the car's frame in metres: x to the right, y up, z forward,
// the origin on the ground between the axles.
#pragma once

#include <array>
#include <string>
#include <vector>

using t_car_colour = std::array<float, 3>;  // red, green, blue, 0 to 1

enum t_car_style {
    CAR_STYLE_OPEN,        // open-cockpit prototype
    CAR_STYLE_CLOSED,      // closed prototype or GT: a glasshouse on the body
    CAR_STYLE_OPEN_WHEEL,  // single-seater: narrow tub, exposed wheels and suspension
};

// One cross-section of the body at a distance along the car.
struct t_body_station {
    float z;           // metres, forward
    float half_width;  // at the shoulder
    float bottom;      // height of the floor line
    float shoulder;    // height of the widest line
    float roof;        // height of the top at the centre line
    float fender;      // extra height over the wheel line (prototype wings over the wheels)
    float hump;        // extra height at the centre line (head fairing, bonnet bulge)
};

// The glasshouse of a closed car: it rises from the beltline at front_z, is flat between
// roof_front_z and roof_back_z and falls back to the beltline at back_z.
struct t_cabin {
    bool present;
    float front_z, roof_front_z, roof_back_z, back_z;
    float belt;        // height of the beltline
    float roof;        // height of the roof
    float base_ratio;  // cabin half width at the beltline / body half width there
    float top_ratio;   // roof half width / cabin half width at the beltline
};

struct t_wing {
    bool present;
    float leading_z, chord, span, height;  // metres; height of the lower surface
    float thickness;                       // of the profile, fraction of the chord
    float plate_height;                    // end plates, metres
    float pylon_drop;                      // supports down to this height (0: none)
};

struct t_car_lamp {
    float x, y, z;  // centre of the right-hand lamp; the left one mirrors it
    float radius;   // metres
    float squash;   // height / width of the lens
};

struct t_car_design {
    std::string type;  // car type keyword, the name of its object
    t_car_style style = CAR_STYLE_CLOSED;
    float length = 4.5f, width = 2.0f, height = 1.1f;
    float front_axle_z = 1.35f, back_axle_z = -1.35f;
    std::array<float, 2> track = {1.6f, 1.6f};  // wheel centre to wheel centre, front and back
    std::array<float, 2> wheel_radius = {0.33f, 0.33f};
    std::array<float, 2> tyre_width = {0.3f, 0.33f};
    std::array<float, 2> rim_radius = {0.23f, 0.23f};
    float lower_exponent = 5.0f;  // superellipse of the lower body: 2 round, higher squarer
    float upper_exponent = 2.5f;
    float hump_width = 0.3f;               // half width of the centre hump
    std::vector<t_body_station> stations;  // front to back
    t_cabin cabin{};
    t_wing rear_wing{}, front_wing{};
    t_car_lamp headlight{}, taillight{};
    std::array<float, 3> exhaust = {0.3f, 0.25f, -2.2f};  // right-hand outlet; z sets the direction
    bool side_exhaust = false;                            // outlets point sideways
    std::array<float, 3> eye = {0.0f, 0.8f, -0.2f};       // the driver's eye (x of the seat)
    std::array<float, 3> mirror = {0.0f, 0.0f, 0.0f};     // right-hand mirror; x 0 for none
    t_car_colour paint = {0.8f, 0.1f, 0.1f}, second = {1.0f, 1.0f, 1.0f}, third = {0.1f, 0.1f, 0.1f};
    std::string sponsor = "KORVANTA";
    int number = 1;
};

// False with a message ("line N: ...") when the text is not a valid design.
bool parse_car_design(const std::string& text, t_car_design& design, std::string& error);

// A team's livery: the texture set named `set` paints the team's car type in these colours.
struct t_team_livery {
    std::string set;       // texture-set name, the team's file name in capitals
    std::string car_type;  // the car type keyword
    std::string team_name;
    t_car_colour paint, second, third;
    std::string sponsor;
    int number = 1;
    int pattern = 0;  // 0 stripes, 1 split, 2 arrow
};

// content/cars/liveries.txt: one `livery SET CAR_TYPE pattern N number N paint r g b second r g b
// third r g b sponsor WORDS...` line per team.
bool parse_team_liveries(const std::string& text, std::vector<t_team_livery>& liveries, std::string& error);
