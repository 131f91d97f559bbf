#include "game/g_particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "databases/db_surface.h"
#include "databases/track/track_config.h"
#include "entity/mobile/vehicle/car/cr_record.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_tyre_marks.h"
#include "graphics/device/render_state.h"
#include "graphics/engine3d/effect_sprites.h"
#include "physics/car_model.h"
#include "physics/ph_body.h"
#include "physics/ph_collide.h"

namespace {

constexpr float QUARTER_TURN = 1.5708f;
constexpr float SPRAY_TURN = 1.41372f;
constexpr float HUMAN_SLIDE_ANGLE = 0.26f;           // radians of tyre slip angle: the tyre slides
constexpr int32_t WHEEL_EFFECT_KIND_EMITTERS = 5;    // at most, of one kind
constexpr int32_t EMITTERS_KEPT_FOR_COLLISIONS = 2;  // free emitters the wheels leave alone

struct t_kind_settings {
    float lifetime;
    float reciprocal;
    uint32_t colour;
    uint8_t alpha_maximum;
    int32_t effect_slot;
    bool additive;
};

int32_t emit_grass_particles(t_particle_emitter& e, const t_particle_request& r);
int32_t emit_falling_particles(t_particle_emitter& e, const t_particle_request& r);
int32_t emit_spark_particles(t_particle_emitter& e, const t_particle_request& r);
int32_t emit_dust_particles(t_particle_emitter& e, const t_particle_request& r);
int32_t emit_smoke_particles(t_particle_emitter& e, const t_particle_request& r);
int32_t emit_spray_particles(t_particle_emitter& e, const t_particle_request& r);
void update_grass_particles(t_particle_emitter& e, float dt);
void update_falling_particles(t_particle_emitter& e, float dt);
void update_spark_particles(t_particle_emitter& e, float dt);
void update_smoke_particles(t_particle_emitter& e, float dt);
void update_spray_particles(t_particle_emitter& e, float dt);

constexpr std::array<t_kind_settings, PARTICLE_KIND_COUNT> KINDS{{
    {0.6f, 1.6666666f, 0x8F06C017u, 128, EFFECT_OBJECT_GRASS, false},
    {2.0f, 0.5f, 0xFF000000u, 0, EFFECT_OBJECT_SMOKE_AND_DUST, false},
    {0.5f, 2.0f, 0xFF000000u, 0, EFFECT_OBJECT_SMOKE_AND_DUST, false},
    {0.15f, 6.6666665f, 0x70FFFF10u, 255, EFFECT_OBJECT_SPARK, true},
    {2.0f, 0.5f, 0x00DED494u, 110, EFFECT_OBJECT_SMOKE_AND_DUST, false},
    {2.0f, 0.5f, 0x00FFFFFFu, 80, EFFECT_OBJECT_SMOKE_AND_DUST, false},
    {1.2f, 0.8333333f, 0x00FFFFFFu, 84, EFFECT_OBJECT_SPRAY, false},
}};
constexpr std::array<t_particle_emit, PARTICLE_KIND_COUNT> EMITS{
    emit_grass_particles, emit_falling_particles, emit_falling_particles, emit_spark_particles,
    emit_dust_particles,  emit_smoke_particles,   emit_spray_particles};
constexpr std::array<t_particle_update, PARTICLE_KIND_COUNT> UPDATES{
    update_grass_particles, update_falling_particles, update_falling_particles, update_spark_particles,
    update_smoke_particles, update_smoke_particles,   update_spray_particles};

struct t_particle_pool {
    std::array<t_particle_emitter, PARTICLE_EMITTER_COUNT> emitters{};
    t_particle* arrays[PARTICLE_EMITTER_COUNT]{};
    t_particle_emitter* free_head = nullptr;
    std::array<t_particle_emitter*, PARTICLE_KIND_COUNT> kind_heads{};
    std::array<int32_t, SURFACE_TYPE_COUNT> tyre_mark_surfaces{};
    uint32_t random_state = 0;
    std::array<t_light_node, LIGHT_NODE_COUNT> light_nodes{};
    int32_t light_node_counter = 1;
};
t_particle_pool pool;

// The arrays are made on first use as well, so that a session run without the race view still
// has its effects.
void ensure_particle_arrays()
{
    static std::array<std::array<t_particle, PARTICLES_PER_EMITTER>, PARTICLE_EMITTER_COUNT> storage{};
    for (int32_t i = 0; i < PARTICLE_EMITTER_COUNT; ++i) {
        if (pool.arrays[i] == nullptr) {
            pool.arrays[i] = storage[static_cast<size_t>(i)].data();
            pool.emitters[static_cast<size_t>(i)].particles = pool.arrays[i];
            pool.emitters[static_cast<size_t>(i)].capacity = PARTICLES_PER_EMITTER;
        }
    }
}

uint32_t with_alpha(uint32_t colour, float alpha)
{
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    return (colour & 0x00FFFFFFu) | (a << 24);
}

// Fills free slots from the first with the request's count; fill sets the kind's own fields.
template <typename Fill> int32_t emit_into(t_particle_emitter& e, const t_particle_request& r, Fill fill)
{
    int32_t emitted = 0;
    for (int32_t i = 0; i < e.capacity && emitted < r.count; ++i) {
        t_particle& p = e.particles[i];
        if (p.active == 1) {
            continue;
        }
        fill(p);
        p.x = r.x;
        p.y = r.y;
        p.z = r.z;
        p.floor_height = r.y;
        p.life_left = e.lifetime;
        p.size = 0.0f;
        p.colour = e.colour & 0x00FFFFFFu;
        p.active = 1;
        ++e.active_count;
        ++emitted;
    }
    return emitted;
}

int32_t emit_grass_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx + r.spread * (particle_random() - 0.5f);
        p.vy = 60.0f * r.vy * particle_random();
        p.vz = r.vz + r.spread * (particle_random() - 0.5f);
        p.base_size = r.size;
        (void)particle_random();  // keeps the shared sequence in step
    });
}

int32_t emit_falling_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx + r.spread * (particle_random() - 0.5f);
        p.vy = 60.0f * r.vy * particle_random();
        p.vz = r.vz + r.spread * (particle_random() - 0.5f);
        p.base_size = r.size;
    });
}

int32_t emit_spark_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx * (1.0f - r.spread * particle_random());
        p.vy = r.vy * (particle_random() - 0.33f);
        p.vz = r.vz * (1.0f - r.spread * particle_random());
        p.base_size = r.size;
    });
}

int32_t emit_dust_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx;
        p.vy = r.vy * particle_random();
        p.vz = r.vz;
        p.base_size = r.size;
        p.angle = 6.2f * particle_random();
        p.spin = particle_random();
    });
}

int32_t emit_smoke_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx + r.spread * (particle_random() - 0.5f);
        p.vy = 60.0f * r.vy * particle_random();
        p.vz = r.vz + r.spread * (particle_random() - 0.5f);
        p.base_size = r.size * particle_random();
        p.angle = particle_random();
        p.spin = 60.0f * (0.05f * particle_random() - 0.025f);
    });
}

int32_t emit_spray_particles(t_particle_emitter& e, const t_particle_request& r)
{
    return emit_into(e, r, [&](t_particle& p) {
        p.vx = r.vx + r.spread * (particle_random() - 0.5f);
        p.vy = 60.0f * r.vy;
        p.vz = r.vz + r.spread * (particle_random() - 0.5f);
        p.base_size = r.size * (0.5f + 0.5f * particle_random());
        p.angle = 0.0f;
        p.spin = 60.0f * (0.05f * particle_random() - 0.025f);
    });
}

// Moves each live particle, ages it and hands (particle, fraction of life before the update) to
// the kind's rule; a particle whose life ran out is freed after its rule ran.
template <typename Rule>
void update_each(t_particle_emitter& e, float dt, float gravity, float drag, Rule rule)
{
    for (int32_t i = 0; i < e.capacity; ++i) {
        t_particle& p = e.particles[i];
        if (p.active == 0) {
            continue;
        }
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.z += p.vz * dt;
        const float t = p.life_left * e.reciprocal_lifetime;
        p.life_left -= dt;
        p.vy -= gravity * dt;
        p.vx -= p.vx * drag * dt;
        p.vz -= p.vz * drag * dt;
        rule(p, t);
        if (!(p.life_left > 0.0f)) {
            p.active = 0;
            --e.active_count;
        }
    }
}

void update_grass_particles(t_particle_emitter& e, float dt)
{
    update_each(e, dt, 6.81f, 0.05f, [&](t_particle& p, float t) {
        p.size = p.base_size * std::cos(QUARTER_TURN * t);
        p.colour = with_alpha(e.colour, e.alpha_maximum * (p.life_left * e.reciprocal_lifetime));
    });
}

void update_falling_particles(t_particle_emitter& e, float dt)
{
    update_each(e, dt, 9.81f, 1.8f, [&](t_particle& p, float) {
        if (p.y < p.floor_height) {
            p.y = p.floor_height;
            p.vy = -0.4f * p.vy;
        }
        p.angle += 0.02f;
        p.size = p.base_size;
        p.colour = e.colour;
    });
}

void update_spark_particles(t_particle_emitter& e, float dt)
{
    update_each(e, dt, 0.0f, 0.01f, [&](t_particle& p, float t) {
        p.angle += 0.02f;
        p.size = p.base_size;
        const float s = std::sin(QUARTER_TURN * t);
        const auto channel = [&](int32_t shift) { return static_cast<float>((e.colour >> shift) & 0xFFu); };
        const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
        const uint32_t a = byte(e.alpha_maximum * s);
        const uint32_t red = byte(channel(16) * t + 255.0f * (1.0f - t) * s);
        const uint32_t green = byte(channel(8) * t);
        const uint32_t blue = byte(channel(0) * t);
        p.colour = (a << 24) | (red << 16) | (green << 8) | blue;
    });
}

void update_smoke_particles(t_particle_emitter& e, float dt)
{
    update_each(e, dt, 0.0f, 1.8f, [&](t_particle& p, float t) {
        p.angle += p.spin * dt;
        const float c = std::cos(QUARTER_TURN * t);
        p.size = std::min(std::max(p.base_size * c, 0.0f), 4.0f) + 0.5f;
        p.colour = with_alpha(e.colour, e.alpha_maximum * (1.0f - c));
    });
}

void update_spray_particles(t_particle_emitter& e, float dt)
{
    update_each(e, dt, 8.81f, 0.75f, [&](t_particle& p, float t) {
        p.angle += p.spin * dt;
        p.size = p.base_size * std::cos(SPRAY_TURN * t);
        p.colour = with_alpha(e.colour, e.alpha_maximum * (p.life_left * e.reciprocal_lifetime));
    });
}

void unlink_from_kind(t_particle_emitter* e)
{
    if (e->previous != nullptr) {
        e->previous->next = e->next;
    } else if (e->kind < PARTICLE_KIND_COUNT && pool.kind_heads[e->kind] == e) {
        pool.kind_heads[e->kind] = e->next;
    }
    if (e->next != nullptr) {
        e->next->previous = e->previous;
    }
    e->next = nullptr;
    e->previous = nullptr;
}

void draw_particle_sprites(const t_particle* particles, int32_t capacity)
{
    std::array<t_effect_sprite, PARTICLES_PER_EMITTER> sprites{};
    const int32_t n = std::min(capacity, PARTICLES_PER_EMITTER);
    for (int32_t i = 0; i < n; ++i) {
        const t_particle& p = particles[i];
        sprites[static_cast<size_t>(i)] = {{p.x, p.y, p.z, 1.0f}, p.size, p.angle, p.colour, p.active};
    }
    draw_screen_space_sprites(std::span<const t_effect_sprite>(sprites.data(), static_cast<size_t>(n)));
}

void spawn_collision_particles(const t_vector3& point, const t_vector3& velocity, const t_vector3& relative)
{
    spawn_surface_particles(point, velocity, &relative, nullptr);
}

t_vector3 unit(const t_vector3& v, float& length)
{
    length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? t_vector3{v.x / length, v.y / length, v.z / length} : t_vector3{0.0f, 0.0f, 0.0f};
}

// A human's car runs on its rigid body: its wheels are where the body's wheel contacts touch the
// ground, one slides when its tyre spins, locks or runs at a wide slip angle, and the car is on
// the roughest ground a wheel touches (as the computer cars' surface is kept). The car record's
// surface belongs to the computer's driving model, which does not run for a human's car.
void read_human_car_wheels(t_entity* car, t_wheel_effect_inputs& in)
{
    t_entity* player = get_car_player(car);
    const auto* model = player != nullptr
                            ? static_cast<const t_car_model*>(get_entity_ptr(player, PTR_TYPE_CAR_MODEL))
                            : nullptr;
    const t_rigid_body* body = model != nullptr ? model->rigid_body : nullptr;
    if (body == nullptr || body->contact_points == nullptr || body->contact_count < 4) {
        return;
    }
    t_vector4 v{};
    get_entity_vector(car, VECTOR_TYPE_VELOCITY, v);
    int32_t roughest = SURFACE_INVALID;
    for (int32_t wheel = 0; wheel < 4; ++wheel) {
        const t_contact_point& point = body->contact_points[wheel];
        if (point.kind != CONTACT_KIND_WHEEL || point.wheel == nullptr) {
            continue;
        }
        in.point[wheel] = point.ground_point;
        in.velocity[wheel] = {v.x, v.y, v.z};
        const bool sliding =
            point.spin_or_lock != 0 || std::fabs(point.wheel->slip_angle) > HUMAN_SLIDE_ANGLE;
        in.sliding[wheel] = point.in_contact != 0 && sliding ? 1 : 0;
        if (point.in_contact != 0) {
            roughest = std::max(roughest, static_cast<int32_t>(point.surface_property));
        }
    }
    // All four wheels in the air: the car record's surface stands.
    if (roughest != SURFACE_INVALID) {
        in.surface_type = roughest;
    }
}

void fire(int32_t kind, int32_t count, float size, float spread, const t_vector3& v, const t_vector3& at,
          const uint32_t* colour)
{
    const t_particle_request request{kind, count, size, spread, v.x, v.y, v.z, at.x, at.y, at.z};
    fire_particle_effect(request, colour);
}

}  // namespace

float particle_random()
{
    pool.random_state = (pool.random_state * 1664525u + 1013904223u) & 0xFFFFu;
    return static_cast<float>(pool.random_state) / 65536.0f;
}

uint32_t get_particle_random_state()
{
    return pool.random_state;
}

void set_particle_random_state(uint32_t state)
{
    pool.random_state = state & 0xFFFFu;
}

void reset_particle_emitters()
{
    ensure_particle_arrays();
    for (int32_t i = 0; i < PARTICLE_EMITTER_COUNT; ++i) {
        t_particle_emitter& e = pool.emitters[static_cast<size_t>(i)];
        std::memset(static_cast<void*>(pool.arrays[i]), 0, sizeof(t_particle) * PARTICLES_PER_EMITTER);
        e.capacity = PARTICLES_PER_EMITTER;
        e.active_count = 0;
        e.lifetime = 0.0f;
        e.previous = nullptr;
        e.next = i + 1 < PARTICLE_EMITTER_COUNT ? &pool.emitters[static_cast<size_t>(i) + 1] : nullptr;
    }
    pool.free_head = pool.emitters.data();
    pool.kind_heads.fill(nullptr);
}

void create_particle_system()
{
    ensure_particle_arrays();
    reset_particle_emitters();
    pool.tyre_mark_surfaces.fill(0);
    pool.tyre_mark_surfaces[SURFACE_TARMAC] = 1;
    pool.tyre_mark_surfaces[SURFACE_KERB] = 1;
    pool.tyre_mark_surfaces[SURFACE_CONCRETE] = 1;
    t_car_frame_steps steps{};
    steps.update_car_tyre_marks = update_car_wheel_effects;
    add_car_frame_steps(steps);
    get_collision_hooks().spawn_surface_particles = spawn_collision_particles;
}

void release_particle_system()
{
    if (get_collision_hooks().spawn_surface_particles == spawn_collision_particles) {
        get_collision_hooks().spawn_surface_particles = nullptr;
    }
}

int32_t tyre_mark_surface(int32_t surface_type)
{
    return surface_type >= 0 && surface_type < SURFACE_TYPE_COUNT
               ? pool.tyre_mark_surfaces[static_cast<size_t>(surface_type)]
               : 0;
}

t_particle_emitter* take_free_emitter(int32_t kind)
{
    t_particle_emitter* e = pool.free_head;
    if (e == nullptr || kind < 0 || kind >= PARTICLE_KIND_COUNT) {
        return nullptr;
    }
    pool.free_head = e->next;
    e->previous = nullptr;
    e->next = pool.kind_heads[static_cast<size_t>(kind)];
    if (e->next != nullptr) {
        e->next->previous = e;
    }
    pool.kind_heads[static_cast<size_t>(kind)] = e;
    return e;
}

void init_emitter_for_kind(t_particle_emitter& emitter, int32_t kind)
{
    emitter.kind = static_cast<uint8_t>(kind);
    emitter.active_count = 0;
    if (kind < 0 || kind >= PARTICLE_KIND_COUNT) {
        return;
    }
    const t_kind_settings& k = KINDS[static_cast<size_t>(kind)];
    emitter.lifetime = k.lifetime;
    emitter.reciprocal_lifetime = k.reciprocal;
    emitter.colour = k.colour;
    emitter.alpha_maximum = k.alpha_maximum;
    emitter.update = UPDATES[static_cast<size_t>(kind)];
    emitter.emit = EMITS[static_cast<size_t>(kind)];
}

t_particle_emitter* find_emitter_for_request(const t_particle_request& request, const uint32_t* colour)
{
    if (request.kind < 0 || request.kind >= PARTICLE_KIND_COUNT || request.count < 1) {
        return nullptr;
    }
    if (pool.arrays[0] == nullptr) {
        reset_particle_emitters();
    }
    for (t_particle_emitter* e = pool.kind_heads[static_cast<size_t>(request.kind)]; e != nullptr;
         e = e->next) {
        if (e->active_count + request.count <= e->capacity) {
            return e;
        }
    }
    t_particle_emitter* e = take_free_emitter(request.kind);
    if (e == nullptr) {
        return nullptr;
    }
    init_emitter_for_kind(*e, request.kind);
    if (colour != nullptr) {
        e->colour = *colour;
    }
    return e;
}

int32_t fire_particle_effect(const t_particle_request& request, const uint32_t* colour)
{
    t_particle_emitter* e = find_emitter_for_request(request, colour);
    return e != nullptr && e->emit != nullptr ? e->emit(*e, request) : 0;
}

void update_particle_emitters(float dt)
{
    for (int32_t kind = 0; kind < PARTICLE_KIND_COUNT; ++kind) {
        t_particle_emitter* e = pool.kind_heads[static_cast<size_t>(kind)];
        while (e != nullptr) {
            t_particle_emitter* next = e->next;
            if (e->update != nullptr) {
                e->update(*e, dt);
            }
            if (e->active_count == 0) {
                unlink_from_kind(e);
                e->next = pool.free_head;
                pool.free_head = e;
            }
            e = next;
        }
    }
}

void draw_particle_emitters()
{
    prepare_effect_sprite_states();
    set_blend_mode(1, 0, 1, 0);
    for (int32_t kind = 0; kind < PARTICLE_KIND_COUNT; ++kind) {
        if (pool.kind_heads[static_cast<size_t>(kind)] == nullptr) {
            continue;
        }
        const t_kind_settings& k = KINDS[static_cast<size_t>(kind)];
        select_effect_object_texture(k.effect_slot);
        set_render_state_flushing(HOST_GPU_BLEND_SOURCE,
                                  k.additive ? HOST_BLEND_ONE : HOST_BLEND_SOURCE_ALPHA);
        set_render_state_flushing(HOST_GPU_BLEND_DESTINATION,
                                  k.additive ? HOST_BLEND_ONE : HOST_BLEND_INVERSE_SOURCE_ALPHA);
        for (const t_particle_emitter* e = pool.kind_heads[static_cast<size_t>(kind)]; e != nullptr;
             e = e->next) {
            draw_particle_sprites(e->particles, e->capacity);
        }
    }
}

void spawn_surface_particles(const t_vector3& point, const t_vector3& velocity, const t_vector3* relative,
                             const uint32_t* colour)
{
    if (relative != nullptr) {
        float la = 0.0f;
        float lb = 0.0f;
        const t_vector3 a = unit(velocity, la);
        const t_vector3 b = unit(*relative, lb);
        const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z);
        if (lb > 4.0f) {
            fire(PARTICLE_SPARKS, 8, 0.04f, 0.4f, {velocity.x, (1.4f - d) * lb * 1.2f, velocity.z}, point,
                 colour);
            fire(PARTICLE_SMOKE, 1, 2.225f, 0.0f, {velocity.x, 0.01f, velocity.z}, point, nullptr);
        }
        return;
    }
    const float length =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    if (0.5f * length > 14.0f) {
        fire(PARTICLE_SPARKS, 8, 0.04f, 0.7f, {velocity.x, 0.2f * length, velocity.z}, point, colour);
    }
}

t_wheel_effect_inputs update_car_particle_emitters(t_entity* car)
{
    t_wheel_effect_inputs in{};
    const t_car_record& r = car_record(car);
    in.surface_type = r.average_surface_type;
    in.wetness = std::clamp(track_config.track_wetness, 0.0f, 1.0f);
    int32_t wheel = 0;
    for (int32_t axle = 0; axle < 2; ++axle) {
        const t_mass_particle& p = axle == 0 ? r.particles.front : r.particles.back;
        const bool sliding = p.sliding != 0 || r.axle_wheel_state[static_cast<size_t>(axle)] != 0;
        for (const t_vector4* w : {&p.left_wheel_point, &p.right_wheel_point}) {
            in.point[wheel] = {w->x, w->y, w->z};
            in.velocity[wheel] = {p.velocity.x, p.velocity.y, p.velocity.z};
            in.sliding[wheel] = sliding ? 1 : 0;
            ++wheel;
        }
    }
    read_human_car_wheels(car, in);
    return in;
}

namespace {

// Every wheel of every car throws its effects; no one kind may take the whole pool. A kind fills
// the room its own emitters have, takes a fresh one only while it holds few, and the last free
// ones are left to the collisions' sparks and smoke.
bool wheel_effect_has_room(int32_t kind, int32_t count)
{
    int32_t held = 0;
    for (const t_particle_emitter* e = pool.kind_heads[static_cast<size_t>(kind)]; e != nullptr;
         e = e->next) {
        if (e->active_count + count <= e->capacity) {
            return true;
        }
        ++held;
    }
    int32_t free_count = 0;
    for (const t_particle_emitter* e = pool.free_head; e != nullptr; e = e->next) {
        ++free_count;
    }
    return held < WHEEL_EFFECT_KIND_EMITTERS && free_count > EMITTERS_KEPT_FOR_COLLISIONS;
}

// A wheel effect, when its kind has room.
void fire_wheel_effect(int32_t kind, int32_t count, float size, float spread, const t_vector3& v,
                       const t_vector3& at)
{
    if (wheel_effect_has_room(kind, count)) {
        fire(kind, count, size, spread, v, at, nullptr);
    }
}

}  // namespace

void fire_wheel_effects(const t_wheel_effect_inputs& in)
{
    const int32_t surface = in.surface_type;
    const float wetness = std::clamp(in.wetness, 0.0f, 1.0f);
    for (int32_t wheel = 0; wheel < 4; ++wheel) {
        const t_vector3& v = in.velocity[wheel];
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const t_vector3 at{in.point[wheel].x, in.point[wheel].y + 0.05f, in.point[wheel].z};
        if (surface == SURFACE_GRASS) {
            if (speed > 3.0f && particle_random() < 0.6f) {
                fire_wheel_effect(PARTICLE_GRASS, 2, 0.12f, 3.0f, {0.4f * v.x, 0.06f, 0.4f * v.z}, at);
            }
        } else if (surface == SURFACE_DIRT || surface == SURFACE_GRAVEL) {
            if (speed > 3.0f && particle_random() < 0.25f) {
                fire_wheel_effect(PARTICLE_DUST, 1, 1.6f, 0.0f, {0.3f * v.x, 1.2f, 0.3f * v.z}, at);
            }
            if (speed > 3.0f && particle_random() < 0.4f) {
                fire_wheel_effect(speed > 15.0f ? PARTICLE_GRIT_SHORT : PARTICLE_GRIT_LONG, 2, 0.05f, 2.0f,
                                  {0.5f * v.x, 0.05f, 0.5f * v.z}, at);
            }
        } else {
            if (in.sliding[wheel] != 0 && speed > 2.0f && particle_random() < 0.3f) {
                fire_wheel_effect(PARTICLE_SMOKE, 1, 2.0f, 1.0f, {0.2f * v.x, 0.015f, 0.2f * v.z}, at);
            }
            if (wetness > 0.0f && speed > 8.0f && particle_random() < 0.25f + 0.5f * wetness) {
                fire_wheel_effect(PARTICLE_SPRAY, 1, 0.6f + 0.8f * wetness, 1.5f,
                                  {0.5f * v.x, 0.04f, 0.5f * v.z}, at);
            }
        }
    }
}

void update_car_wheel_effects(t_entity* car)
{
    if (car != nullptr) {
        const t_wheel_effect_inputs inputs = update_car_particle_emitters(car);
        lay_car_tyre_marks(car, inputs);
        fire_wheel_effects(inputs);
    }
}

const t_particle_emitter* first_emitter_of_kind(int32_t kind)
{
    return kind >= 0 && kind < PARTICLE_KIND_COUNT ? pool.kind_heads[static_cast<size_t>(kind)] : nullptr;
}

const t_particle_emitter* first_free_emitter()
{
    return pool.free_head;
}

int32_t count_live_particles(int32_t kind)
{
    int32_t n = 0;
    for (const t_particle_emitter* e = first_emitter_of_kind(kind); e != nullptr; e = e->next) {
        n += e->active_count;
    }
    return n;
}

void reset_point_pool()
{
    pool.light_node_counter = 1;
}

t_light_node* take_next_pool_point()
{
    if (pool.light_node_counter >= LIGHT_NODE_COUNT) {
        return nullptr;
    }
    t_light_node* node = &pool.light_nodes[static_cast<size_t>(pool.light_node_counter++)];
    *node = {};
    return node;
}
