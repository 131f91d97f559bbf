// The players' cameras at each set-up of a session: back on the player's own car, in the view the
// player has chosen, or on the track view while a menu lies over the race.
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/system/en_attrib.h"
#include "game/g_options.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "race_fixture.h"

using player_cameras_test = race_test;

TEST_F(player_cameras_test, reattaching_takes_the_chosen_view_on_the_own_car_or_the_track_view_behind_a_menu)
{
    t_entity* car = create_race_test_car(0.1f, 0.0f, 0.0f);
    t_entity* other = create_race_test_car(0.2f, 20.0f, 0.0f);
    t_entity* camera = create_camera(CAMERA_SUB_TYPE_CHASE, 0.0f, 2.0f, -6.0f);
    t_entity* player = create_race_test_player(0, car, camera);
    const int32_t popped = game_run_state.in_game_events_popped;
    const int32_t chosen = get_player_camera_view(0);
    const int32_t mode = get_replay_mode();

    struct t_case {
        int32_t layer_popped;
        int32_t chosen;
        int32_t replay_mode;
        int32_t expected;
    };
    constexpr t_case CASES[] = {
        {1, CAMERA_SUB_TYPE_COCKPIT_CENTRE, REPLAY_MODE_IDLE,
         CAMERA_SUB_TYPE_UI_TRACK_VIEW},  // behind a menu
        {0, CAMERA_SUB_TYPE_COCKPIT_CENTRE, REPLAY_MODE_IDLE, CAMERA_SUB_TYPE_COCKPIT_CENTRE},
        {0, CAMERA_SUB_TYPE_FREE_ROAMING, REPLAY_MODE_IDLE, CAMERA_SUB_TYPE_CHASE},
        {0, CAMERA_SUB_TYPE_TV, REPLAY_MODE_RECORDING, CAMERA_SUB_TYPE_CHASE},
        {0, CAMERA_SUB_TYPE_CHASE, REPLAY_MODE_PLAYING, CAMERA_SUB_TYPE_TV},
    };
    for (const t_case& c : CASES) {
        set_camera_viewed_entity(camera, other);
        set_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS, 1);
        set_entity_int(camera, INT_TYPE_CAMERA_VIEWING_MODE, 3);
        game_run_state.in_game_events_popped = c.layer_popped;
        set_player_camera_view(0, c.chosen);
        set_replay_mode(c.replay_mode);
        reattach_player_cameras(1);
        EXPECT_EQ(get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE), c.expected) << c.chosen;
        EXPECT_EQ(get_camera_viewed_entity(camera), car);
        EXPECT_EQ(get_entity_int(player, INT_TYPE_DISPLAY_EMOTIONS), 0);
        EXPECT_EQ(get_entity_int(camera, INT_TYPE_CAMERA_VIEWING_MODE), c.layer_popped != 0 ? 3 : 0);
    }

    // Player ids from the count on are left alone.
    set_camera_viewed_entity(camera, other);
    reattach_player_cameras(0);
    EXPECT_EQ(get_camera_viewed_entity(camera), other);

    game_run_state.in_game_events_popped = popped;
    set_player_camera_view(0, chosen);
    set_replay_mode(mode);
}
