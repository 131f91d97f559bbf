#include "scenario/program_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int POLL_MILLISECONDS = 50;

// Windows come and go while the tree is walked: a request about one that has just gone fails
// with BadWindow, which the default handler turns into the end of the test process. Such a
// request answers nothing instead, and the walk goes on.
int ignore_x_errors(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

Display* open_display()
{
    static Display* display = [] {
        XSetErrorHandler(ignore_x_errors);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

// The window's title: the UTF-8 name that toolkits set, else the old Latin-1 one.
std::string window_name(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        if (!name.empty()) {
            return name;
        }
    }
    char* old_name = nullptr;
    if (XFetchName(display, window, &old_name) != 0 && old_name != nullptr) {
        name = old_name;
        XFree(old_name);
    }
    return name;
}

unsigned long search_children(Display* display, Window parent, const char* name)
{
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of, &children, &count) == 0) {
        return 0;
    }
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (window_name(display, children[i]) == name) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool is_dialog(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool dialog = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16, False,
                           XA_ATOM, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        const Atom wanted = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !dialog; ++i) {
            dialog = atoms[i] == wanted;
        }
        XFree(data);
    }
    return dialog;
}

unsigned long search_dialog(Display* display, Window parent)
{
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of, &children, &count) == 0) {
        return 0;
    }
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (is_dialog(display, children[i])) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

std::string make_game_folder(const char* purpose, const std::string& program)
{
    const char* root = std::getenv("KVR_TEST_TEMP");
    fs::path folder = fs::path(root != nullptr ? root : fs::temp_directory_path().string()) /
                      (std::string(purpose) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "runtime");
    fs::copy_file(program, folder / fs::path(program).filename());
    std::ofstream(folder / "config" / "setbench.ini");
    const fs::path built = KVR_DIST_DIR;
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != "config" && name != "savedata" && name != "logfile") {
            fs::create_directory_symlink(entry.path(), folder / name);
        }
    }
    return folder.string();
}

t_program_run start_program(const std::string& folder, const std::string& program_name,
                            const std::vector<std::string>& arguments, bool with_display,
                            const char* stderr_name)
{
    t_program_run run{0, folder, folder + "/" + stderr_name};
    const std::string program = folder + "/" + program_name;
    const std::string runtime = folder + "/runtime";
    run.pid = ::fork();
    if (run.pid == 0) {
        const int error_file = ::open(run.stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(error_file, STDERR_FILENO);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", runtime.c_str(), 1);
        // The sound library's silent output: the same device on every machine, sound card or not.
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Drivers that the libraries load and unload leave blocks the leak checker cannot name;
        // the game's own memory is checked by the tests that run it in-process.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!with_display) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // The program changes to its own folder; start it elsewhere to show that it does.
        ::chdir("/");
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return run;
}

t_program_guard::~t_program_guard()
{
    if (run.pid > 0 && ::waitpid(run.pid, nullptr, WNOHANG) == 0) {
        ::kill(run.pid, SIGKILL);
        ::waitpid(run.pid, nullptr, 0);
    }
}

int wait_for_program(t_program_run& run, int timeout_milliseconds)
{
    for (int waited = 0; waited < timeout_milliseconds; waited += POLL_MILLISECONDS) {
        int status = 0;
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    ::kill(run.pid, SIGKILL);
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    return -1;
}

unsigned long find_window(const char* name, int timeout_milliseconds)
{
    Display* display = open_display();
    if (display == nullptr) {
        return 0;
    }
    for (int waited = 0; waited <= timeout_milliseconds; waited += POLL_MILLISECONDS) {
        if (unsigned long window = search_children(display, DefaultRootWindow(display), name)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    return 0;
}

namespace {

void collect_windows(Display* display, Window parent, const char* name, std::vector<unsigned long>& found)
{
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of, &children, &count) == 0) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (window_name(display, children[i]) == name) {
            found.push_back(children[i]);
        }
        collect_windows(display, children[i], name, found);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

}  // namespace

std::vector<unsigned long> find_windows(const char* name)
{
    std::vector<unsigned long> found;
    if (Display* display = open_display()) {
        collect_windows(display, DefaultRootWindow(display), name, found);
    }
    return found;
}

unsigned long find_dialog_window(int timeout_milliseconds)
{
    Display* display = open_display();
    if (display == nullptr) {
        return 0;
    }
    for (int waited = 0; waited <= timeout_milliseconds; waited += POLL_MILLISECONDS) {
        if (unsigned long window = search_dialog(display, DefaultRootWindow(display))) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    return 0;
}

bool window_size(unsigned long window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(open_display(), window, &attributes) == 0) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

void request_window_close(unsigned long window)
{
    Display* display = open_display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

namespace {

void send_key_events(unsigned long window, const char* key_name, std::initializer_list<int> types)
{
    Display* display = open_display();
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, XStringToKeysym(key_name));
    for (int type : types) {
        key.type = type;
        XEvent event{};
        event.xkey = key;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

}  // namespace

void press_key(unsigned long window, const char* key_name)
{
    send_key_events(window, key_name, {KeyPress, KeyRelease});
}

void hold_key(unsigned long window, const char* key_name, bool down)
{
    send_key_events(window, key_name, {down ? KeyPress : KeyRelease});
}

std::string read_text_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool wait_for_text(const std::string& path, const std::string& text, int timeout_milliseconds)
{
    for (int waited = 0; waited <= timeout_milliseconds; waited += POLL_MILLISECONDS) {
        if (read_text_file(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    return false;
}
