// Rigid bodies: a player's car or a loose obstacle's box, with its mass points, contact points,
// wheels and the forces recorded on it during one tick. The world owns every body (ph_world).
//
// Angular quantities share one sign convention: a recorded force adds the torque
// direction x lever arm, an impulse adds the angular momentum J x lever arm, and the velocity of
// a point is v + (lever arm x angular velocity), each cross product in this order.
#pragma once

#include <array>
#include <cstdint>

#include "databases/db_car.h"
#include "entity/system/en_types.h"
#include "graphics/objects/object_id.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_elevation_cache;

// Stage 0 is the committed state; stages 1 to 4 are the states reached inside one integration
// step. Evaluations 0 to 3 each start from stage 0 and end in the stage after them.
inline constexpr int32_t BODY_STAGE_COUNT = 5;
inline constexpr int32_t BODY_EVALUATION_COUNT = 4;
inline constexpr int32_t BODY_FORCE_CAPACITY = 80;
inline constexpr int32_t BOX_CONTACT_COUNT = 8;
inline constexpr int32_t CAR_CONTACT_COUNT = 12;
inline constexpr int32_t CAR_WHEEL_POINTS =
    4;  // points 0 to 3: front left, front right, back left, back right
inline constexpr int32_t CAR_LOWER_CORNER_FIRST = 4;
inline constexpr int32_t CAR_UPPER_CORNER_FIRST = 8;
inline constexpr int32_t BOX_UPPER_CORNER_FIRST = 4;
inline constexpr int32_t BODY_CORNERS_PER_LAYER = 4;

enum t_physics_type : uint8_t {
    PHYSICS_TYPE_BOX = 0,
    PHYSICS_TYPE_CAR = 1,
};

enum t_mass_distribution : uint8_t {
    MASS_DISTRIBUTION_EVEN = 0,
    MASS_DISTRIBUTION_BOTTOM_HEAVY = 1,
};

enum t_contact_kind : int32_t {
    CONTACT_KIND_CORNER = 1,
    CONTACT_KIND_WHEEL = 2,
};

// What a recorded force stands for; the tyre of wheel w records kind FORCE_KIND_TYRE_FIRST + w.
enum t_force_kind : int32_t {
    FORCE_KIND_GRAVITY = 0,
    FORCE_KIND_TYRE_FIRST = 2,
    FORCE_KIND_SUSPENSION = 6,
    FORCE_KIND_WHEEL_PUSH = 8,
    FORCE_KIND_BRAKE = 9,
    FORCE_KIND_CONTACT = 10,
    FORCE_KIND_CAMBER = 11,
    FORCE_KIND_DEBUG = 14,
    FORCE_KIND_LAST = 14,
};

inline constexpr uint16_t FORCE_KIND_MASK = 0x0fff;
inline constexpr uint16_t FORCE_RECORDED_ONLY = 0x1000;  // kept for read-outs, not summed

struct t_applied_force {
    uint16_t kind_and_flags;  // t_force_kind in the low 12 bits, FORCE_RECORDED_ONLY
    t_vector3 point;          // metres from the centre of gravity, world orientation
    t_vector3 direction;
    float magnitude;  // newtons per unit of direction
};

// Per wheel of a car body: the suspension, the tyre's working values and the ground under it.
struct t_physics_wheel {
    uint8_t tyre_type;
    uint8_t driven;           // set by the drivetrain
    t_vector3 rest_position;  // metres, body frame: the wheel centre
    t_vector3 axis;           // body frame, (0, 1, 0) at creation: the suspension's line of travel
    t_vector3 world_axis;
    t_vector3 forward;  // body frame, (0, 0, 1) at creation; the steering turns it
    float steer_angle;  // radians, of forward about the body's up axis; toe-in included
    std::array<float, BODY_STAGE_COUNT> compression;              // metres beyond the natural length
    std::array<float, BODY_STAGE_COUNT> spring_force;             // newtons
    std::array<float, BODY_STAGE_COUNT> damper_force;             // newtons
    std::array<float, BODY_STAGE_COUNT> suspension_acceleration;  // metres per second squared
    std::array<float, BODY_STAGE_COUNT> suspension_velocity;      // metres per second
    float previous_compression;
    float gravity_factor;  // share of the wheel's weight that pulls an unloaded wheel down
    t_matrix frame;        // steering and roll frame: side, up, forward rows in world axes
    float contact_share;   // 0.5 at creation; above 0.5 the wheel counts for the car's surface
    float spare_share;     // 0.5 at creation
    // Tyre contact values.
    t_vector3 contact_force;     // newtons, world axes, of the last contact pass
    t_vector3 tyre_force_state;  // lateral, vertical, longitudinal in the wheel frame
    float grip_limit_copy[2];
    float camber_angle;         // radians
    float tyre_grip_factor;     // 1 without wear
    float rotation_in_tick;     // radians turned during one tick
    float tyre_temperature;     // 0 to 100
    float grip_limit;           // newtons: the friction circle
    float grip_factor;          // 0 to 1
    float rotation_speed;       // revolutions per minute
    float slip_angle_cosine;    // signed
    float slip_angle;           // radians
    float slip;                 // percent, 0 to 100
    float lateral_coefficient;  // of the tyre tables
    float spare_coefficient;
    float longitudinal_coefficient;
    float drive_force;  // newtons, of this tick
    // Terrain smoothing: the ground glides from the start sample to the end sample.
    t_vector3 smoothing_start;  // x, ground height, z
    t_vector3 smoothing_start_normal;
    t_vector3 smoothing_end;
    t_vector3 smoothing_end_normal;
    t_vector3 smoothing_direction;  // unit, start to end
    float smoothing_length;         // metres
    float smoothing_travelled;      // metres along the segment
    float surface_timer;            // reset when the surface under the wheel changes
    float surface_values[2];
};

struct t_contact_point {
    int32_t kind;  // t_contact_kind
    uint8_t index;
    uint8_t surface_property;  // first byte of the surface record under the point
    uint8_t surface_key;       // low 8 bits of the last elevation sector's id
    uint8_t wheel_number;      // 2 to 5 for the wheels of a car
    uint8_t in_contact;
    uint8_t spin_or_lock;  // 0 none, 1 spinning, 2 locking
    uint8_t owns_elevation_cache;
    float penetration;
    t_vector3 ground_point;                                  // the track surface under the point
    std::array<t_vector3, BODY_STAGE_COUNT> local_position;  // metres, body frame
    t_vector3 world_offset;  // stage-0 local position in world orientation, from the body origin
    t_vector3 ground_normal;
    t_vector3 point_ahead;  // of a wheel: its ground point plus the body's forward row
    float contact_factor;   // share of the sliding speed the corner's friction takes away
    t_elevation_cache* elevation_cache;
    t_physics_wheel* wheel;  // null for a corner
};

struct t_rigid_body {
    uint8_t active;
    uint8_t physics_type;       // t_physics_type
    uint8_t mass_distribution;  // t_mass_distribution, boxes only
    char* name;                 // owned, null when none was given
    t_entity* owner;
    float mass;  // kilograms
    float inverse_mass;
    float restitution;
    std::array<t_matrix, BODY_STAGE_COUNT> attitude;  // rows side, up, forward; no position row
    std::array<t_matrix, BODY_EVALUATION_COUNT> attitude_derivative;
    std::array<t_vector3, BODY_STAGE_COUNT> angular_momentum;  // body axes
    std::array<t_vector3, BODY_STAGE_COUNT> angular_velocity;  // radians per second, body axes
    std::array<t_vector3, BODY_STAGE_COUNT> position;          // world: the owner's origin
    std::array<t_vector3, BODY_STAGE_COUNT> velocity;          // metres per second, world
    std::array<t_vector3, BODY_EVALUATION_COUNT> force_sum;    // newtons, world
    std::array<t_vector3, BODY_EVALUATION_COUNT> torque_sum;   // newton metres, world
    std::array<t_vector3, BODY_EVALUATION_COUNT> acceleration;
    std::array<t_vector3, BODY_EVALUATION_COUNT> momentum_rate;  // body axes
    t_matrix inertia;          // kilogram square metres about the origin, body frame
    t_matrix inverse_inertia;  // body frame
    std::array<t_matrix, BODY_STAGE_COUNT> world_inverse_inertia;  // of each stage's attitude
    uint8_t contact_count;
    uint8_t ground_contact_count;
    uint8_t force_count;
    uint8_t force_capacity;
    int32_t dropped_force_count;  // forces refused this tick: the list was full
    t_vector3 cog;                // metres, body frame
    t_vector3 cog_offset;         // the centre of gravity in world orientation
    t_vector3 displacement;       // metres, of the last tick
    t_contact_point* contact_points;
    t_physics_wheel* wheels;    // CAR_WHEEL_POINTS for a car, null for a box
    t_mass_point* mass_points;  // owned
    std::array<t_applied_force, BODY_FORCE_CAPACITY> forces;
    t_vector3 bounds_min;  // metres, body frame
    t_vector3 bounds_max;
    t_rigid_body* prev;
    t_rigid_body* next;
};

// Creates a body of either type from the 3D object, links it into the world and initialises it.
// An unknown type is fatal.
t_rigid_body* build_rigid_body(const char* name, t_entity* owner, int32_t physics_type,
                               t_3d_object_id object_id, int32_t mass_distribution);
// Puts the body back to rest at its owner's position and attitude (the origin without one).
void init_rigid_body(t_rigid_body& body, t_entity* owner, t_3d_object_id object_id,
                     int32_t mass_distribution);
// Frees everything the body owns and unlinks it.
void destroy_rigid_body(t_rigid_body* body);
t_rigid_body* find_rigid_body(t_entity* owner);

// Mass points added here keep the mass and position given.
void add_mass_point(float x, float y, float z, float mass, t_rigid_body& body);
void free_mass_points(t_rigid_body& body);
// From the list, or from the owner's car data when the list is null. Ballast points of a car take
// its set-up's ballast and fuel points its fuel mass. A body without mass, or whose inertia cannot
// be inverted, gets zero reciprocals: forces then neither move nor turn it.
void compute_mass_properties(t_rigid_body& body, const t_mass_point* list);

// Records a force for this tick. Kinds above FORCE_KIND_LAST, and forces beyond the body's
// capacity, are dropped (the latter counted). The point is relative to the body origin in world
// orientation.
void add_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude, int32_t kind,
                          t_rigid_body& body, bool recorded_only);
void apply_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude, int32_t kind,
                            t_rigid_body& body);
void record_rigid_body_force(const t_vector3& point, const t_vector3& direction, float magnitude,
                             int32_t kind, t_rigid_body& body);

// The stage-0 attitude with a zero position row; the stage-0 position.
void get_rigid_body_rotation_matrix(const t_rigid_body& body, t_matrix& out);
void copy_rigid_body_point(const t_rigid_body& body, t_vector3& out);

// Recomputes the stage's world inverse inertia from its attitude and its angular velocity from
// its angular momentum.
void update_stage_inertia(t_rigid_body& body, int32_t stage);

// Small vector helpers shared by the physics files.
inline t_vector3 add_vectors(const t_vector3& a, const t_vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline t_vector3 subtract_vectors(const t_vector3& a, const t_vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline t_vector3 scale_vector(const t_vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
inline t_vector3 cross_vectors(const t_vector3& a, const t_vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// v . (3x3 of m): body axes to world axes for an attitude.
inline t_vector3 to_world_axes(const t_matrix& attitude, const t_vector3& v)
{
    t_vector3 out;
    rotate_vector(out, attitude, v);
    return out;
}
inline t_vector3 to_body_axes(const t_matrix& attitude, const t_vector3& v)
{
    t_vector3 out;
    inverse_rotate_vector(out, attitude, v);
    return out;
}
