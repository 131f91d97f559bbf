#include "game/g_session.h"

#include <cstdio>

#include "behaviour/bh_control.h"
#include "behaviour/bh_pits.h"
#include "databases/db_car.h"
#include "databases/db_team.h"
#include "databases/db_track.h"
#include "databases/track/track_data.h"
#include "databases/track/track_elevation.h"
#include "databases/track/track_load.h"
#include "databases/track/track_sectors.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/mobile/camera/ca_tv.h"
#include "entity/mobile/obstacle/ob_funcs.h"
#include "entity/mobile/vehicle/car/cr_creat.h"
#include "entity/mobile/vehicle/car/cr_drive.h"
#include "entity/mobile/vehicle/car/cr_order.h"
#include "entity/special/checkpt/cp_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/race/rc_creat.h"
#include "entity/special/race/rc_results.h"
#include "entity/special/race/rc_services.h"
#include "entity/special/raceeng/re_setup.h"
#include "entity/special/trigger/tr_funcs.h"
#include "entity/special/update/up_funcs.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_timeaccl.h"
#include "game/g_tyre_marks.h"
#include "game/run_flags.h"
#include "game/view/g_view3d.h"
#include "graphics/device/screens.h"
#include "graphics/movies/play_mov.h"
#include "graphics/objects/object_database.h"
#include "graphics/objects/object_names.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_files.h"
#include "physics/car_model.h"
#include "physics/ph_world.h"
#include "platform/input/event_stack.h"
#include "platform/input/input_events.h"
#include "platform/log.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "screens/fe_music.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/i_hud.h"
#include "screens/i_main.h"
#include "ui/a_popup.h"

t_session_state session_state = {{}, NO_3D_OBJECT, {}, nullptr, nullptr, 0};

namespace {

constexpr const char* LOADING_PICTURES[LOADING_PICTURE_COUNT] = {
    "graphics\\bkgs\\loading.psd", "graphics\\bars\\ld_grad.psd", "graphics\\bars\\ld_fill.psd",
    "graphics\\bars\\ld_outln.psd", "graphics\\big_logo.psd"};
constexpr const char* NTSC_LOADING_BARS[] = {"graphics\\bars\\ld_ntscg.psd", "graphics\\bars\\ld_ntscf.psd",
                                             "graphics\\bars\\ld_ntsco.psd"};

constexpr const char* COCKPIT_FOLDER_FORMAT = "3ddata\\cockpits\\%s";
constexpr const char* PACKED_COCKPIT_FOLDER_FORMAT = "3ddata\\cockpits.xb\\%s";
constexpr const char* TRACK_FOLDER_FORMAT = "3ddata\\tracks\\%s";
constexpr std::size_t FOLDER_CAPACITY = 128;

// The chase camera that a session starts with: sub-type 7 at (0, 1, -10).
constexpr int32_t START_CAMERA_SUB_TYPE = CAMERA_SUB_TYPE_TV;
constexpr float START_CAMERA_X = 0.0f;
constexpr float START_CAMERA_Y = 1.0f;
constexpr float START_CAMERA_Z = -10.0f;

void consume_all_events() {}

bool track_folder_exists(const char* folder)
{
    if (folder == nullptr || folder[0] == '\0') {
        return false;
    }
    if (run_flags.packed_tracks != 0) {
        return true;  // the packed database holds every folder it names
    }
    char path[FOLDER_CAPACITY];
    std::snprintf(path, sizeof path, TRACK_FOLDER_FORMAT, folder);
    return host_is_folder(path);
}

void load_player_cockpit()
{
    const t_team_record* team = get_team_by_id(get_player_team_id(0));
    const t_car_data* car = team != nullptr ? get_car_data(team->car_type) : nullptr;
    if (car == nullptr || car->cockpit_file_name[0] == '\0') {
        debug_log_printf("GAME: player 0's car names no cockpit");
        return;
    }
    load_cockpit(car->cockpit_file_name);
    std::snprintf(session_state.cockpit_name, sizeof session_state.cockpit_name, "%s",
                  car->cockpit_file_name);
    find_camera_scene_cameras(session_state.cockpit);
}

void build_session_tv_cameras()
{
    // The TV cameras belong to the track's placed objects ("<track>_OBJECTS").
    const t_3d_object_id scene =
        track_load_state.database != NO_3D_OBJECT ? track_load_state.placed_objects : NO_3D_OBJECT;
    if (scene == NO_3D_OBJECT) {
        debug_log_printf("GAME: the track has no placed objects for TV cameras");
        return;
    }
    init_tv_cameras(scene);
}

}  // namespace

const char* get_loading_picture_name(int32_t picture, int32_t video_standard)
{
    if (video_standard == VIDEO_STANDARD_NTSC && picture >= LOADING_PICTURE_BAR_GRADIENT &&
        picture <= LOADING_PICTURE_BAR_OUTLINE) {
        return NTSC_LOADING_BARS[picture - LOADING_PICTURE_BAR_GRADIENT];
    }
    return LOADING_PICTURES[picture];
}

void load_loading_screen_graphics()
{
    const int32_t standard = get_video_standard();
    for (int32_t picture = 0; picture < LOADING_PICTURE_COUNT; ++picture) {
        if (session_state.loading_pictures[picture] == nullptr) {
            session_state.loading_pictures[picture] = load_texture_graphic_file(
                get_loading_picture_name(picture, standard), TEXTURE_GROUP_ALL, TEXTURE_LOAD_SYNCHRONOUS);
        }
    }
}

void free_loading_screen_graphics()
{
    for (t_texture_graphic*& picture : session_state.loading_pictures) {
        if (picture != nullptr) {
            free_texture_graphic(picture);
            picture = nullptr;
        }
    }
}

const char* choose_session_track_folder(int32_t track_index, int32_t weather)
{
    if (get_track(track_index) == nullptr) {
        return nullptr;
    }
    const char* folder = get_track_directory_for_weather(track_index, weather);
    if (!track_folder_exists(folder)) {
        debug_log_printf("GAME: track %d has no folder for weather %d; the normal folder is loaded",
                         track_index, weather);
        set_weather_setting(WEATHER_REALISTIC);
        folder = get_track_directory_for_weather(track_index, WEATHER_REALISTIC);
    }
    return folder;
}

t_entity* get_session_camera()
{
    return session_state.camera;
}

void set_session_camera(t_entity* camera)
{
    session_state.camera = camera;
}

void swallow_pending_input()
{
    push_event(consume_all_events, "Comsume all events function");
    process_input_events();
    pop_event(consume_all_events);
}

void leave_front_end()
{
    run_loading_fade();
    if (popup_box_is_open() != 0) {
        close_popup_box();
    }
    load_loading_screen_graphics();
    stop_music();
    stop_all_sound_channels();
    stop_movie_stream();
    finish_movie_stream();
    set_texture_graphic_groups(TEXTURE_GROUP_LOADING);
}

void start_race_session()
{
    load_loading_screen_graphics();
    set_texture_graphic_groups(TEXTURE_GROUP_RACE);
    prepare_race_sounds();
    if (get_human_player_count() > 0) {
        load_player_cockpit();
    }
    const int32_t track_index = get_current_track_index();
    const char* folder = choose_session_track_folder(track_index, get_weather_setting());
    reset_car_tyre_marks();  // while the last track's cells, which own the old marks, are still there
    load_track(folder);      // refuses a track that has no folder at all
    reset_race_3d_view();
    set_draw_distance_for_views();
    reset_particle_emitters();
    reset_time_acceleration(1.0f);
    create_world_entity();
    create_update_entities();
    session_state.camera =
        create_camera(START_CAMERA_SUB_TYPE, START_CAMERA_X, START_CAMERA_Y, START_CAMERA_Z);
    create_race_entities();
    session_state.track_data = load_track_data(track_index);
    set_session_track_data(session_state.track_data);
    reset_track_objects();
    t_entity* start_checkpoint = create_checkpoints();
    load_triggers();
    set_car_cockpit_database(session_state.cockpit, session_state.cockpit_name);
    create_grid_cars(start_checkpoint);
    build_session_tv_cameras();
    setup_race_players(get_human_player_count());
    clear_timed_texts();
    init_race_for_session();
    init_setup_review();
    build_ai_pit_lane_tables();
    create_obstacle_bodies();
    create_track_obstacles();
    load_hud_graphics();
    prepare_race_scene();
    create_log_file("logfile\\gameloop.out");
    create_log_file("logfile\\gameloop.in");
    set_music_volume(get_in_game_music_volume());
    swallow_pending_input();
    session_state.running = 1;
}

void end_race_session()
{
    // While the cars still exist: a race left early is completed into a full order here.
    record_session_results();
    reset_race_3d_view();
    clear_replay_end_marker();
    run_loading_fade();
    stop_music();
    set_music_volume(get_menu_music_volume());
    stop_all_sound_channels();
    load_loading_screen_graphics();
    session_state.camera = nullptr;
    if (game_run_state.in_game_menu_open != 0) {
        close_ingame_menu(1);
    }
    pop_in_game_events();
    free_hud_graphics();
    free_tv_camera_list();
    destroy_obstacle_bodies();
    destroy_all_rigid_bodies();
    destroy_all_car_models();
    stop_replay_recording();
    free_triggers();
    release_race_sound_table();
    reset_track_objects();
    set_session_track_data(nullptr);
    if (session_state.track_data != nullptr) {
        free_track_data(session_state.track_data);
        session_state.track_data = nullptr;
    }
    destroy_world_family();
    reset_car_tyre_marks();
    set_draw_distance_for_views();
    unload_cockpit();
    unload_track();
    check_elevation_caches_released();
    set_texture_graphic_groups(TEXTURE_GROUP_LOADING);
    swallow_pending_input();
    game_run_state.exit_to_front_end = 0;
    session_state.running = 0;
}

void return_to_front_end()
{
    load_loading_screen_graphics();
    set_texture_graphic_groups(TEXTURE_GROUP_FRONT_END);
    start_front_end_music();
    init_timers();
}

void load_cockpit(const char* name)
{
    unload_cockpit();
    if (movie_stream_playing() != 0) {
        fatal_error("APPCOCK: Unable to load cockpit 3d objects while a movie is being streamed");
    }
    char path[FOLDER_CAPACITY];
    std::snprintf(path, sizeof path,
                  run_flags.packed_cockpits != 0 ? PACKED_COCKPIT_FOLDER_FORMAT : COCKPIT_FOLDER_FORMAT,
                  name);
    session_state.cockpit = load_3d_object_database(path);
}

void install_game_flow_race_services()
{
    t_race_services services = get_race_services();
    services.place_car = prepare_car_for_session;
    services.sort_cars = sort_car_list;
    services.refresh_player_car = refresh_player_car;
    services.clear_game_run_float = clear_game_run_float;
    services.reset_particle_emitters = reset_particle_emitters;
    services.restore_obstacles = reset_obstacles;
    services.set_draw_distance_for_views = set_draw_distance_for_views;
    set_race_services(services);
}

void unload_cockpit()
{
    if (session_state.cockpit != NO_3D_OBJECT) {
        free_3d_object_database(session_state.cockpit);
    }
    session_state.cockpit = NO_3D_OBJECT;
    session_state.cockpit_name[0] = '\0';
}
