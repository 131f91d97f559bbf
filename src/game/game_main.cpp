#include "game/game_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "databases/track/track_load.h"
#include "game/run_flags.h"
#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/system_colours.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/movies/play_mov.h"
#include "host/host_files.h"
#include "host/host_window.h"
#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/sound/music.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_manager.h"
#include "platform/sound/streamed.h"
#include "platform/timers.h"

t_startup_settings startup_settings;

namespace {

constexpr const char* SETTINGS_FILE = "config\\setbench.ini";
constexpr const char* SETTINGS_PROGRAM = "config/setbench";
constexpr const char* SETTINGS_PROGRAM_FOLDER = "config";
constexpr const char* SETTINGS_MISSING = "KVR's Configuration program must be run before running the game.";
constexpr const char* RUN_SETTINGS_PROGRAM = "Would you like to run the configuration program now?";
constexpr uint32_t FRAME_SLEEP = 10;            // milliseconds
constexpr uint32_t CLEAR_COLOUR = 0xFF102040U;  // ARGB: a dark blue, told apart from an unpainted window

// The intro movies, in the order they play; the small pair when the card's textures stop below 512.
constexpr const char* INTRO_MOVIES_LARGE[] = {"graphics\\anims\\lo25_512.wmv",
                                              "graphics\\anims\\in25_512.wmv"};
constexpr const char* INTRO_MOVIES_SMALL[] = {"graphics\\anims\\lo25_256.wmv",
                                              "graphics\\anims\\in25_256.wmv"};
constexpr int32_t LARGE_INTRO_TEXTURE_SIDE = 512;  // pixels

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

void store_settings_line(t_startup_settings& settings, int32_t index, const char* line)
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

// Released last of all, since everything the game starts is registered after it.
void shutdown_game()
{
    debug_log_printf("GAME: Shut down");
}

// The device and the renderer in the mode of the settings; the subsystems that hold device
// state follow a lost device through the focus-change functions.
void start_graphics(const t_startup_settings& settings)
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
    load_wmv_library();
    register_focus_change_function(pause_music, resume_music);
    register_focus_change_function(nullptr, resynchronise_controllers);
}

// The platform services the game stands on, in the order they build on each other.
void start_platform_services()
{
    read_game_language();
    init_controllers(1);
    set_force_feedback_scale(run_flags.force_feedback_scale);
    init_console();
    start_graphics(startup_settings);
    set_sound_device_name(startup_settings.sound_device);
    set_sound_streaming_disabled(run_flags.no_streaming);
    init_sound_manager();
    init_music();
    init_direct_music();
}

void play_intro_movies()
{
    const t_device_capabilities& caps = graphics_state.caps;
    const bool large = std::min(caps.max_texture_width, caps.max_texture_height) >= LARGE_INTRO_TEXTURE_SIDE;
    for (const char* name : large ? INTRO_MOVIES_LARGE : INTRO_MOVIES_SMALL) {
        play_intro_movie(name);
    }
}

// Until the front end and the races exist, a frame pumps input and sound; the input pump ends the
// game once the window has asked to close.
[[noreturn]] void run_frame_loop()
{
    for (;;) {
        process_input_events();
        update_frame_timer();
        if (begin_device_scene() != 0) {
            host_gpu_clear(HOST_CLEAR_COLOUR | HOST_CLEAR_DEPTH, CLEAR_COLOUR, 1.0f);
            end_device_scene();
        }
        present_frame();
        service_streamed_wavs();
        update_sound_manager();
        update_music();
        sleep_milliseconds(FRAME_SLEEP);
    }
}

}  // namespace

int32_t read_setbench_ini(t_startup_settings& settings)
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

void game_startup(int32_t argument_count, char** arguments)
{
    init_debug_log(1);
    register_shutdown_function(shutdown_game);
    startup_settings = DEFAULT_STARTUP_SETTINGS;
    if (read_setbench_ini(startup_settings) == 0) {
        const int32_t answer = show_system_message(SETTINGS_MISSING, RUN_SETTINGS_PROGRAM,
                                                   MESSAGE_BOX_YES_NO | MESSAGE_BOX_ICON_QUESTION, 1);
        if (answer == MESSAGE_BOX_ANSWER_YES) {
            start_settings_program();
        }
        exit_game_thread();
    }
    run_flags = DEFAULT_RUN_FLAGS;
    read_run_switches(argument_count, arguments, run_flags);
    set_movie_streams_off(run_flags.no_streaming);
    if (startup_settings.full_screen == 0) {
        set_debug_log_time_suppressed(0);
    }
    set_fpu_double_precision();
    reset_memory_block_count();
    init_timers();
    start_platform_services();
    play_intro_movies();
    run_config_file();
    set_packed_track_folders(run_flags.packed_tracks);
    init_track_module();
    debug_log_printf("GAME: Started %dx%d %s", startup_settings.width, startup_settings.height,
                     startup_settings.full_screen != 0 ? "full screen" : "window");
    run_frame_loop();
}
