// The trackside props of our circuits as 3D objects of a track database: each a template object
// with one detail level, lit by the track's sun. A prop's own frame: origin on the ground at its
// foot, y up, its front (the face shown to the track) towards +z.
#pragma once

#include <array>
#include <cstdint>

#include "objects/object_source.h"
#include "tracks/scenery_textures.h"

enum t_prop_kind : int32_t {
    PROP_START_GANTRY,  // spans PROP_GANTRY_SPAN across x; its lights face -z, towards the grid
    PROP_GARAGE,        // one box of the track's garage size, its door at z = 0, reaching back to -depth
    PROP_PIT_BUILDING,  // control tower with a glass front
    PROP_GRANDSTAND,    // PROP_STAND_LENGTH long, covered, with a crowd
    PROP_TREE_PINE,
    PROP_TREE_OAK,
    PROP_HOARDING_1,  // eight boards, one per sponsor, PROP_HOARDING_LENGTH long
    PROP_HOARDING_8 = PROP_HOARDING_1 + 7,
    PROP_FLOODLIGHT,    // mast whose lamps look along +z and down
    PROP_CAMERA_TOWER,  // scaffold tower with a camera platform
    PROP_TYRE_STACK,    // a short wall of tyres
    PROP_CONE,          // movable (cone, 100 board, pole): obstacles with a collision box
    PROP_MARKER_100,    // distance boards before a corner: face -z, towards the cars
    PROP_MARKER_200,
    PROP_MARKER_300,
    PROP_POLE,
    PROP_KIND_COUNT
};

inline constexpr float PROP_GANTRY_SPAN = 26.0f;  // metres between the legs' inner faces
inline constexpr float PROP_STAND_LENGTH = 48.0f;
inline constexpr float PROP_STAND_DEPTH = 16.0f;
inline constexpr float PROP_HOARDING_LENGTH = 12.0f;
inline constexpr float PROP_PIT_BUILDING_WIDTH = 24.0f;

// Object indexes of the props' templates in the source, by kind.
using t_prop_objects = std::array<int32_t, PROP_KIND_COUNT>;

// Adds every prop's geometries and template object (named "PROP_..."); the garage is made to the
// track's garage width and depth (metres). At night the lamps of the floodlights and the gantry
// light themselves.
t_prop_objects add_track_props(t_object_source& source, t_track_weather weather, float garage_width,
                               float garage_depth);

// The name of a prop's template object.
const char* get_prop_name(t_prop_kind kind);
bool is_movable_prop(t_prop_kind kind);
// Draw distance of a prop's detail level (metres): near props are drawn only from nearby cells.
float get_prop_draw_distance(t_prop_kind kind);
