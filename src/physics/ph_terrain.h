// Terrain smoothing and surfaces: a wheel's ground glides linearly between two track samples taken
// a short way apart along its direction of travel, as long as the car runs along the track; each
// contact point keeps the surface property of the ground under it.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_contact_point;

// Sets the ground point and normal of the wheel point whose world position is given.
void smooth_wheel_ground(t_rigid_body& body, t_contact_point& point, const t_vector3& contact);
// The share of the look-ahead a wheel heading that way gets at its car's place: 1 along the
// track within half its width, 0 when turned more than 15 degrees off it or a full width out.
float get_wheel_smoothing_weight(const t_rigid_body& body, const t_vector3& heading);
// The segment step of the smoothing for a wheel at `contact` moving at `velocity` (world): a used
// segment is replaced by one of weight x the look-ahead, the ground is interpolated along it,
// and the wheel travels on by velocity x dt.
void glide_wheel_ground(t_contact_point& point, const t_vector3& contact, const t_vector3& velocity,
                        float weight, float dt);
// Refreshes the point's surface from its elevation cache; returns the height added to the
// smoothed ground (0).
float update_wheel_surface(t_contact_point& point);
// The property byte of the surface whose key (a texture of the track's database) is given;
// surface type 1's when surfaces are off or the key is not in the track's table.
uint8_t get_surface_property_for_key(int32_t key);
