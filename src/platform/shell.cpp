#include "platform/shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host/host_clock.h"
#include "host/host_crash.h"
#include "host/host_files.h"
#include "platform/files/files.h"
#include "platform/fpu.h"
#include "platform/input/input_events.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/timers.h"

std::atomic<int32_t> application_active{1};
std::atomic<int32_t> application_closing{0};
std::atomic<int32_t> close_requested{0};
int32_t error_pending = 0;
char pending_error_text[PENDING_ERROR_TEXT_SIZE] = {};
t_host_rectangle main_window_rectangle = {0, 0, 0, 0};

namespace {

// Everything the shell keeps; the tables refuse entries beyond their capacity.
struct t_shell_state {
    t_message_handler message_handlers[SHELL_TABLE_CAPACITY];
    int32_t message_handler_count;
    t_user_message_handler user_message_handlers[SHELL_TABLE_CAPACITY];
    int32_t user_message_handler_count;
    t_activate_function activate_callbacks[SHELL_TABLE_CAPACITY];
    int32_t activate_callback_count;
    t_activate_function activate_app_callbacks[SHELL_TABLE_CAPACITY];
    int32_t activate_app_callback_count;
    t_shutdown_entry shutdown_list[SHELL_TABLE_CAPACITY];
    int32_t shutdown_count;  // never reset
    int32_t last_user_message_id;
    bool window_thread_running;  // win_main runs: the quit goes through the window thread
    std::thread::id window_thread_id;
    t_game_main_function game_main;
    std::string command_line;
    int32_t run_on_main_thread_id;
    int32_t quit_id;
    int32_t language_index;
    // The hand-over slot of run_on_main_thread; only the game thread sends, one call at a time.
    t_main_thread_function handed_over_function;
    intptr_t handed_over_argument;
};

t_shell_state shell;

int32_t add_unique_callback(t_activate_function (&list)[SHELL_TABLE_CAPACITY], int32_t& count,
                            t_activate_function function)
{
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == function) {
            return 0;
        }
    }
    if (count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    list[count++] = function;
    return 1;
}

}  // namespace

int32_t register_window_message_handler(int32_t message_id, t_window_message_function handler)
{
    for (int32_t i = 0; i < shell.message_handler_count; ++i) {
        if (shell.message_handlers[i].message_id == message_id) {
            return 0;
        }
    }
    if (shell.message_handler_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.message_handlers[shell.message_handler_count++] = {message_id, handler};
    return 1;
}

int32_t register_user_message_handler(int32_t user_message_id, t_user_message_function handler)
{
    for (int32_t i = 0; i < shell.user_message_handler_count; ++i) {
        if (shell.user_message_handlers[i].user_message_id == user_message_id) {
            return 0;
        }
    }
    if (shell.user_message_handler_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.user_message_handlers[shell.user_message_handler_count++] = {user_message_id, handler};
    return 1;
}

int32_t allocate_user_message_id()
{
    return ++shell.last_user_message_id;
}

int32_t register_activate_callback(t_activate_function function)
{
    return add_unique_callback(shell.activate_callbacks, shell.activate_callback_count, function);
}

int32_t register_activate_app_callback(t_activate_function function)
{
    return add_unique_callback(shell.activate_app_callbacks, shell.activate_app_callback_count, function);
}

int32_t register_shutdown_function(t_shutdown_function function)
{
    for (int32_t i = 0; i < shell.shutdown_count; ++i) {
        if (shell.shutdown_list[i].function == function) {
            return 0;
        }
    }
    if (shell.shutdown_count >= SHELL_TABLE_CAPACITY) {
        return 0;
    }
    shell.shutdown_list[shell.shutdown_count++] = {0, function};
    return 1;
}

void run_shutdown_functions()
{
    application_closing = 1;
    for (int32_t i = shell.shutdown_count - 1; i >= 0; --i) {
        t_shutdown_entry& entry = shell.shutdown_list[i];
        if (entry.ran == 0) {
            // Marked first, so that a fatal error inside the function does not run it again.
            entry.ran = 1;
            entry.function();
        }
    }
}

bool on_window_thread()
{
    return shell.window_thread_running && std::this_thread::get_id() == shell.window_thread_id;
}

namespace {

constexpr int32_t EXIT_CODE_QUIT = 0;
constexpr int32_t EXIT_CODE_FAILED = 1;
constexpr const char* WINDOW_TITLE = "KVR";
constexpr int32_t FIRST_WINDOW_WIDTH = 200;  // pixels; the graphics device sets the real size
constexpr int32_t FIRST_WINDOW_HEIGHT = 20;
constexpr const char* INSTANCE_LOCK_NAME = "kvr";
constexpr const char* DEBUG_LOG_NAME = "debug.log";
constexpr uint32_t GAME_THREAD_SLEEP = 1000;  // milliseconds between wake-ups of the ended game thread

int32_t exit_code_of_run()
{
    return error_pending != 0 ? EXIT_CODE_FAILED : EXIT_CODE_QUIT;
}

// The end of the run on the window thread: every shutdown function, then the pending error.
int32_t on_quit_message(intptr_t)
{
    run_shutdown_functions();
    show_pending_error_message();
    host_post_quit(EXIT_CODE_QUIT);
    return 0;
}

int32_t run_handed_over_call(intptr_t)
{
    return shell.handed_over_function(shell.handed_over_argument);
}

int32_t default_window_procedure(const t_host_message&)
{
    return 0;
}

}  // namespace

int32_t main_window_proc(const t_host_message& message)
{
    if (application_closing != 0) {
        return default_window_procedure(message);
    }
    for (int32_t i = 0; i < shell.message_handler_count; ++i) {
        if (shell.message_handlers[i].message_id == message.kind) {
            return shell.message_handlers[i].handler(message);
        }
    }
    return default_window_procedure(message);
}

namespace {

int32_t dispatch_user_message(const t_host_message& message)
{
    for (int32_t i = 0; i < shell.user_message_handler_count; ++i) {
        if (shell.user_message_handlers[i].user_message_id == message.user_id) {
            return shell.user_message_handlers[i].handler(message.user_argument);
        }
    }
    return 0;
}

int32_t on_set_cursor(const t_host_message&)
{
    host_hide_cursor();
    return 1;
}

int32_t on_paint(const t_host_message&)
{
    host_hide_cursor();
    return 1;
}

int32_t on_window_move(const t_host_message&)
{
    host_get_client_rectangle(main_window_rectangle);
    return 0;
}

int32_t on_system_command(const t_host_message& message)
{
    if (message.system_command == HOST_SYSTEM_COMMAND_SCREEN_SAVER ||
        message.system_command == HOST_SYSTEM_COMMAND_MONITOR_POWER) {
        return 0;
    }
    return default_window_procedure(message);
}

int32_t on_close_request(const t_host_message&)
{
    // The window stays; the game thread sees the flag and quits in order.
    close_requested = 1;
    return 0;
}

int32_t on_activate(const t_host_message& message)
{
    const int32_t active = message.active != 0 ? 1 : 0;
    for (int32_t i = 0; i < shell.activate_callback_count; ++i) {
        shell.activate_callbacks[i](active);
    }
    application_active = active;
    return 0;
}

int32_t on_activate_app(const t_host_message& message)
{
    const int32_t active = message.active != 0 ? 1 : 0;
    for (int32_t i = 0; i < shell.activate_app_callback_count; ++i) {
        shell.activate_app_callbacks[i](active);
    }
    if (active != 0) {
        application_active = 1;
    }
    return 0;
}

void init_run_on_main_thread()
{
    shell.run_on_main_thread_id = allocate_user_message_id();
    register_user_message_handler(shell.run_on_main_thread_id, run_handed_over_call);
}

void set_directory_to_program_folder()
{
    host_set_current_folder(host_program_folder());
}

void reset_handler_tables()
{
    shell.message_handler_count = 0;
    shell.user_message_handler_count = 0;
    shell.activate_callback_count = 0;
    shell.activate_app_callback_count = 0;
}

void register_shell_handlers()
{
    register_window_message_handler(HOST_MESSAGE_USER, dispatch_user_message);
    register_window_message_handler(HOST_MESSAGE_SET_CURSOR, on_set_cursor);
    register_window_message_handler(HOST_MESSAGE_PAINT, on_paint);
    register_window_message_handler(HOST_MESSAGE_MOVE, on_window_move);
    register_window_message_handler(HOST_MESSAGE_SYSTEM_COMMAND, on_system_command);
    register_window_message_handler(HOST_MESSAGE_CLOSE, on_close_request);
    register_window_message_handler(HOST_MESSAGE_ACTIVATE, on_activate);
    register_window_message_handler(HOST_MESSAGE_ACTIVATE_APP, on_activate_app);
}

// Our own clear messages for a machine that cannot show the game; not in the table, so they
// are shown as they stand.
void report_video_failure(t_host_video_status status, const std::string& reason)
{
    char message[SYSTEM_MESSAGE_SIZE];
    if (status == HOST_VIDEO_NO_DISPLAY) {
        std::snprintf(message, sizeof message, "KVR cannot open a display (%s).", reason.c_str());
    } else {
        std::snprintf(message, sizeof message,
                      "KVR needs OpenGL 3.3, which this display cannot give (%s). Update the graphics "
                      "driver or run on a machine with 3D acceleration.",
                      reason.c_str());
    }
    show_system_message(message, nullptr, MESSAGE_BOX_ICON_EXCLAMATION, 0);
}

}  // namespace

int win_main(const char* command_line, t_game_main_function game_main)
{
    // The language choice comes first: every later message is in that language.
    set_system_message_language(read_game_language());
    if (!host_acquire_instance_lock(INSTANCE_LOCK_NAME)) {
        show_system_message("KVR", " is already running.", MESSAGE_BOX_ICON_EXCLAMATION, 0);
        return EXIT_CODE_QUIT;
    }
    install_crash_handler();
    set_directory_to_program_folder();
    host_delete_file(DEBUG_LOG_NAME);

    shell.window_thread_id = std::this_thread::get_id();
    shell.window_thread_running = true;
    shell.game_main = game_main;
    error_pending = 0;
    application_active = 1;

    std::string reason;
    if (const t_host_video_status status = host_start_video(reason); status != HOST_VIDEO_READY) {
        report_video_failure(status, reason);
        host_stop_video();
        return EXIT_CODE_FAILED;
    }
    if (!host_create_main_window(WINDOW_TITLE, FIRST_WINDOW_WIDTH, FIRST_WINDOW_HEIGHT)) {
        char message[SYSTEM_MESSAGE_SIZE];
        std::snprintf(message, sizeof message, "KVR cannot create its window (%s).", host_last_video_error());
        host_stop_video();
        show_system_message(message, nullptr, MESSAGE_BOX_ICON_EXCLAMATION, 0);
        return EXIT_CODE_FAILED;
    }

    reset_handler_tables();
    register_shell_handlers();
    init_run_on_main_thread();
    shell.quit_id = allocate_user_message_id();
    register_user_message_handler(shell.quit_id, on_quit_message);

    set_fpu_defaults();
    init_input_events();
    start_timer_services();
    init_file_tables();

    shell.command_line = command_line != nullptr ? command_line : "";
    std::thread(game_thread_main).detach();

    const t_host_loop_result loop = host_run_message_loop(main_window_proc);
    if (loop.failed) {
        // Waiting again would only fail again: end the program in order instead.
        fatal_error("SHELL: Message loop failed (%s)", loop.reason.c_str());
    }
    host_stop_video();
    return error_pending != 0 ? EXIT_CODE_FAILED : loop.exit_code;
}

void build_game_arguments(const char* command_line, t_game_arguments& arguments)
{
    constexpr const char* program_name = "APPLICATION";
    constexpr std::size_t word_capacity = GAME_ARGUMENT_LENGTH - 1;
    std::snprintf(arguments.slots[0], GAME_ARGUMENT_LENGTH, "%s", program_name);
    arguments.count = 1;
    const char* position = command_line != nullptr ? command_line : "";
    while (*position != '\0' && arguments.count < GAME_ARGUMENT_CAPACITY) {
        const char* end = std::strchr(position, ' ');
        if (end == nullptr) {
            end = position + std::strlen(position);
        }
        const std::size_t length = std::min(static_cast<std::size_t>(end - position), word_capacity);
        std::memcpy(arguments.slots[arguments.count], position, length);
        arguments.slots[arguments.count][length] = '\0';
        ++arguments.count;
        // Exactly one space ends a word, so two in a row give an empty word.
        position = *end == ' ' ? end + 1 : end;
    }
    for (int32_t i = 0; i < GAME_ARGUMENT_CAPACITY; ++i) {
        arguments.vector[i] = i < arguments.count ? arguments.slots[i] : nullptr;
    }
}

void game_thread_main()
{
    host_add_crash_stack_for_this_thread();
    set_fpu_defaults();
    static t_game_arguments arguments;
    build_game_arguments(shell.command_line.c_str(), arguments);
    shell.game_main(arguments.count, arguments.vector);
    exit_game_thread();
}

int32_t run_on_main_thread(t_main_thread_function function, intptr_t argument)
{
    if (!shell.window_thread_running || on_window_thread()) {
        return function(argument);
    }
    shell.handed_over_function = function;
    shell.handed_over_argument = argument;
    return host_send_user_message(shell.run_on_main_thread_id, 0);
}

void exit_game_thread()
{
    if (!shell.window_thread_running) {
        // Without a window thread (tools and tests) the quit runs here.
        run_shutdown_functions();
        if (error_pending != 0) {
            std::fprintf(stderr, "ERROR: %s\n", pending_error_text);
        }
        std::fflush(nullptr);
        std::_Exit(error_pending != 0 ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    if (on_window_thread()) {
        // The window thread cannot wait for itself: it runs the quit here and, since its caller
        // cannot go on, ends the program instead of going back to the message loop.
        run_shutdown_functions();
        show_pending_error_message();
        host_stop_video();
        host_end_process(exit_code_of_run());
    }
    host_send_user_message(shell.quit_id, 0);
    for (;;) {
        host_sleep_milliseconds(GAME_THREAD_SLEEP);
    }
}

namespace {

enum t_system_message_language : int32_t {
    SYSTEM_LANGUAGE_ENGLISH = 0,
    SYSTEM_LANGUAGE_FRENCH,
    SYSTEM_LANGUAGE_ITALIAN,
    SYSTEM_LANGUAGE_GERMAN,
    SYSTEM_LANGUAGE_SPANISH,
    SYSTEM_LANGUAGE_COUNT
};

// Game language indices that have their own column.
constexpr int32_t LANGUAGE_INDEX_FRENCH = 2;
constexpr int32_t LANGUAGE_INDEX_GERMAN = 3;
constexpr int32_t LANGUAGE_INDEX_ITALIAN = 4;
constexpr int32_t LANGUAGE_INDEX_SPANISH = 5;

using t_system_message_row = const char* [SYSTEM_LANGUAGE_COUNT];

// UTF-8; English, French, Italian, German, Spanish.
constexpr t_system_message_row system_message_table[] = {
    {"KVR's Configuration program must be run before running the game.",
     "Vous devez configurer KVR avant de lancer le jeu.",
     "Prima di giocare, è necessario avviare il programma di configurazione di KVR.",
     "KVRs Konfigurationsprogramm muss gestartet werden, bevor das Spiel gestartet werden kann.",
     "Debe ejecutarse el programa de configuración de KVR antes del juego."},
    {"Would you like to run the configuration program now?",
     "Voulez-vous lancer le programme de configuration~?", "Vuoi avviare ora il programma di configurazione?",
     "Möchten Sie nun die Konfigurierung vornehmen?",
     "¿Quieres ejecutar el programa de configuración ahora?"},
    {" is already running.", " est déjà ouvert.", " è già in esecuzione.", " wurde bereits gestartet.",
     " ya se está ejecutando."},
    {"DirectX 8.1b must be installed to run the game.",
     "DirectX 8.1b doit être installé pour lancer Korvanta.",
     "DirectX 8.1b deve essere installato perché il gioco funzioni.",
     "DirectX 8.1b muss installiert werden, damit das Spiel gestartet werden kann.",
     "Debe instalarse DirectX 8.1b para ejecutar el juego."},
    {"This can be run from the game set-up CD.", "Ce programme peut être lancé depuis le CD.",
     "Può essere eseguito dal CD di installazione.", "Sie können dieses von der Spiel-CD installieren.",
     "Puede ejecutarse desde el CD de instalación del juego."},
};

t_system_message_language system_message_column()
{
    switch (shell.language_index) {
    case LANGUAGE_INDEX_FRENCH:
        return SYSTEM_LANGUAGE_FRENCH;
    case LANGUAGE_INDEX_GERMAN:
        return SYSTEM_LANGUAGE_GERMAN;
    case LANGUAGE_INDEX_ITALIAN:
        return SYSTEM_LANGUAGE_ITALIAN;
    case LANGUAGE_INDEX_SPANISH:
        return SYSTEM_LANGUAGE_SPANISH;
    default:
        return SYSTEM_LANGUAGE_ENGLISH;
    }
}

const char* find_system_message(const char* text)
{
    for (const t_system_message_row& row : system_message_table) {
        if (std::strcmp(row[SYSTEM_LANGUAGE_ENGLISH], text) == 0) {
            return row[system_message_column()];
        }
    }
    return nullptr;
}

// Appends with a cut at the buffer's end.
void append_text(char (&message)[SYSTEM_MESSAGE_SIZE], const char* text)
{
    const std::size_t used = std::strlen(message);
    std::snprintf(message + used, sizeof message - used, "%s", text);
}

t_host_box_icon box_icon_of_style(int32_t style)
{
    switch (style & MESSAGE_BOX_ICON_MASK) {
    case MESSAGE_BOX_ICON_STOP:
        return HOST_BOX_ERROR;
    case MESSAGE_BOX_ICON_EXCLAMATION:
        return HOST_BOX_WARNING;
    default:
        return HOST_BOX_INFORMATION;
    }
}

struct t_message_box_request {
    const char* message;
    t_host_box_icon icon;
    bool question;
};

// Boxes are shown by the window thread, whichever thread asks.
int32_t show_message_box_here(intptr_t argument)
{
    const auto& request = *reinterpret_cast<const t_message_box_request*>(argument);
    if (request.question) {
        return host_ask_yes_no("", request.message, request.icon) ? MESSAGE_BOX_ANSWER_YES
                                                                  : MESSAGE_BOX_ANSWER_NO;
    }
    host_show_message_box("", request.message, request.icon);
    return MESSAGE_BOX_ANSWER_OK;
}

}  // namespace

void set_system_message_language(int32_t language_index)
{
    shell.language_index = language_index;
}

void compose_system_message(const char* text, const char* second_text, int32_t blank_line,
                            char (&message)[SYSTEM_MESSAGE_SIZE])
{
    message[0] = '\0';
    const char* first = find_system_message(text);
    append_text(message, first != nullptr ? first : text);
    if (second_text != nullptr) {
        if (const char* second = find_system_message(second_text)) {
            if (blank_line != 0) {
                append_text(message, "\n\n");
            }
            append_text(message, second);
        }
    }
}

int32_t show_system_message(const char* text, const char* second_text, int32_t style, int32_t blank_line)
{
    char message[SYSTEM_MESSAGE_SIZE];
    compose_system_message(text, second_text, blank_line, message);
    const t_message_box_request request = {message, box_icon_of_style(style),
                                           (style & MESSAGE_BOX_BUTTONS_MASK) == MESSAGE_BOX_YES_NO};
    return run_on_main_thread(show_message_box_here, reinterpret_cast<intptr_t>(&request));
}

void show_pending_error_message()
{
    if (error_pending != 0) {
        host_show_message_box("ERROR", pending_error_text, HOST_BOX_ERROR);
    }
}
