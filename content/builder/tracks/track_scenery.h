// Everything a circuit shows beyond its road: sky domes, sun and cockpit lights, the props along
// the lap (gantry, garages, pit building, grandstands, trees, hoardings, floodlights, camera
// towers, tyre stacks, distance boards, cones, poles), a ground apron reaching to the horizon and
// the TV cameras. The track database builder calls add_track_scenery once per weather folder,
// after adding the road, and then writes the folder's textures with make_scenery_texture_entries.
//
// What the scenery puts into the source:
// - objects "SKYDOME" and "MINI_SKYDOME": pre-lit domes round their own origin (radius
//   SKYDOME_RADIUS and MINI_SKYDOME_RADIUS), to be drawn centred on the camera. The sky dome holds
//   the lights SUNLIGHT (its centre and vector B are the sun's place in the sky) and COCKPIT (its
//   second colour is the cockpit light colour).
// - object "<directory>_OBJECTS": the placed-object group. Each link is one placed prop: the
//   prop's template object, link value -1 (static) or the template's index (movable), then the
//   words x, y, z, -heading, 0, 0 as floats (the loader turns the first angle back). It holds the
//   lights SUNLIGHT (direction, first colour the sun, second the ambient light) and COCKPIT, and
//   references every TV camera and "UI_TEST_CAMERA".
// - group names "CONES", "MARKER_BOARDS" and "POLE", each at the index of its movable template
//   object, so that an instance's object id and the group's id agree; the other group names are
//   fillers.
// - cameras: "TV_nn" of kind 1, each with a coverage region along its stretch of the lap; and
//   "UI_TEST_CAMERA" (kind 0) over the grid.
#pragma once

#include <functional>
#include <string>

#include "objects/object_source.h"
#include "tracks/scenery_textures.h"
#include "tracks/track_layout.h"

inline constexpr float SKYDOME_RADIUS = 2800.0f;  // metres: inside the view's far clip of 3000
inline constexpr float MINI_SKYDOME_RADIUS = 200.0f;

// Height of the land's surface at x, z, where it is not level with the road.
using t_land_height = std::function<float(float x, float z)>;

// directory: the weather's folder name ("ashfield", "ashfield_wet", ...), which names the group.
// When the source already has the group "<directory>_OBJECTS", the scenery goes into it, and a
// SUNLIGHT light that it holds is the one the sky dome's sun follows.
void add_track_scenery(const t_track_layout& layout, t_track_weather weather, const std::string& directory,
                       t_object_source& source, const t_land_height& land_height = {});
