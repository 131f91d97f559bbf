// The player's per-frame checks of the car it views: the wrong-way notice and the title shown
// while the race leader is about to lap the car.
#include <cmath>
#include <string_view>

#include "car_running_fixture.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/translat.h"
#include "platform/maths/maths_matrix.h"
#include "screens/i_hud.h"

namespace {

constexpr float TWO_PI_RADIANS = 6.2831853f;

// A camera of the player that looks at the car.
void view_car(t_entity* player, t_entity* car)
{
    t_entity* camera = create_entity(ENTITY_TYPE_CAMERA);
    entity_list_insert(camera, LIST_TYPE_PLAYER_CAMERA, player, nullptr);
    entity_list_insert(camera, LIST_TYPE_CAMERA_VIEWING, car, nullptr);
}

// Points the car along the ring's direction of travel at its place, turned by an angle (radians).
void turn_car(t_entity* car, float turn)
{
    const float angle = TWO_PI_RADIANS * get_car_lap_fraction(car);
    const float forward_x = -std::sin(angle);
    const float forward_z = std::cos(angle);
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    if (t_matrix* attitude = get_entity_attitude_pointer(car)) {
        set_matrix_direction(*attitude, {forward_x * c - forward_z * s, 0.0f, forward_x * s + forward_z * c});
    }
}

void clear_hud_checks()
{
    t_hud_player& p = get_hud_player(0);
    p.wrong_way = 0;
    p.title = {};
    p.title_seconds = 0.0f;
}

}  // namespace

TEST_F(car_running_test, a_viewed_car_that_runs_against_the_track_near_the_road_raises_the_wrong_way_notice)
{
    const int32_t players = get_human_player_count();
    set_human_player_count(1);
    t_entity* car = add_car(0.3f);
    t_entity* player = add_player(0, car);
    view_car(player, car);
    struct t_case {
        float offset;  // metres from the centre line
        float turn;    // radians from the direction of travel
        int32_t wrong_way;
    };
    const float edge = RING_WIDTH * 0.5f;
    const t_case cases[] = {
        {0.0f, 0.0f, 0},                // along the track
        {0.0f, 3.1415927f, 1},          // against it
        {-3.0f, 2.2f, 1},               // mostly against it: the axes' product is below -0.2
        {0.0f, 1.6f, 0},                // across the road
        {edge + 24.0f, 3.1415927f, 1},  // off the road, within 25 m of its edge
        {-(edge + 26.0f), 3.1415927f, 0},
    };
    for (const t_case& c : cases) {
        clear_hud_checks();
        set_entity_float(car, FLOAT_TYPE_RACING_LINE_OFFSET, 0.0f);
        set_entity_float(car, FLOAT_TYPE_ADDITIONAL_OFFSET, c.offset);
        turn_car(car, c.turn);
        update_player_track_progress(car);
        EXPECT_EQ(get_hud_player(0).wrong_way, c.wrong_way) << c.offset << " m, turned " << c.turn;
    }

    // A car that no player views raises nothing.
    t_entity* other = add_car(0.5f);
    turn_car(other, 3.1415927f);
    clear_hud_checks();
    update_player_track_progress(other);
    EXPECT_EQ(get_hud_player(0).wrong_way, 0);
    set_human_player_count(players);
}

TEST_F(car_running_test, a_viewed_car_just_ahead_of_the_leader_a_lap_down_gets_the_lapped_title)
{
    const int32_t players = get_human_player_count();
    set_human_player_count(1);
    const int32_t running = game_run_state.running;
    game_run_state.running = 1;
    t_entity* leader = add_car(2.35f);
    t_entity* car = add_car(1.4f);
    set_entity_int(leader, INT_TYPE_RACE_POSITION, 0);
    set_entity_int(car, INT_TYPE_RACE_POSITION, 1);
    for (t_entity* c : {leader, car}) {
        set_entity_int(c, INT_TYPE_LAST_LAP_FLAG, 2);
        turn_car(c, 0.0f);
    }
    set_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT, 1.4f);
    view_car(add_player(0, car), car);
    set_language_text(TXT_CAR_STATE_LAPPED_BY_LEADER, u"Lapped by the leader");
    clear_hud_checks();
    update_player_track_progress(car);
    EXPECT_EQ(std::u16string_view(get_hud_player(0).title.data()),
              std::u16string_view(get_language_text(TXT_CAR_STATE_LAPPED_BY_LEADER)));
    EXPECT_FLOAT_EQ(get_hud_player(0).title_seconds, 3.0f);

    // Behind the leader on the road it is not about to be lapped.
    clear_hud_checks();
    place_on_ring(car, 1.3f);
    set_entity_float(car, FLOAT_TYPE_FREE_INTERPOLANT, 1.3f);
    update_player_track_progress(car);
    EXPECT_FLOAT_EQ(get_hud_player(0).title_seconds, 0.0f);
    game_run_state.running = running;
    set_human_player_count(players);
    free_language_texts();
}
