// The collision passes: cars against each other, against the track's walls and against the
// loose obstacles. Contacts are found between collision proxies, boxes on the ground built from
// the entities; the responses move and slow the cars' two-particle motion records, push the
// obstacles' bodies and report the collisions to the cars.
#pragma once

#include <array>
#include <cstdint>

#include "entity/system/en_types.h"
#include "graphics/objects/object_records.h"
#include "platform/maths/maths_matrix.h"
#include "platform/maths/maths_vector.h"

struct t_rigid_body;
struct t_track_wall;

inline constexpr int32_t PROXY_CORNER_COUNT = 4;
// The contact code of one proxy's centre inside the other's box.
inline constexpr int32_t PROXY_CONTACT_INSIDE = -9999;

enum t_proxy_test_mode : int32_t {
    PROXY_TEST_CORNERS = 0,
    PROXY_TEST_CENTRE_FIRST = 1,  // a centre inside the other box gives PROXY_CONTACT_INSIDE
};

// The environment samples the collisions play (the first of each group of three).
enum t_collision_sound : int32_t {
    COLLISION_SOUND_GROUND = 20,    // CRASH_SCRAPE1
    COLLISION_SOUND_OBSTACLE = 23,  // CRASH_LIGHT1
    COLLISION_SOUND_CAR = 23,       // CRASH_LIGHT1
    COLLISION_SOUND_WALL = 26,      // CRASH_HEAVY1
};

// An entity's box on the ground. Corner i of the box lies at 0 (min x, max z), 1 (max x, max z),
// 2 (min x, min z), 3 (max x, min z) in the entity's axes; its edges run 0-1, 1-3, 2-0 and 3-2.
struct t_collision_proxy {
    t_entity* entity;
    t_3d_bounding_box box;  // metres, the entity's axes
    t_vector3 last_position;
    t_matrix attitude;  // rows side, up, forward
    t_vector3 position;
    t_vector3 velocity;                                 // metres per second
    std::array<t_vector3, PROXY_CORNER_COUNT> corners;  // world, at the box's floor
    // Of a car with a motion record: its turning, (front - back particle velocity, less its part
    // along the forward row) x (front particle position - position).
    t_vector3 rotation;
};

// Per marked corner of the tested proxy b, all in a's axes (origin a's position): the corner P,
// the nearest crossing Q of its edges with a's edges (height 0), and D, the unit outward normal
// of the edge of a crossed.
struct t_proxy_contact {
    std::array<t_vector3, PROXY_CORNER_COUNT> p;
    std::array<t_vector3, PROXY_CORNER_COUNT> q;
    std::array<t_vector3, PROXY_CORNER_COUNT> d;
};

// The corner of a wall test: the corner b in the wall's frame, its crossing q of the wall line,
// the fraction f of the wall's length at q and the wall's normal n (1, 0, 0) in its frame.
struct t_wall_corner_contact {
    std::array<t_vector3, PROXY_CORNER_COUNT> b;
    std::array<t_vector3, PROXY_CORNER_COUNT> q;
    std::array<t_vector3, PROXY_CORNER_COUNT> n;
    std::array<float, PROXY_CORNER_COUNT> f;
};

// A wall segment as the collision code uses it: its frame has the rows normal (into the wall),
// up and direction, and the segment's mid-point as origin.
struct t_collision_wall {
    t_matrix frame;
    t_vector3 middle;
    float length;  // metres
};

// The values of the responses, which the car-tuning overlay edits.
struct t_collision_tuning {
    float wall_approach_min;  // 1.0: the approach speed's lower clamp, m/s
    float wall_approach_max;  // 10.0
    float wall_slowing;       // 0.1: the loss of speed with the contact's angle
    float wall_impulse;       // 0.2
    float car_approach_min;   // 3.0
    float car_approach_max;   // 20.0
    float car_impulse;        // 0.5
};
extern t_collision_tuning collision_tuning;

// What the passes ask of modules that come later; an empty entry skips its step.
struct t_collision_hooks {
    // Sparks and dust at a contact point with the velocity of the surface and the relative one.
    void (*spawn_surface_particles)(const t_vector3& point, const t_vector3& velocity,
                                    const t_vector3& relative);
    // A one-shot environment sample (t_collision_sound, possibly raised by 2) for the listener
    // of that camera mode, volume 0 to 1.
    void (*play_environment_sound)(int32_t camera_mode, int32_t sample, const t_vector3& point, float volume);
    // A force-feedback effect for the player driving the car (kind as the car model's effects).
    void (*play_force_feedback_effect)(t_entity* car, float first_strength, float second_strength,
                                       int32_t kind);
};
t_collision_hooks& get_collision_hooks();

void build_collision_proxy(t_collision_proxy& proxy, t_entity* entity);
// The corners from the proxy's box, attitude and position.
void build_collision_proxy_corners(t_collision_proxy& proxy);

// 0 for no contact, PROXY_CONTACT_INSIDE in mode PROXY_TEST_CENTRE_FIRST when b's position lies
// inside a's box, else the mask of b's corners (bits 0 to 3) that reach into a, with their P, Q
// and D filled in. Heights are ignored.
int32_t test_proxy_contact(const t_collision_proxy& a, const t_collision_proxy& b, t_proxy_contact& contact,
                           t_proxy_test_mode mode);
// The marked corner whose projected depth ((P - Q) . D) D is the largest; -1 for an empty mask.
int32_t find_deepest_proxy_corner(int32_t mask, const t_proxy_contact& contact);

void make_collision_wall(t_collision_wall& wall, const t_track_wall& segment);
// The mask of the proxy's corners that lie beyond the wall and whose box edges cross its line.
int32_t test_corners_against_wall(const t_collision_wall& wall, const t_collision_proxy& proxy,
                                  t_wall_corner_contact& contact);

// A car's collision with an obstacle: the obstacle's body is pushed out of the car and both
// bodies take the impulse of the contact.
void resolve_obstacle_collision(const t_collision_proxy& car_proxy, const t_collision_proxy& obstacle_proxy,
                                t_entity* car, t_entity* obstacle, int32_t code,
                                const t_proxy_contact& contact);
// The impulse between a car's body a and an obstacle's body b along n (toward a) at r_a (from
// a's origin, world orientation), each with its own restitution, when they approach.
void apply_obstacle_impulse(t_rigid_body& a, t_rigid_body& b, int32_t stage, const t_vector3& n,
                            const t_vector3& r_a);

void resolve_car_collision(t_collision_proxy& a, t_collision_proxy* b, t_entity* car_a, t_entity* car_b,
                           int32_t code, const t_proxy_contact& contact, t_entity* responding_car);
void resolve_wall_collision(const t_collision_wall& wall, t_collision_proxy& proxy, t_entity* car,
                            const t_vector3& b, const t_vector3& q, const t_vector3& n, float f);

void car_collision_pass(t_entity* car);
void wall_collision_pass(t_entity* car);
void obstacle_collision_pass(t_entity* car);

// The human cars' particles, position and velocity from their bodies.
void update_car_collision_proxies();
// Installs the passes, the proxies' update and the collision sound in the physics world's tick.
void install_collision_passes();
// Once per frame sub-step of dt seconds, after its physics ticks: every car of the race.
void physics_frame_collisions(float dt);

// The sample, raised by 2 now and then, at a volume of the speed (m/s) clamped to 0..1.
void play_collision_sound(t_entity* entity, int32_t sound, const t_vector3& point, float speed);
