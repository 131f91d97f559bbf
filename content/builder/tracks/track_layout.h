// A circuit as its source under content/tracks describes it, and its centre line sampled at even
// steps: the one description that the road geometry, the track data file and the scenery are all
// made from. The source format is in docs/data-formats.md.
//
// Frame: y up; heading 0 looks along +z and pi/2 along +x, so the heading grows turning right
// seen from above. Distances and widths in metres, angles in radians. "Left" and "right" are as
// seen by a driver going the racing direction; index [0] of a side pair is left, [1] right.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using t_layout_vector = std::array<float, 3>;  // x, y, z

// The ground kinds of the track's surfaces; their texture names begin with the kind's name.
enum class t_ground_kind : int32_t {
    TARMAC,
    KERB,
    CONCRETE,
    DIRT,
    GRASS,
    GRAVEL,
};

enum t_track_side : int32_t { SIDE_LEFT, SIDE_RIGHT };

// One control point. The road runs straight from point to point; at each point a circular arc of
// the point's radius joins the two straights. Width and verges hold for the following points
// until changed; height and bank are the point's own.
struct t_layout_point {
    float x;
    float z;
    float radius;  // of the corner arc; 0 only where the road runs on straight through the point
    float height;  // of the road's centre at the middle of the corner
    float width;   // road width, edge to edge
    float bank;    // cross slope over the corner, raising its outside
    std::array<float, 2> verge;  // grass from the road's edge to the wall or the open ground
    std::array<bool, 2> wall;    // a barrier at the verge's outer edge
    t_ground_kind run_off;       // outside the corner: GRAVEL, GRASS, TARMAC or DIRT
    float run_off_width;         // outside the corner, from the road's edge; 0 takes the verge
    bool kerbs;                  // kerbs at the apex and on the outside of the exit
};

// The pit lane leaves the track at entry_distance, runs beside it on `side` with its centre at
// lane_offset from the track's centre, and joins it again at exit_distance (lap distances; the
// lane passes the start line when entry > exit).
struct t_pit_lane_source {
    t_track_side side;
    float entry_distance;
    float exit_distance;
    float lane_offset;
    float lane_width;
    float merge_length;  // along which the lane moves between the track's edge and its offset
    int32_t garage_count;
    float garage_width;  // along the lane
    float garage_depth;  // from the door to the rear wall
    float garage_start;  // lap distance of the first garage's front edge (racing direction)
};

struct t_layout_source {
    std::string name;  // as players see it
    float lap_length;  // the control points are scaled so that the lap is this long (from tracks.dat)
    bool oval;
    float land_relief;  // metres: how high the hills of the land around the track rise
    int32_t grid_slots;
    float grid_spacing;  // between consecutive slots, along the track
    float start_offset;  // the start line lies this far along the track after control point 0's arc
    // Seconds: a clean dry lap of the computer drivers per category (prototypes, GTS, GT), as
    // measured in races; 0 leaves the builder's estimate.
    std::array<float, 3> lap_times{};
    t_pit_lane_source pit;
    std::vector<t_layout_point> points;
};

// What lies beside the road on one side of a sample, from the road's edge outward.
struct t_roadside {
    float kerb_width;       // 0: no kerb
    t_ground_kind run_off;  // the ground from the kerb (or road edge) outward
    float run_off_width;    // from the kerb's outer edge to the wall or the open ground
    bool wall;
};

// One sample of the centre line. Samples are sample_spacing apart; sample 0 lies on the start line.
struct t_layout_sample {
    float distance;            // from the start line along the centre line
    t_layout_vector position;  // centre of the road surface
    t_layout_vector forward;   // unit, level, along the racing direction
    t_layout_vector left;      // unit, level, 90 degrees left of forward
    float heading;
    float curvature;                  // 1 / radius of the centre line; positive turning right
    float bank;                       // cross slope, radians: positive raises the left edge
    float grade;                      // rise per metre along the track
    std::array<float, 2> half_width;  // centre to road edge
    std::array<t_roadside, 2> sides;
    bool pit_wall;  // the pit lane runs beside the track here, behind a wall on the pit side
    // On the pit side beyond the run-off, where the pit lane runs beside the track (0 elsewhere):
    float pit_lane_width;   // the lane itself
    float pit_apron_width;  // beyond the lane: the garages' concrete, or a grass verge
    bool garage_apron;      // the apron is concrete in front of and under the garages
};

// One sample of the pit lane's centre line, the open line from entry to exit.
struct t_pit_sample {
    float distance;        // along the pit lane from its entry
    float track_distance;  // lap distance of the track sample beside it
    float track_offset;    // of the lane's centre from the track's centre, positive left
    t_layout_vector position;
    t_layout_vector forward;
    t_layout_vector left;
    float half_width;
    bool garage_zone;  // the garages stand beside the lane here, away from the track
};

// A place where a car stands: a grid slot or a garage.
struct t_layout_spot {
    t_layout_vector position;
    float heading;  // the way the car faces
    float track_distance;
};

struct t_track_layout {
    t_layout_source source;  // as scaled: point positions and radii as built
    float lap_length;        // along the sampled centre line
    float scale;             // of the source's control points
    float sample_spacing;    // lap_length / samples.size()
    std::vector<t_layout_sample> samples;
    float pit_length;
    float pit_spacing;
    std::vector<t_pit_sample> pit_lane;
    std::vector<t_layout_spot> grid;     // slot 0 is pole position
    std::vector<t_layout_spot> garages;  // each a garage's floor centre; cars face the lane
    float garage_reach;                  // from the track's centre to the garages' rear walls
    std::array<float, 4> bounds;         // min x, min z, max x, max z of everything laid out
    std::vector<float> crowded;          // lap distances where two parts of the track come too near
};

inline constexpr float LAYOUT_SAMPLE_SPACING = 2.0f;  // the spacing aimed at
// Of half the road's width: each grid column's middle from the centre line (the game stands its
// grid cars there too).
inline constexpr float GRID_COLUMN_SHARE = 0.4f;
inline constexpr float GRID_PLACE_AHEAD = 2.8f;  // metres from a grid place to its painted front
inline constexpr float PIT_APRON_WIDTH = 3.0f;   // from the pit lane's edge to the garage doors

// Reads a circuit source. False with "line N: ..." on a fault.
bool parse_layout_source(const std::string& text, t_layout_source& source, std::string& error);

// Scales the source to its lap length and samples it. False with a reason when the control points
// cannot be joined (arcs that overlap, a sharp point, a pit lane that does not fit), or when two
// parts of the track come too near each other (then the layout is complete, with `crowded`).
bool build_track_layout(const t_layout_source& source, t_track_layout& layout, std::string& error);

// Wraps a distance into 0 .. lap length.
float wrap_lap_distance(const t_track_layout& layout, float distance);

// The centre frame at any lap distance, interpolated between samples.
t_layout_sample sample_layout_at(const t_track_layout& layout, float distance);

// A point beside the centre line: offset in metres to the left (negative right), on the banked
// road surface within the road and level with the road's edge beyond it.
t_layout_vector layout_point_beside(const t_track_layout& layout, float distance, float offset);

// From the centre to the outer edge of the ground the track lays on one side of a sample: road,
// kerb, run-off and, on the pit side, the pit lane and its apron.
float layout_side_reach(const t_track_layout& layout, const t_layout_sample& sample, int side);

// Reads and builds a circuit source (content/tracks/<directory>.txt) at the lap length and oval
// flag that the track list gives it (over any the source names).
bool load_track_layout(const std::string& path, float lap_length, bool oval, t_track_layout& layout,
                       std::string& error);
