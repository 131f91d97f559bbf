#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "databases/db_track.h"
#include "databases/track/track_config.h"
#include "entity/mobile/vehicle/car/cr_steps.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_lists.h"
#include "game/g_particles.h"
#include "support/session/game_harness.h"

namespace {

// The game harness is stopped by the session tests' environment at the end of the program.
class particle_pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_harness_game({})) {
            GTEST_SKIP() << "no display with OpenGL 3.3";
        }
    }
};

t_entity* first_player_car()
{
    t_entity* player = get_entity_first(get_race_entity(), LIST_TYPE_PLAYER);
    return player != nullptr ? get_entity_first(player, LIST_TYPE_PLAYER_CAR) : nullptr;
}

// Pixels whose colour differs by more than a little between two frames of the same scene.
double changed_share(const t_harness_frame& a, const t_harness_frame& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        return 0.0;
    }
    int64_t changed = 0;
    for (std::size_t at = 0; at + 4 <= a.pixels.size(); at += 4) {
        int32_t d = 0;
        for (int32_t c = 0; c < 3; ++c) {
            d += std::abs(static_cast<int32_t>(a.pixels[at + c]) - static_cast<int32_t>(b.pixels[at + c]));
        }
        changed += d > 24 ? 1 : 0;
    }
    return static_cast<double>(changed) / static_cast<double>(a.pixels.size() / 4);
}

TEST_F(particle_pictures, effects_thrown_in_front_of_the_car_are_drawn)
{
    const char* pictures = std::getenv("KVR_TEST_PICTURES");
    t_harness_session session;
    session.track = 0;
    session.frames = 4;
    run_harness_session(session);
    EXPECT_EQ(get_car_frame_steps().update_car_tyre_marks, &update_car_wheel_effects)
        << "the cars' wheel effects are not installed";

    // The same short session twice, once with every kind thrown up just ahead of the player's
    // car each frame: the pictures must differ where the effects are.
    session.weather = WEATHER_SUNNY;
    session.frames = 40;
    session.on_frame = nullptr;
    run_harness_session(session);
    const t_harness_frame plain = get_harness_frame();
    session.on_frame = [&](int32_t) {
        t_entity* car = first_player_car();
        if (car == nullptr) {
            return;
        }
        t_vector4 at{};
        t_vector4 ahead{};
        get_entity_vector(car, VECTOR_TYPE_POSITION, at);
        get_entity_vector(car, VECTOR_TYPE_ZV, ahead);
        const int32_t kinds[] = {PARTICLE_SMOKE, PARTICLE_DUST, PARTICLE_SPRAY, PARTICLE_GRASS};
        for (int32_t i = 0; i < 4; ++i) {
            const float side = 1.5f * static_cast<float>(i) - 2.25f;
            const t_particle_request r{kinds[i],    2,
                                       2.0f,        1.0f,
                                       0.0f,        0.03f,
                                       0.0f,        at.x + ahead.x * 7.0f + ahead.z * side * 1.6f,
                                       at.y + 0.3f, at.z + ahead.z * 7.0f - ahead.x * side * 1.6f};
            fire_particle_effect(r, nullptr);
        }
        const t_vector3 hit{at.x + ahead.x * 3.0f, at.y + 0.5f, at.z + ahead.z * 3.0f};
        const t_vector3 relative{0.0f, 0.0f, 20.0f};
        spawn_surface_particles(hit, {ahead.x * 10.0f, 0.0f, ahead.z * 10.0f}, &relative, nullptr);
    };
    if (pictures != nullptr) {
        session.screenshot = std::string(pictures) + "/particles_track0.png";
    }
    run_harness_session(session);
    const t_harness_frame& thrown = get_harness_frame();
    EXPECT_GT(changed_share(plain, thrown), 0.01) << "the effects are not seen";
}

}  // namespace
