// Obstacles: the cones, marker boards and poles of a track that cars knock over. Each is an
// entity under the race entity's LIST_TYPE_OBSTACLE, in ascending order along the lap, drawn
// through the track's movable object. While it is knocked about it borrows one of the race's
// ten box bodies and follows it; once a knocked obstacle is out of every player's sight it is put
// back where it was placed.
#pragma once

#include <cstdint>

#include "entity/system/en_types.h"
#include "platform/maths/maths_vector.h"

struct t_3d_object;
struct t_rigid_body;

inline constexpr int32_t OBSTACLE_BODY_COUNT = 10;
inline constexpr float OBSTACLE_UPDATE_PERIOD = 10.0f;  // seconds between put-back tests
inline constexpr float OBSTACLE_NEAR_PLAYER = 200.0f;   // metres
inline constexpr float OBSTACLE_REST_MEASURE = 2.0f;    // below it a body lies still

enum t_obstacle_sub_type : int32_t {
    OBSTACLE_SUB_TYPE_CONE = 0,  // bottom-heavy
    OBSTACLE_SUB_TYPE_MARKER_BOARD = 1,
    OBSTACLE_SUB_TYPE_POLE = 2,
};

void register_obstacle_entity_class();
void register_obstacle_entity_messages();

// The pool of box bodies, filled at the start of a session and emptied at its end.
void create_obstacle_bodies();
void destroy_obstacle_bodies();
t_rigid_body* get_obstacle_body(int32_t slot);

// An obstacle for every movable track object of the groups "CONES", "MARKER_BOARDS" and "POLE".
void create_track_obstacles();
t_entity* create_track_obstacle(int32_t sub_type, float interpolant, const t_vector3& position,
                                t_3d_object* instance);

// A free pool body, or the stillest one taken from its obstacle (which is stood upright where it
// lies). Null only when the pool is empty.
t_rigid_body* take_obstacle_body();
// Frees a pool body of its owner; other bodies are left alone.
void release_obstacle_body(t_rigid_body* body);
void set_obstacle_upright(t_entity* obstacle);
// Every obstacle back in its place without a body: when the race is set up for a session.
void reset_obstacles();

// How far a body is from lying still: |mass x velocity + angular momentum| + mass x its height
// above the ground point of its first contact point.
float compute_rigid_body_rest_measure(const t_rigid_body& body);

// The obstacle takes its body's attitude, position and velocity.
void follow_obstacle_body(t_entity* obstacle);
