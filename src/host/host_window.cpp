#include "host/host_window.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host_keys.h"
#include "host/host_window_internal.h"

namespace {

constexpr int32_t MAXIMUM_WINDOW_TIMERS = 8;

struct t_window_timer {
    int32_t timer_id;
    SDL_TimerID sdl_timer;
};

// Everything the window keeps that its message loop and timers share.
struct t_host_window {
    std::mutex lock;
    Uint32 timer_event_type;
    t_window_timer timers[MAXIMUM_WINDOW_TIMERS];
    Uint32 user_event_type;
    SDL_Window* window;
    bool video_started;
    std::atomic<bool> quit_posted;
    int32_t exit_code;
    int instance_lock = -1;  // descriptor, held open for the process's life
};

// One blocking send in flight: the sender waits on `done` until the window thread answers.
struct t_user_send {
    t_host_message message;
    int32_t result;
    bool done;
    std::mutex lock;
    std::condition_variable answered;
};

t_host_window host_window;

Uint32 post_timer_message(Uint32 interval, void* parameter)
{
    SDL_Event event{};
    event.type = host_window.timer_event_type;
    event.user.code = static_cast<Sint32>(reinterpret_cast<intptr_t>(parameter));
    SDL_PushEvent(&event);
    return interval;
}

}  // namespace

bool host_start_window_timer(int32_t timer_id, uint32_t period_milliseconds)
{
    std::lock_guard guard(host_window.lock);
    if (SDL_WasInit(SDL_INIT_TIMER) == 0 && SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        return false;
    }
    if (host_window.timer_event_type == 0) {
        host_window.timer_event_type = SDL_RegisterEvents(1);
        if (host_window.timer_event_type == static_cast<Uint32>(-1)) {
            host_window.timer_event_type = 0;
            return false;
        }
    }
    for (t_window_timer& timer : host_window.timers) {
        if (timer.sdl_timer == 0) {
            timer.sdl_timer = SDL_AddTimer(period_milliseconds, post_timer_message,
                                           reinterpret_cast<void*>(static_cast<intptr_t>(timer_id)));
            timer.timer_id = timer_id;
            return timer.sdl_timer != 0;
        }
    }
    return false;
}

void host_stop_window_timer(int32_t timer_id)
{
    std::lock_guard guard(host_window.lock);
    for (t_window_timer& timer : host_window.timers) {
        if (timer.sdl_timer != 0 && timer.timer_id == timer_id) {
            SDL_RemoveTimer(timer.sdl_timer);
            timer = {0, 0};
        }
    }
}

namespace {

constexpr int32_t OPENGL_MAJOR_VERSION = 3;
constexpr int32_t OPENGL_MINOR_VERSION = 3;
constexpr int32_t ICON_SIZE = 32;   // pixels
constexpr int32_t ICON_SQUARE = 8;  // pixels of one chequer square
constexpr int32_t ICON_BORDER = 2;  // pixels
constexpr Uint32 ICON_RED = 0xFFD01818u;
constexpr Uint32 ICON_WHITE = 0xFFF4F4F4u;
constexpr Uint32 ICON_BLACK = 0xFF101010u;

bool register_event_type(Uint32& type)
{
    if (type == 0) {
        type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) {
            type = 0;
        }
    }
    return type != 0;
}

// A chequered flag in a red frame.
void set_window_icon(SDL_Window* window)
{
    static Uint32 pixels[ICON_SIZE * ICON_SIZE];
    for (int32_t y = 0; y < ICON_SIZE; ++y) {
        for (int32_t x = 0; x < ICON_SIZE; ++x) {
            const bool border = x < ICON_BORDER || y < ICON_BORDER || x >= ICON_SIZE - ICON_BORDER ||
                                y >= ICON_SIZE - ICON_BORDER;
            const bool white = ((x / ICON_SQUARE) + (y / ICON_SQUARE)) % 2 == 0;
            pixels[y * ICON_SIZE + x] = border ? ICON_RED : (white ? ICON_WHITE : ICON_BLACK);
        }
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

bool check_opengl(std::string& reason)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, OPENGL_MAJOR_VERSION);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, OPENGL_MINOR_VERSION);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* probe =
        SDL_CreateWindow("KVR OpenGL check", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    if (context == nullptr) {
        reason = SDL_GetError();
        SDL_DestroyWindow(probe);
        return false;
    }
    SDL_GL_MakeCurrent(probe, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(probe);
    return true;
}

t_host_message message_of_kind(t_host_message_kind kind)
{
    t_host_message message{};
    message.kind = kind;
    return message;
}

int32_t deliver(t_host_window_procedure procedure, const t_host_message& message)
{
    return procedure(message);
}

void deliver_window_event(t_host_window_procedure procedure, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        t_host_message message = message_of_kind(HOST_MESSAGE_ACTIVATE);
        message.active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
        deliver(procedure, message);
        message.kind = HOST_MESSAGE_ACTIVATE_APP;
        deliver(procedure, message);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        deliver(procedure, message_of_kind(HOST_MESSAGE_PAINT));
        break;
    case SDL_WINDOWEVENT_MOVED: {
        t_host_message message = message_of_kind(HOST_MESSAGE_MOVE);
        message.x = event.data1;
        message.y = event.data2;
        deliver(procedure, message);
        break;
    }
    case SDL_WINDOWEVENT_ENTER:
        deliver(procedure, message_of_kind(HOST_MESSAGE_SET_CURSOR));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        deliver(procedure, message_of_kind(HOST_MESSAGE_CLOSE));
        break;
    default:
        break;
    }
}

void deliver_key_event(t_host_window_procedure procedure, const SDL_KeyboardEvent& event)
{
    const int32_t key_code = host_key_code_from_scancode(event.keysym.scancode);
    if (key_code == KEY_NONE) {
        return;
    }
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    t_host_message message{};
    if (event.type == SDL_KEYDOWN) {
        message.kind = alt ? HOST_MESSAGE_SYSTEM_KEY_DOWN : HOST_MESSAGE_KEY_DOWN;
    } else {
        message.kind = alt ? HOST_MESSAGE_SYSTEM_KEY_UP : HOST_MESSAGE_KEY_UP;
    }
    message.key_code = key_code;
    message.repeat = event.repeat != 0 ? 1 : 0;
    deliver(procedure, message);
}

void deliver_mouse_button(t_host_window_procedure procedure, const SDL_MouseButtonEvent& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    t_host_message message{};
    if (event.button == SDL_BUTTON_LEFT) {
        message.kind = down ? HOST_MESSAGE_LEFT_BUTTON_DOWN : HOST_MESSAGE_LEFT_BUTTON_UP;
    } else if (event.button == SDL_BUTTON_RIGHT) {
        message.kind = down ? HOST_MESSAGE_RIGHT_BUTTON_DOWN : HOST_MESSAGE_RIGHT_BUTTON_UP;
    } else {
        return;
    }
    message.x = event.x;
    message.y = event.y;
    deliver(procedure, message);
}

void deliver_event(t_host_window_procedure procedure, const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT) {
        deliver_window_event(procedure, event.window);
    } else if (event.type == SDL_QUIT) {
        // A termination request (signal or session end) asks to close like the window's button.
        deliver(procedure, message_of_kind(HOST_MESSAGE_CLOSE));
    } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        deliver_key_event(procedure, event.key);
    } else if (event.type == SDL_MOUSEMOTION) {
        t_host_message message = message_of_kind(HOST_MESSAGE_MOUSE_MOVE);
        message.x = event.motion.x;
        message.y = event.motion.y;
        deliver(procedure, message);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        deliver_mouse_button(procedure, event.button);
    } else if (host_window.timer_event_type != 0 && event.type == host_window.timer_event_type) {
        t_host_message message = message_of_kind(HOST_MESSAGE_TIMER);
        message.timer_id = event.user.code;
        deliver(procedure, message);
    } else if (host_window.user_event_type != 0 && event.type == host_window.user_event_type) {
        auto* send = static_cast<t_user_send*>(event.user.data1);
        const int32_t result = deliver(procedure, send->message);
        std::lock_guard guard(send->lock);
        send->result = result;
        send->done = true;
        send->answered.notify_one();
    }
}

std::string instance_lock_folder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    std::error_code error;
    std::string temporary = std::filesystem::temp_directory_path(error).string();
    return error ? std::string("/tmp") : temporary;
}

}  // namespace

t_host_video_status host_start_video(std::string& reason)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        reason = SDL_GetError();
        return HOST_VIDEO_NO_DISPLAY;
    }
    host_window.video_started = true;
    // Controllers are welcome, not required: a machine without them still plays.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_HAPTIC);
    if (!register_event_type(host_window.user_event_type)) {
        reason = SDL_GetError();
        return HOST_VIDEO_NO_DISPLAY;
    }
    {
        std::lock_guard guard(host_window.lock);
        if (!register_event_type(host_window.timer_event_type)) {
            reason = SDL_GetError();
            return HOST_VIDEO_NO_DISPLAY;
        }
    }
    if (!check_opengl(reason)) {
        return HOST_VIDEO_NO_OPENGL;
    }
    return HOST_VIDEO_READY;
}

void host_stop_video()
{
    host_destroy_main_window();
    if (host_window.video_started) {
        SDL_Quit();
        host_window.video_started = false;
    }
}

const char* host_last_video_error()
{
    return SDL_GetError();
}

bool host_create_main_window(const char* title, int32_t width, int32_t height)
{
    host_window.window = SDL_CreateWindow(title, 0, 0, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    if (host_window.window == nullptr) {
        return false;
    }
    set_window_icon(host_window.window);
    SDL_RaiseWindow(host_window.window);
    return true;
}

SDL_Window* host_main_sdl_window()
{
    return host_window.window;
}

void host_destroy_main_window()
{
    if (host_window.window != nullptr) {
        SDL_DestroyWindow(host_window.window);
        host_window.window = nullptr;
    }
}

bool host_get_client_rectangle(t_host_rectangle& rectangle)
{
    if (host_window.window == nullptr) {
        return false;
    }
    SDL_GetWindowPosition(host_window.window, &rectangle.x, &rectangle.y);
    SDL_GetWindowSize(host_window.window, &rectangle.width, &rectangle.height);
    return true;
}

void host_hide_cursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}

t_host_loop_result host_run_message_loop(t_host_window_procedure procedure)
{
    host_window.quit_posted = false;
    while (!host_window.quit_posted) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            return {true, 0, SDL_GetError()};
        }
        deliver_event(procedure, event);
    }
    return {false, host_window.exit_code, {}};
}

void host_post_quit(int32_t exit_code)
{
    host_window.exit_code = exit_code;
    host_window.quit_posted = true;
}

int32_t host_send_user_message(int32_t user_id, intptr_t argument)
{
    t_user_send send;
    send.message = message_of_kind(HOST_MESSAGE_USER);
    send.message.user_id = user_id;
    send.message.user_argument = argument;
    send.result = 0;
    send.done = false;
    SDL_Event event{};
    event.type = host_window.user_event_type;
    event.user.data1 = &send;
    if (host_window.user_event_type == 0 || SDL_PushEvent(&event) != 1) {
        return 0;
    }
    std::unique_lock guard(send.lock);
    send.answered.wait(guard, [&send] { return send.done; });
    return send.result;
}

namespace {

Uint32 box_flags(t_host_box_icon icon)
{
    switch (icon) {
    case HOST_BOX_WARNING:
        return SDL_MESSAGEBOX_WARNING;
    case HOST_BOX_ERROR:
        return SDL_MESSAGEBOX_ERROR;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

void write_to_standard_error(const char* caption, const char* text)
{
    if (caption != nullptr && caption[0] != '\0') {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
    std::fflush(stderr);
}

}  // namespace

void host_show_message_box(const char* caption, const char* text, t_host_box_icon icon)
{
    if (SDL_ShowSimpleMessageBox(box_flags(icon), caption, text, nullptr) != 0) {
        write_to_standard_error(caption, text);
    }
}

bool host_ask_yes_no(const char* caption, const char* text, t_host_box_icon icon)
{
    enum : int { ANSWER_NO = 0, ANSWER_YES = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
    };
    const SDL_MessageBoxData box = {box_flags(icon), nullptr, caption, text, 2, buttons, nullptr};
    int answer = ANSWER_NO;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        write_to_standard_error(caption, text);
        return false;
    }
    return answer == ANSWER_YES;
}

bool host_acquire_instance_lock(const char* name)
{
    const std::string path = instance_lock_folder() + "/" + name + ".lock";
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Without a lock file there is no way to tell; let this one run.
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    if (host_window.instance_lock >= 0) {
        ::close(host_window.instance_lock);
    }
    host_window.instance_lock = descriptor;
    return true;
}

bool host_start_detached_program(const std::string& program_path, const std::string& folder)
{
    // A relative path names the program from here, not from the folder it is started in.
    std::error_code error_code;
    const std::string program = std::filesystem::absolute(program_path, error_code).string();
    if (error_code) {
        return false;
    }
    // The grandchild reports a failed exec through a pipe that a successful exec closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setsid();
        if (::fork() != 0) {
            ::_exit(0);
        }
        if (::chdir(folder.c_str()) == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        const int error = errno;
        [[maybe_unused]] ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    int error = 0;
    const ssize_t got = ::read(report[0], &error, sizeof error);
    ::close(report[0]);
    return got == 0;
}

void host_end_process(int32_t exit_code)
{
    std::fflush(nullptr);
    std::_Exit(exit_code);
}
