#include "game/g_race_loop.h"

#include "behaviour/bh_control.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_modes.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/player/pl_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "game/g_keys.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "game/view/g_render.h"
#include "game/view/g_view3d.h"
#include "graphics/device/device.h"
#include "physics/car_controls.h"
#include "physics/car_model.h"
#include "physics/ph_collide.h"
#include "physics/ph_world.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "screens/fe_music.h"
#include "screens/fe_speech.h"
#include "screens/fe_voice_lists.h"
#include "screens/i_hud.h"
#include "ui/ui_loop.h"

t_game_run_state game_run_state = {
    .running = 0,
    .quit = 0,
    .timer_reset_requested = 0,
    .game_time = 0.0f,
    .exit_to_front_end = 0,
    .in_game_menu_open = 0,
    .in_game_events_popped = 1,
    .physics_ticks_per_frame = 0,
};

namespace {

int32_t race_loop_drawing = 1;

constexpr float DEFAULT_TIMER_FRAME_TIME = 0.1f;  // seconds, the frame time of a fresh clock

enum t_player_camera_mode : int32_t {
    PLAYER_CAMERA_MODE_IN_RACE = 0,
    PLAYER_CAMERA_MODE_OUT_OF_RACE = 1,
};

void restart_frame_clock()
{
    init_timers();
    frame_timing.frame_start = read_timer();
    set_frame_dt(DEFAULT_TIMER_FRAME_TIME);
}

void simulate_frame(int32_t ticks)
{
    run_update_phase(UPDATE_PHASE_RACE);
    run_update_phase(UPDATE_PHASE_OBSTACLES);
    const float dt = get_frame_dt();
    const float h = physics_dt;
    const t_frame_cut cut = cut_frame_time(dt, ticks, h);
    set_frame_dt(cut.sub_step_time);
    game_run_state.physics_ticks_per_frame = cut.ticks_per_step;
    physics_set_step(cut.tick_time);
    for (int32_t step = 0; step < cut.sub_steps; ++step) {
        float s = 0.0f;
        for (int32_t tick = 0; tick < cut.ticks_per_step; ++tick) {
            physics_step(s);
            car_model_step();
            s += cut.tick_time;
        }
        game_run_state.game_time += cut.sub_step_time;
        run_update_phase(UPDATE_PHASE_CARS);
        update_particle_emitters(cut.sub_step_time);
        update_race_positions();
        control_behaviour();
        physics_frame_collisions(cut.sub_step_time);
    }
    physics_set_step(h);
    set_frame_dt(dt);
    game_run_state.physics_ticks_per_frame = ticks;
}

}  // namespace

int32_t is_game_running()
{
    return game_run_state.running;
}

void set_exit_to_front_end()
{
    game_run_state.exit_to_front_end = 1;
    game_run_state.quit = 1;
}

void request_timer_reset()
{
    game_run_state.timer_reset_requested = 1;
}

int32_t in_game_events_active()
{
    return game_run_state.in_game_events_popped == 0 ? 1 : 0;
}

void push_in_game_events()
{
    game_run_state.in_game_events_popped = 0;
    set_time_acceleration(1.0f);
    set_player_cameras_mode(PLAYER_CAMERA_MODE_IN_RACE);
    // A session set up behind a menu left the players' cameras on the track view; the race is
    // seen in the views the players have chosen.
    reattach_player_cameras(get_human_player_count());
    show_hud_screen();
    push_event(bind_in_game_events, "In-Game events");
    play_next_music_track();
}

void pop_in_game_events()
{
    if (game_run_state.in_game_events_popped != 0) {
        return;
    }
    game_run_state.in_game_events_popped = 1;
    pop_event(bind_in_game_events);
    free_hud();
    set_player_cameras_mode(PLAYER_CAMERA_MODE_OUT_OF_RACE);
}

float get_game_run_float()
{
    return game_run_state.game_time;
}

void clear_game_run_float()
{
    game_run_state.game_time = 0.0f;
}

int32_t get_physics_ticks_per_frame()
{
    return get_frame_rate_table_row(get_frame_rate_row()).physics_ticks;
}

void resume_race_from_menu()
{
    restart_game_time();
    for (int32_t player = 0; player < get_human_player_count() && player < HUMAN_PLAYER_LIMIT; ++player) {
        t_car_model* model = get_player_car_model(player);
        if (model != nullptr) {
            sync_car_controls_with_held_keys(model);
        }
    }
    for (int32_t id = 0; id < HUMAN_PLAYER_LIMIT; ++id) {
        t_entity* player = get_player_entity_by_id(id);
        t_entity* camera = player != nullptr ? get_player_camera_entity(player) : nullptr;
        if (camera == nullptr) {
            continue;
        }
        const int32_t mode = get_entity_int(camera, INT_TYPE_ENTITY_SUB_TYPE);
        if (mode == CAMERA_SUB_TYPE_OUTSIDE_LOOKING_BACK || mode == CAMERA_SUB_TYPE_INSIDE_LOOKING_BACK) {
            reset_player_camera(id);
        }
    }
}

t_frame_cut cut_frame_time(float dt, int32_t ticks, float tick_time)
{
    t_frame_cut cut{1, dt, 0, 0.0f};
    while (cut.sub_step_time > LONGEST_SUB_STEP) {
        ++cut.sub_steps;
        cut.sub_step_time = dt / static_cast<float>(cut.sub_steps);
    }
    cut.ticks_per_step =
        static_cast<int32_t>(static_cast<float>(ticks) / static_cast<float>(cut.sub_steps) + 0.5f);
    const int32_t total = cut.sub_steps * cut.ticks_per_step;
    cut.tick_time = total != 0 ? tick_time * static_cast<float>(ticks) / static_cast<float>(total) : 0.0f;
    return cut;
}

void run_frame_step(int32_t draw, int32_t simulate)
{
    const int32_t ticks = get_physics_ticks_per_frame();
    game_run_state.physics_ticks_per_frame = ticks;
    const float dt = get_frame_dt();
    if (draw != 0) {
        for (int32_t stage = 0; stage <= 3; ++stage) {
            draw_3d_scene_stage(stage);
        }
    }
    if (simulate != 0) {
        simulate_frame(ticks);
    }
    run_update_phase(UPDATE_PHASE_CAMERAS);
    if (simulate != 0) {
        run_update_phase(UPDATE_PHASE_SOUND_EFFECTS);
        commit_deferred_sound_settings();
    }
    commit_sound_voice_lists();
    if (simulate != 0) {
        update_queued_sounds();
        update_player_catchup();
    }
    update_sound_manager();
    update_track_animations(dt);
    update_3d_scene(dt);
    if (draw != 0) {
        draw_3d_scene_stage(4);
        draw_race_overlay();
        draw_hud_pass();
        step_ui_frame();
    }
}

void set_race_loop_drawing(int32_t enabled)
{
    race_loop_drawing = enabled != 0 ? 1 : 0;
}

void run_race_loop(int32_t start_without_layer)
{
    game_run_state.in_game_events_popped = start_without_layer != 0 ? 1 : 0;
    if (start_without_layer != 0) {
        pause_game_time();
        pause_all_sounds();
    }
    resume_paused_sounds();
    start_race_music();
    if (start_without_layer == 0) {
        push_in_game_events();
    }
    create_log_file("logfile\\car_tel.log");
    // The frame clock starts afresh: a start left over from an earlier session, in the old
    // timer's base, would make the first frame wait for as long as that session ran.
    init_timers();
    frame_timing.frame_start = read_timer();
    game_run_state.game_time = 0.0f;
    game_run_state.quit = 0;
    game_run_state.running = 1;
    run_update_phase(UPDATE_PHASE_CAMERAS);
    for (;;) {
        game_run_state.timer_reset_requested = 0;
        process_input_events();
        if (game_run_state.quit != 0) {
            break;
        }
        check_replay_restart();
        if (game_run_state.timer_reset_requested != 0) {
            restart_frame_clock();
            continue;
        }
        frame_time_begin();
        const int32_t passes = get_steps_this_frame();
        const int32_t draw = race_loop_drawing;
        if (passes == 0) {
            run_frame_step(draw, 0);
        } else {
            for (int32_t pass = 1; pass < passes; ++pass) {
                run_frame_step(0, 1);
            }
            run_frame_step(draw, 1);
        }
        if (draw != 0) {
            present_frame();
        }
        frame_time_end();
        if (get_replay_mode() == REPLAY_MODE_PLAYING && replay_end_reached() != 0) {
            get_steps_this_frame();
            if (game_run_state.quit != 0) {
                break;
            }
            if (game_run_state.timer_reset_requested != 0) {
                restart_frame_clock();
            }
        }
    }
    game_run_state.running = 0;
}
