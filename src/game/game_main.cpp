#include "game/game_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "behaviour/ai_accel.h"
#include "behaviour/bh_control.h"
#include "behaviour/bh_lowl.h"
#include "behaviour/bh_obstacles.h"
#include "behaviour/bh_pits.h"
#include "behaviour/bh_racecraft.h"
#include "databases/db_load.h"
#include "databases/track/track_load.h"
#include "entity/entity_sound_3d.h"
#include "entity/mobile/camera/ca_funcs.h"
#include "entity/special/player/pl_creat.h"
#include "entity/special/raceeng/re_funcs.h"
#include "entity/special/soundeff/se_funcs.h"
#include "entity/special/soundeff/se_updt.h"
#include "entity/system/en_classes.h"
#include "entity/system/en_funcs.h"
#include "game/c_champ.h"
#include "game/g_ai_console.h"
#include "game/g_bitpack.h"
#include "game/g_car_shapes.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/g_particles.h"
#include "game/g_race_loop.h"
#include "game/g_replay.h"
#include "game/g_save.h"
#include "game/g_session.h"
#include "game/g_timeaccl.h"
#include "game/run_flags.h"
#include "game/translat.h"
#include "game/view/g_view3d.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/system_colours.h"
#include "graphics/device/texture_formats.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/engine3d/engine_start.h"
#include "graphics/engine3d/timed_debug.h"
#include "graphics/movies/play_mov.h"
#include "graphics/objects/database_buffers.h"
#include "graphics/objects/object_database.h"
#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"
#include "host/host_files.h"
#include "host/host_window.h"
#include "physics/car_life.h"
#include "physics/car_model.h"
#include "physics/car_steering.h"
#include "physics/car_wheels.h"
#include "physics/ph_collide.h"
#include "physics/ph_tyre.h"
#include "physics/ph_world.h"
#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/maths/random.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "platform/timers.h"
#include "screens/fe_music.h"
#include "screens/fe_sounds.h"
#include "screens/fe_start.h"
#include "screens/i_hud.h"
#include "ui/ui_loop.h"
#include "ui/ui_object.h"

t_display_settings startup_settings;

namespace {

constexpr const char* SETTINGS_FILE = "config\\setbench.ini";
constexpr const char* SETTINGS_PROGRAM = "config/setbench";
constexpr const char* SETTINGS_PROGRAM_FOLDER = "config";
constexpr const char* SETTINGS_MISSING = "KVR's Configuration program must be run before running the game.";
constexpr const char* RUN_SETTINGS_PROGRAM = "Would you like to run the configuration program now?";

// The intro movies, in the order they play; the small pair when the card's textures stop below 512.
constexpr const char* INTRO_MOVIES_LARGE[] = {"graphics\\anims\\lo25_512.wmv",
                                              "graphics\\anims\\in25_512.wmv"};
constexpr const char* INTRO_MOVIES_SMALL[] = {"graphics\\anims\\lo25_256.wmv",
                                              "graphics\\anims\\in25_256.wmv"};
constexpr int32_t LARGE_INTRO_TEXTURE_SIDE = 512;  // pixels
constexpr int32_t PACKED_MODEL_DETAIL = 2;         // model detail 2 reads every 3D database packed
constexpr int32_t DETAIL_FLAG_FIRST_EFFECT = 1;
constexpr int32_t DETAIL_FLAG_SECOND_EFFECT = 2;
constexpr int32_t ENTITY_HANDLE_CAPACITY = 1500;
constexpr int32_t UI_OBJECT_CAPACITY = 2000;

struct t_ui_font {
    const char* face;
    int32_t size;  // pixels
    float scale;
};

constexpr int32_t UI_FONT_COUNT = 5;
constexpr t_ui_font UI_FONTS[UI_FONT_COUNT] = {
    {"Tahoma", 20, 1.0f},      {"Tahoma", 22, 0.55f},
    {"Arial Black", 18, 0.5f}, {"Serpentine Medium", 32, 0.55f},
    {"Tahoma BOLD", 18, 1.0f},
};
constexpr int32_t UI_FONT_CURRENT = 1;

bool game_started = false;

enum t_settings_line : int32_t {
    SETTINGS_LINE_ADAPTER = 0,
    SETTINGS_LINE_WIDTH,
    SETTINGS_LINE_HEIGHT,
    SETTINGS_LINE_COLOUR_DEPTH,
    SETTINGS_LINE_DEVICE_KIND,  // "HAL"
    SETTINGS_LINE_SCREEN_MODE,  // "F" full screen or "W" window
    SETTINGS_LINE_SOUND_DEVICE,
    SETTINGS_LINE_DETAIL_FLAGS,
    SETTINGS_LINE_MODEL_DETAIL,
    SETTINGS_LINE_VISUAL_RANGE,
    SETTINGS_LINE_COUNT
};

constexpr int32_t LARGEST_SCREEN_SIDE = 16384;  // pixels
constexpr int32_t COLOUR_DEPTHS[] = {8, 16, 24, 32};
constexpr int32_t LARGEST_DETAIL_FLAGS = 3;
constexpr int32_t LARGEST_DETAIL_LEVEL = 2;  // model detail and visual range: 0 low to 2 high
constexpr const char* BLANKS = " \t\v\f";

void strip_line_end(char* line)
{
    line[std::strcspn(line, "\r\n")] = '\0';
}

// A line longer than the buffer keeps its start; the rest up to its end is passed over.
void skip_rest_of_long_line(char* line, std::size_t capacity, t_memory_file* file)
{
    while (std::strlen(line) == capacity - 1 && line[capacity - 2] != '\n') {
        if (read_memory_file_line(line, static_cast<int32_t>(capacity), file) == 0) {
            break;
        }
    }
}

bool is_blank_line(const char* line)
{
    return line[std::strspn(line, BLANKS)] == '\0';
}

// A whole line holding one decimal number in the range; anything else leaves the value as it was.
void read_number(const char* line, int32_t lowest, int32_t highest, int32_t& value)
{
    char* end = nullptr;
    const long number = std::strtol(line, &end, 10);
    if (end == line || end[std::strspn(end, BLANKS)] != '\0' || number < lowest || number > highest) {
        return;
    }
    value = static_cast<int32_t>(number);
}

void read_colour_depth(const char* line, int32_t& depth)
{
    int32_t number = 0;
    read_number(line, COLOUR_DEPTHS[0], COLOUR_DEPTHS[std::size(COLOUR_DEPTHS) - 1], number);
    if (std::find(std::begin(COLOUR_DEPTHS), std::end(COLOUR_DEPTHS), number) != std::end(COLOUR_DEPTHS)) {
        depth = number;
    }
}

void store_settings_line(t_display_settings& settings, int32_t index, const char* line)
{
    switch (index) {
    case SETTINGS_LINE_ADAPTER:
        std::snprintf(settings.adapter, sizeof settings.adapter, "%s", line);
        break;
    case SETTINGS_LINE_WIDTH:
        read_number(line, 1, LARGEST_SCREEN_SIDE, settings.width);
        break;
    case SETTINGS_LINE_HEIGHT:
        read_number(line, 1, LARGEST_SCREEN_SIDE, settings.height);
        break;
    case SETTINGS_LINE_COLOUR_DEPTH:
        read_colour_depth(line, settings.colour_depth);
        break;
    case SETTINGS_LINE_SCREEN_MODE:
        settings.full_screen = line[0] == 'F' ? 1 : 0;
        break;
    case SETTINGS_LINE_SOUND_DEVICE:
        std::snprintf(settings.sound_device, sizeof settings.sound_device, "%s", line);
        break;
    case SETTINGS_LINE_DETAIL_FLAGS:
        read_number(line, 0, LARGEST_DETAIL_FLAGS, settings.detail_flags);
        break;
    case SETTINGS_LINE_MODEL_DETAIL:
        read_number(line, 0, LARGEST_DETAIL_LEVEL, settings.model_detail);
        break;
    case SETTINGS_LINE_VISUAL_RANGE:
        read_number(line, 0, LARGEST_DETAIL_LEVEL, settings.visual_range);
        break;
    default:
        break;
    }
}

void start_settings_program()
{
    const std::string program = host_resolve_path(SETTINGS_PROGRAM);
    if (!host_start_detached_program(program, host_resolve_path(SETTINGS_PROGRAM_FOLDER))) {
        debug_log_printf("GAME: Unable to start %s", program.c_str());
    }
}

// The device and the renderer in the mode of the settings; the subsystems that hold device
// state follow a lost device through the focus-change functions.
void start_graphics(const t_display_settings& settings)
{
    set_adapter_description(settings.adapter);
    set_device_hooks({reset_2d_drawing_state, init_screens, release_render_target_screens,
                      recreate_render_target_screens, init_texture_system});
    if (init_graphics() == 0) {
        fatal_error("GAME: Unable to start the graphics device");
    }
    set_display_resolution(settings.width, settings.height, settings.colour_depth,
                           settings.full_screen != 0 ? WINDOW_STATUS_FULL_SCREEN : WINDOW_STATUS_WINDOW);
    init_system_colours();
    init_render_system();
    set_3d_object_database_device_callbacks();
    set_3d_effect_options(settings.detail_flags & DETAIL_FLAG_SECOND_EFFECT,
                          settings.detail_flags & DETAIL_FLAG_FIRST_EFFECT);
    set_texture_graphic_groups(TEXTURE_GROUP_FRONT_END);
    register_focus_change_function(pause_music, resume_music);
    register_focus_change_function(nullptr, resynchronise_controllers);
}

void play_intro_movies()
{
    const t_device_capabilities& caps = graphics_state.caps;
    const bool large = caps.max_texture_width >= LARGE_INTRO_TEXTURE_SIDE;
    for (const char* name : large ? INTRO_MOVIES_LARGE : INTRO_MOVIES_SMALL) {
        play_intro_movie(name);
    }
}

// Last of the shutdown list, since everything the game starts registers after it.
void log_game_shut_down()
{
    debug_log_printf("GAME: Shut down");
}

void quit_console_command(const char* /*arguments*/)
{
    set_exit_to_front_end();
}

}  // namespace

int32_t read_setbench_ini(t_display_settings& settings)
{
    t_memory_file* file = open_memory_file(SETTINGS_FILE);
    if (file == nullptr) {
        return 0;
    }
    char line[SETTINGS_TEXT_SIZE];
    int32_t index = 0;
    while (index < SETTINGS_LINE_COUNT && read_memory_file_line(line, sizeof line, file) != 0) {
        char rest[SETTINGS_TEXT_SIZE];
        std::memcpy(rest, line, sizeof rest);
        skip_rest_of_long_line(rest, sizeof rest, file);
        strip_line_end(line);
        // Blank lines are passed over, and with them the blanks that start the next line.
        if (is_blank_line(line)) {
            continue;
        }
        const char* text = index == SETTINGS_LINE_ADAPTER ? line : line + std::strspn(line, BLANKS);
        store_settings_line(settings, index, text);
        ++index;
    }
    close_memory_file(file);
    return 1;
}

void start_game_thread_services()
{
    seed_random_from_timer();
    seed_game_random();
    reset_simulation_random_seed();
    reset_memory_block_count();
    init_controllers(1);
    set_force_feedback_scale(run_flags.force_feedback_scale);
    // The game's arithmetic: see platform/fpu.h for why rounding and traps stay as they are.
    set_fpu_double_precision();
    init_direct_music();
    set_music_enabled(run_flags.music_enabled);
    load_wmv_library();
    init_console();
}

void start_display(const t_display_settings& settings)
{
    start_graphics(settings);
    set_sound_device_name(settings.sound_device);
    set_sound_streaming_disabled(run_flags.no_streaming);
    set_movie_streams_off(run_flags.no_streaming);
    init_sound_manager();
}

void create_ui_fonts()
{
    init_font_system(UI_FONT_COUNT);
    for (int32_t slot = 0; slot < UI_FONT_COUNT; ++slot) {
        const t_ui_font& font = UI_FONTS[slot];
        load_font(slot, font.face, 0, font.size, font.scale, 0);
    }
    set_font(UI_FONT_CURRENT);
}

void start_game()
{
    mark_loading_picture_in_use();
    init_time_acceleration();
    set_language(read_game_language());
    load_loading_screen_graphics();
    set_packed_car_folders(run_flags.packed_cars);
    init_3d_engine(1);
    load_car_3d_objects();
    set_car_shape_database(race_view.car_database);
    register_sound_3d_console_variables();
    create_log_file("logfile\\game.log");
    create_log_file("logfile\\ai.in");
    create_log_file("logfile\\ai.out");
    set_championship_loader(load_championship_database);
    load_game_databases(1, nullptr);
    init_game_options(0);
    init_camera_module(race_view.car_database);
    install_game_flow_race_services();
    load_challenge_database();
    clear_input_events();
    free_timed_debug_vectors();
    free_timed_debug_lines();
    open_pack_log();
    measure_save_icons();
    init_replay();
    set_entity_class_registrations(get_game_entity_classes());
    init_entity_system(ENTITY_HANDLE_CAPACITY);
    set_packed_track_folders(run_flags.packed_tracks);
    init_track_module();
    ui_sys_init(UI_OBJECT_CAPACITY);
    reset_ui_live_object_count();
    physics_init();
    install_collision_passes();
    install_tyre_forces();
    car_model_init();
    car_wheels_init();
    install_car_physics_links();
    install_car_steering();
    install_player_links();
    install_hud_links();
    install_race_engineer_links();
    install_sound_effect_links();
    register_ai_skill_console_variables();
    open_ai_drag_log();
    install_driver_emotion_indicator();
    install_pit_steps();
    install_ai_acceleration_links();
    install_low_level_driving();
    install_racecraft();
    install_obstacle_reactions();
    load_sound_data();
    run_config_file();
    register_console_command("quit", quit_console_command);
    ui_init(1);
    game_started = true;
}

void shutdown_game()
{
    if (!game_started) {
        return;
    }
    game_started = false;
    stop_music();
    free_loading_screen_graphics();
    release_loading_screen_pictures();
    clear_ui_screen_callback();
    free_language_texts();
    free_game_databases(0);
    stop_replay_recording();
    free_timed_debug_vectors();
    free_timed_debug_lines();
    shutdown_entity_system();
    release_particle_system();
    set_car_shape_database(NO_3D_OBJECT);
    release_car_3d_objects();
}

void game_startup(int32_t argument_count, char** arguments)
{
    init_debug_log(1);
    register_shutdown_function(log_game_shut_down);
    set_language_index(read_game_language());
    startup_settings = DEFAULT_STARTUP_SETTINGS;
    if (read_setbench_ini(startup_settings) == 0) {
        const int32_t answer = show_system_message(SETTINGS_MISSING, RUN_SETTINGS_PROGRAM,
                                                   MESSAGE_BOX_YES_NO | MESSAGE_BOX_ICON_QUESTION, 1);
        if (answer == MESSAGE_BOX_ANSWER_YES) {
            start_settings_program();
        }
        exit_game_thread();
    }
    if (startup_settings.model_detail == PACKED_MODEL_DETAIL) {
        run_flags.packed_cars = run_flags.packed_tracks = run_flags.packed_cockpits = run_flags.packed_ui = 1;
    }
    read_run_switches(argument_count, arguments, run_flags,
                      {startup_settings.width, startup_settings.height, startup_settings.full_screen});
    if (startup_settings.full_screen == 0) {
        set_debug_log_time_suppressed(0);
    }
    debug_log_printf("GAME: Music %d, streaming %d, force feedback x%.2f, packed cars %d, tracks %d, "
                     "cockpits %d, front end %d",
                     run_flags.music_enabled, run_flags.no_streaming == 0 ? 1 : 0,
                     run_flags.force_feedback_scale, run_flags.packed_cars, run_flags.packed_tracks,
                     run_flags.packed_cockpits, run_flags.packed_ui);
    start_game_thread_services();
    init_timers();
    start_display(startup_settings);
    show_boot_picture(BOOT_PICTURE);
    run_intro(INTRO_MINIMUM_SECONDS, INTRO_MAXIMUM_SECONDS);
    play_intro_movies();
    create_ui_fonts();
    init_game_sound();
    init_music();
    set_current_screen(nullptr);
    start_game();
    debug_log_printf("GAME: Started %dx%d %s", startup_settings.width, startup_settings.height,
                     startup_settings.full_screen != 0 ? "full screen" : "window");
    return_to_front_end();
    push_ui_events_overlay();
    run_ui_loop();
    run_flags.quitting = 1;
    leave_front_end();
    shutdown_game();
    exit_game_thread();
}
