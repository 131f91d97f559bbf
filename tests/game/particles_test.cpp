#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "databases/db_surface.h"
#include "game/g_particles.h"

namespace {

class particles : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_particle_system();
        set_particle_random_state(0);
    }
};

t_particle_request request(int32_t kind, int32_t count)
{
    return {kind, count, 1.0f, 0.5f, 1.0f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f};
}

int32_t count_free_emitters()
{
    int32_t n = 0;
    for (const t_particle_emitter* e = first_free_emitter(); e != nullptr; e = e->next) {
        ++n;
    }
    return n;
}

int32_t count_all_live()
{
    int32_t n = 0;
    for (int32_t kind = 0; kind < PARTICLE_KIND_COUNT; ++kind) {
        n += count_live_particles(kind);
    }
    return n;
}

TEST_F(particles, the_generator_steps_its_sixteen_bits)
{
    EXPECT_FLOAT_EQ(particle_random(), 62303.0f / 65536.0f);
    EXPECT_EQ(get_particle_random_state(), 62303u);
    for (int32_t i = 0; i < 1000; ++i) {
        const float r = particle_random();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(particles, emitters_fill_share_room_and_run_out)
{
    // 10 live take 6 more; 7 more go to a fresh emitter.
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SMOKE, 10), nullptr), 10);
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SMOKE, 6), nullptr), 6);
    EXPECT_EQ(count_free_emitters(), 15);
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SMOKE, 7), nullptr), 7);
    EXPECT_EQ(count_free_emitters(), 14);
    // A request larger than an emitter takes a fresh one and emits 16.
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_DUST, 40), nullptr), 16);
    while (count_free_emitters() > 0) {
        ASSERT_EQ(fire_particle_effect(request(PARTICLE_SPRAY, 16), nullptr), 16);
    }
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SPRAY, 1), nullptr), 0);
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SMOKE, 1), nullptr), 1) << "room left in a smoke emitter";
    // Unknown kinds and empty requests emit nothing.
    reset_particle_emitters();
    EXPECT_EQ(fire_particle_effect(request(7, 1), nullptr), 0);
    EXPECT_EQ(fire_particle_effect(request(-1, 1), nullptr), 0);
    EXPECT_EQ(fire_particle_effect(request(PARTICLE_SMOKE, 0), nullptr), 0);
    EXPECT_EQ(count_free_emitters(), PARTICLE_EMITTER_COUNT);
}

TEST_F(particles, a_colour_is_taken_only_by_a_fresh_emitter)
{
    const uint32_t blue = 0x800000FFu;
    const uint32_t red = 0x80FF0000u;
    fire_particle_effect(request(PARTICLE_SPARKS, 4), &blue);
    fire_particle_effect(request(PARTICLE_SPARKS, 4), &red);
    const t_particle_emitter* e = first_emitter_of_kind(PARTICLE_SPARKS);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colour, blue);
    EXPECT_EQ(e->active_count, 8);
    EXPECT_EQ(e->next, nullptr);
}

TEST_F(particles, every_kind_dies_away_within_its_life_and_frees_its_emitter)
{
    const float lifetimes[PARTICLE_KIND_COUNT] = {0.6f, 2.0f, 0.5f, 0.15f, 2.0f, 2.0f, 1.2f};
    constexpr float DT = 1.0f / 60.0f;
    for (int32_t kind = 0; kind < PARTICLE_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        reset_particle_emitters();
        ASSERT_EQ(fire_particle_effect(request(kind, 5), nullptr), 5);
        float time = 0.0f;
        float largest = 0.0f;
        bool seen = false;
        while (count_all_live() > 0 && time < 10.0f) {
            update_particle_emitters(DT);
            time += DT;
            for (const t_particle_emitter* e = first_emitter_of_kind(kind); e != nullptr; e = e->next) {
                for (int32_t i = 0; i < e->capacity; ++i) {
                    const t_particle& p = e->particles[i];
                    if (p.active != 0) {
                        seen = seen || (p.colour >> 24) > 0;
                        largest = std::max(largest, p.size);
                        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                    }
                }
            }
        }
        EXPECT_NEAR(time, lifetimes[kind], DT + 1e-4f);
        EXPECT_TRUE(seen) << "never visible";
        EXPECT_GT(largest, 0.0f);
        EXPECT_EQ(count_free_emitters(), PARTICLE_EMITTER_COUNT) << "the emitter is back the same update";
    }
}

TEST_F(particles, grit_bounces_on_its_floor_and_smoke_stays_small)
{
    t_particle_request grit = request(PARTICLE_GRIT_LONG, 1);
    grit.vy = 0.0f;
    grit.y = 2.0f;
    fire_particle_effect(grit, nullptr);
    t_particle_request smoke = request(PARTICLE_SMOKE, 16);
    smoke.size = 50.0f;
    fire_particle_effect(smoke, nullptr);
    bool bounced = false;
    for (int32_t step = 0; step < 100; ++step) {
        const t_particle& g = first_emitter_of_kind(PARTICLE_GRIT_LONG)->particles[0];
        const float falling = g.vy;
        update_particle_emitters(0.02f);
        ASSERT_GE(g.y, 2.0f);
        if (falling < 0.0f && g.vy > 0.0f) {
            EXPECT_NEAR(g.vy, -0.4f * (falling - 9.81f * 0.02f), 1e-4f);
            bounced = true;
        }
        for (int32_t i = 0; i < PARTICLES_PER_EMITTER; ++i) {
            ASSERT_LE(first_emitter_of_kind(PARTICLE_SMOKE)->particles[i].size, 4.5f);
        }
    }
    EXPECT_TRUE(bounced);
}

TEST_F(particles, a_hard_hit_throws_sparks_and_smoke)
{
    struct t_case {
        t_vector3 velocity;
        bool with_relative;
        t_vector3 relative;
        int32_t sparks;
        int32_t smoke;
    } const cases[] = {
        {{10.0f, 0.0f, 0.0f}, true, {4.0f, 0.0f, 0.0f}, 0, 0},
        {{10.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 4.01f}, 8, 1},
        {{28.0f, 0.0f, 0.0f}, false, {}, 0, 0},
        {{0.0f, 0.0f, 28.1f}, false, {}, 8, 0},
        {{0.0f, 0.0f, 0.0f}, true, {30.0f, 0.0f, 0.0f}, 8, 1},  // a still car hit hard
    };
    for (const t_case& c : cases) {
        reset_particle_emitters();
        spawn_surface_particles({1.0f, 0.5f, 2.0f}, c.velocity, c.with_relative ? &c.relative : nullptr,
                                nullptr);
        EXPECT_EQ(count_live_particles(PARTICLE_SPARKS), c.sparks);
        EXPECT_EQ(count_live_particles(PARTICLE_SMOKE), c.smoke);
    }
}

TEST_F(particles, wheels_throw_what_their_ground_and_grip_give)
{
    struct t_case {
        const char* name;
        int32_t surface;
        float speed;
        uint8_t sliding;
        float wetness;
        int32_t wanted_kind;  // -1: nothing at all
    } const cases[] = {
        {"sliding on tarmac", SURFACE_TARMAC, 20.0f, 1, 0.0f, PARTICLE_SMOKE},
        {"gripping on tarmac", SURFACE_TARMAC, 20.0f, 0, 0.0f, -1},
        {"on grass", SURFACE_GRASS, 20.0f, 0, 0.0f, PARTICLE_GRASS},
        {"on gravel", SURFACE_GRAVEL, 20.0f, 0, 0.0f, PARTICLE_DUST},
        {"in the wet", SURFACE_TARMAC, 30.0f, 0, 0.8f, PARTICLE_SPRAY},
        {"standing in the wet", SURFACE_TARMAC, 0.0f, 1, 0.8f, -1},
        {"standing on grass", SURFACE_GRASS, 0.5f, 0, 0.0f, -1},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_particle_emitters();
        t_wheel_effect_inputs in{};
        for (int32_t w = 0; w < 4; ++w) {
            in.point[w] = {static_cast<float>(w), 0.0f, 0.0f};
            in.velocity[w] = {0.0f, 0.0f, c.speed};
            in.sliding[w] = c.sliding;
        }
        in.surface_type = c.surface;
        in.wetness = c.wetness;
        for (int32_t frame = 0; frame < 30; ++frame) {
            fire_wheel_effects(in);
        }
        if (c.wanted_kind < 0) {
            EXPECT_EQ(count_all_live(), 0);
            continue;
        }
        EXPECT_GT(count_live_particles(c.wanted_kind), 0);
        // Thrown backward relative to the car's travel: slower than the car along z.
        const t_particle_emitter* e = first_emitter_of_kind(c.wanted_kind);
        EXPECT_LT(e->particles[0].vz, c.speed);
        for (int32_t step = 0; step < 200; ++step) {
            update_particle_emitters(1.0f / 60.0f);
        }
        EXPECT_EQ(count_all_live(), 0) << "they die away";
    }
}

TEST_F(particles, tyre_marks_are_laid_on_hard_ground_only)
{
    for (int32_t s = -1; s <= SURFACE_TYPE_COUNT; ++s) {
        const bool hard = s == SURFACE_TARMAC || s == SURFACE_KERB || s == SURFACE_CONCRETE;
        EXPECT_EQ(tyre_mark_surface(s), hard ? 1 : 0) << s;
    }
}

TEST_F(particles, the_light_node_pool_hands_out_127_nodes_then_refuses)
{
    reset_point_pool();
    std::vector<t_light_node*> nodes;
    while (t_light_node* node = take_next_pool_point()) {
        nodes.push_back(node);
        ASSERT_LE(nodes.size(), 200u);
    }
    EXPECT_EQ(nodes.size(), 127u);
    reset_point_pool();
    EXPECT_EQ(take_next_pool_point(), nodes.front());
}

}  // namespace
