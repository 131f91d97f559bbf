// The mobile base: what every entity with a place and an orientation in the world (cameras,
// obstacles, vehicles) keeps at the start of its record, and the attitude operations, accessors
// and lists that a derived class installs for its own type before its own.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

// The rows of the attitude matrix.
enum t_attitude_row : int32_t {
    ATTITUDE_ROW_SIDE = 0,
    ATTITUDE_ROW_UP = 1,
    ATTITUDE_ROW_FORWARD = 2,
    ATTITUDE_ROW_POSITION = 3,
};

inline constexpr uint32_t MOBILE_FLAG_ALIVE = 0x1;

struct t_entity_links {
    t_entity* parent;
    t_entity* successor;
    t_entity* predecessor;
};

// The first field of every mobile class's record.
struct t_mobile_record {
    int32_t sub_type;   // meaning per class (a camera's mode)
    t_matrix attitude;  // rows side, up, forward, position (x, y, z, 1)
    t_vector4 last_position;
    t_vector4 velocity;              // metres per second
    t_entity* first_viewing_camera;  // first of the cameras looking at it
    t_entity* first_sound_effect;
    void* physics_object;   // the rigid body, or null
    t_entity_links update;  // as a member of an update entity's list
    uint32_t flags;         // MOBILE_FLAG_ALIVE
};

// The mobile part of any mobile entity's record.
inline t_mobile_record& get_mobile_record(t_entity* entity)
{
    return *get_entity_record<t_mobile_record>(entity);
}

// Installs the attitude operations, the heading, pitch and roll, the int, list, pointer and
// vector accessors for the type. Derived registrars call it first.
void register_mobile_entity_class(t_entity_type type);

// The angles of an attitude matrix, in radians.
float get_attitude_heading(const t_matrix& attitude);
float get_attitude_pitch(const t_matrix& attitude);
float get_attitude_roll(const t_matrix& attitude);

// The entity's position row and axes, read from its record.
t_vector3 get_mobile_position(t_entity* entity);
t_vector3 get_mobile_axis(t_entity* entity, t_attitude_row row);
void set_mobile_position(t_entity* entity, const t_vector3& position);
