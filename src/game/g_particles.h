// Particle effects: grass cuttings, grit, sparks, dust, smoke and spray thrown up by the cars. A
// fixed pool of 16 emitters of 16 particles each, recycled through a free list and one list per
// kind; the cars' wheel effects and the collision passes fire them, the frame step moves them and
// each player view draws them kind by kind. Beside them: the tyre-mark surface table and the pool
// of light nodes with which car creation chains a car's lights.
#pragma once

#include <cstdint>

#include "platform/maths/maths_vector.h"

struct t_entity;

enum t_particle_kind : int32_t {
    PARTICLE_GRASS = 0,
    PARTICLE_GRIT_LONG,
    PARTICLE_GRIT_SHORT,
    PARTICLE_SPARKS,
    PARTICLE_DUST,
    PARTICLE_SMOKE,
    PARTICLE_SPRAY,
    PARTICLE_KIND_COUNT
};

inline constexpr int32_t PARTICLE_EMITTER_COUNT = 16;
inline constexpr int32_t PARTICLES_PER_EMITTER = 16;

struct t_particle {
    float x, y, z;
    float vx, vy, vz;  // units per second, y up
    float angle;       // radians
    float spin;        // radians per second
    float base_size;
    float size;          // half the side of the drawn square
    float floor_height;  // grit bounces on it
    float life_left;     // seconds
    uint8_t active;
    uint32_t colour;  // ARGB
};

struct t_particle_emitter;
using t_particle_update = void (*)(t_particle_emitter& emitter, float dt);

struct t_particle_request {
    int32_t kind;
    int32_t count;
    float size;
    float spread;
    float vx, vy, vz;
    float x, y, z;
};
using t_particle_emit = int32_t (*)(t_particle_emitter& emitter, const t_particle_request& request);

struct t_particle_emitter {
    uint8_t kind;
    uint8_t alpha_maximum;
    uint8_t capacity;
    uint8_t active_count;
    float lifetime;             // seconds
    float reciprocal_lifetime;  // 1/s
    uint32_t colour;            // ARGB
    t_particle* particles;
    t_particle_update update;
    t_particle_emit emit;
    t_particle_emitter* next;
    t_particle_emitter* previous;
};

// Game start: the particle arrays (kept to the end of the program), an empty pool and the
// tyre-mark surface table; installs the cars' wheel effects and the collision sparks.
void create_particle_system();
void release_particle_system();
// Every emitter free, every particle gone; the random state is kept.
void reset_particle_emitters();

// Emits into an emitter of the request's kind with room, or a fresh one (which takes the colour
// when one is given). Returns the particles emitted; 0 when the pool has no room or the kind is
// unknown.
int32_t fire_particle_effect(const t_particle_request& request, const uint32_t* colour);
t_particle_emitter* find_emitter_for_request(const t_particle_request& request, const uint32_t* colour);
t_particle_emitter* take_free_emitter(int32_t kind);
void init_emitter_for_kind(t_particle_emitter& emitter, int32_t kind);

// Once a simulated sub-step, seconds. Emitters left without particles go back to the free pool.
void update_particle_emitters(float dt);
// Once per player view, inside the view's 3D scene.
void draw_particle_emitters();

// Sparks and a smoke puff at a contact; the relative velocity and the colour may be null.
void spawn_surface_particles(const t_vector3& point, const t_vector3& velocity, const t_vector3* relative,
                             const uint32_t* colour);

// One car's wheel effect inputs: per wheel its ground point, speed and whether its tyre slides or
// locks; the car's surface and the track's wetness.
struct t_wheel_effect_inputs {
    t_vector3 point[4];
    t_vector3 velocity[4];  // metres per second
    uint8_t sliding[4];
    int32_t surface_type;  // t_surface_type
    float wetness;         // 0 dry to 1 soaked
};
// Gathers the inputs of a car (front wheels first, left before right).
t_wheel_effect_inputs update_car_particle_emitters(t_entity* car);
// Cuttings on grass, dust and grit off dirt and gravel, smoke from sliding tyres on a hard
// surface, spray in the wet. The chance of each is drawn from the particle generator.
void fire_wheel_effects(const t_wheel_effect_inputs& inputs);
// The cars' per-frame wheel step: both of the above, and the tyre marks (g_tyre_marks.h).
void update_car_wheel_effects(t_entity* car);

// The pool's own generator: 16 bits of state, a draw in [0, 1). Shared with the tyre marks.
float particle_random();
uint32_t get_particle_random_state();
void set_particle_random_state(uint32_t state);

// 1 where tyre marks are laid (tarmac, kerb, concrete), else 0; any surface type.
int32_t tyre_mark_surface(int32_t surface_type);

// For tests and the view: the emitters of a kind's list (null-terminated through next), and the
// free list.
const t_particle_emitter* first_emitter_of_kind(int32_t kind);
const t_particle_emitter* first_free_emitter();
int32_t count_live_particles(int32_t kind);

// Light nodes for the cars' light chains: node 0 is never handed out; after 127 nodes between
// two resets the pool refuses (null).
struct t_light_node {
    void* object;
    int32_t unused;
    t_light_node* next;
};
inline constexpr int32_t LIGHT_NODE_COUNT = 128;
void reset_point_pool();
t_light_node* take_next_pool_point();
