#include <cmath>

#include <gtest/gtest.h>

#include "car_model_fixture.h"
#include "databases/db_team.h"
#include "databases/track/track_data.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "physics/car_life.h"
#include "physics/ph_collide.h"

namespace {

class collision_player_test : public car_model_test {
protected:
    int32_t find_team() const
    {
        for (int32_t id = 0; id < TEAM_SLOT_COUNT; ++id) {
            const t_team_record* team = get_team_by_id(id);
            if (team != nullptr && team->name != nullptr) {
                const int32_t found = find_team_with_engine(team->engine_type);
                if (found >= 0) {
                    return found;
                }
            }
        }
        return -1;
    }
};

}  // namespace

// A player's car found with its centre inside another car jumps on along the lap, five track
// steps for the first player and ten for the second, its laps kept, and its model is asked to
// reset there.
TEST_F(collision_player_test, a_players_car_inside_another_jumps_along_the_lap_and_is_reset)
{
    const int32_t team = find_team();
    ASSERT_GE(team, 0);
    const t_track_data* data = get_session_track_data();
    const float step = data->node_spacing * data->inverse_lap_length;
    for (int32_t player_id = 0; player_id < 2; ++player_id) {
        t_entity* car = add_player_car(player_id, team)->car;
        prepare_car_for_session(car, 0, 0, 0.3f);
        t_entity* other = create_car_with_driver(1, 0, get_entity_int(car, INT_TYPE_DRIVER_INDEX),
                                                 get_entity_first(get_race_entity(), LIST_TYPE_CHECKPOINT));
        prepare_car_for_session(other, 0, 1, 0.3f);  // on the same grid place: inside it
        // Two laps done: the jump keeps them.
        set_entity_float(car, FLOAT_TYPE_INTERPOLANT, 2.0f + get_entity_float(car, FLOAT_TYPE_INTERPOLANT));
        const float before = get_car_track_distance(car);
        EXPECT_EQ(car_model_reset_pending(car), 0);
        car_collision_pass(car);
        EXPECT_NEAR(get_car_track_distance(car) - before, static_cast<float>(player_id + 1) * 5.0f * step,
                    1e-5f)
            << player_id;
        EXPECT_EQ(car_model_reset_pending(car), 1) << player_id;
        // The computer car is left as it was.
        EXPECT_NEAR(get_entity_float(other, FLOAT_TYPE_INTERPOLANT), 0.3f, 1e-5f);
        destroy_entity_family(other);
        destroy_entity_family(get_entity_parent(car, LIST_TYPE_PLAYER_CAR));
        destroy_entity_family(car);
    }
}
