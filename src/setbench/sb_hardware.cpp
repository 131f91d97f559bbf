#include "sb_hardware.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MIN_MODE_WIDTH = 640;      // pixels
constexpr int MIN_MODE_HEIGHT = 480;     // pixels
constexpr int SMALL_TEXTURE_SIDE = 256;  // texels; a device this limited gets no detailed textures

// The game scales any mode to the screen, so these are offered whatever the display lists.
constexpr std::array<t_screen_mode, 12> STANDARD_MODES = {{
    {640, 480, 16},
    {800, 600, 16},
    {1024, 768, 16},
    {1152, 864, 16},
    {1280, 960, 16},
    {1600, 1200, 16},
    {640, 480, 32},
    {800, 600, 32},
    {1024, 768, 32},
    {1152, 864, 32},
    {1280, 960, 32},
    {1600, 1200, 32},
}};

constexpr int UNKNOWN_FORMAT_DEPTH = 65535;  // bits per pixel of a format of no known size

int depth_of_format(Uint32 format)
{
    // Counted by storage: 24-bit colour in 32-bit pixels is a 32-bit mode.
    switch (SDL_BYTESPERPIXEL(format)) {
    case 1:
        return 8;
    case 2:
        return 16;
    case 3:
        return 24;
    case 4:
        return 32;
    default:
        return UNKNOWN_FORMAT_DEPTH;
    }
}

t_screen_mode mode_from_sdl(const SDL_DisplayMode& mode)
{
    return {mode.w, mode.h, depth_of_format(mode.format)};
}

void list_displays(t_hardware& hardware)
{
    int display_count = SDL_GetNumVideoDisplays();
    for (int display = 0; display < display_count; ++display) {
        const char* name = SDL_GetDisplayName(display);
        if (name == nullptr)
            continue;
        hardware.displays.emplace_back(name);
    }
    if (display_count < 1)
        return;
    int mode_count = SDL_GetNumDisplayModes(0);
    for (int index = 0; index < mode_count; ++index) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, index, &mode) == 0)
            hardware.modes.push_back(mode_from_sdl(mode));
    }
    SDL_DisplayMode current;
    if (SDL_GetCurrentDisplayMode(0, &current) == 0)
        hardware.current_mode = mode_from_sdl(current);
    else
        std::fprintf(stderr, "Failed to GetCurrentDisplayMode\n%s\n", SDL_GetError());
}

// Adds the device named at entry, unless it is listed already, and returns the entry after it.
const ALCchar* add_sound_device(const ALCchar* entry, std::vector<std::string>& names)
{
    std::string name(entry);
    entry += name.size() + 1;
    if (std::ranges::find(names, name) == names.end())
        names.push_back(std::move(name));
    return entry;
}

// A device list is a run of texts each ended by a zero, and ended by an empty text.
void add_device_list(const ALCchar* list, std::vector<std::string>& names)
{
    if (list == nullptr)
        return;
    while (*list != '\0')
        list = add_sound_device(list, names);
}

void list_sound_devices(t_hardware& hardware)
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        add_device_list(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER), hardware.sound_devices);
    if (hardware.sound_devices.empty())
        add_device_list(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), hardware.sound_devices);
}

t_graphics_caps ask_graphics_caps()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "Failed to open a graphics context; assuming a minimal device\n");
        return MINIMAL_GRAPHICS_CAPS;
    }
    QOpenGLFunctions* gl = context.functions();
    GLint max_size = 0;
    GLint units = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    gl->glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    QSurfaceFormat format = context.format();
    t_graphics_caps caps;
    caps.max_texture_width = max_size;
    caps.max_texture_height = max_size;
    caps.texture_units = units;
    caps.compressed_textures = context.hasExtension("GL_EXT_texture_compression_s3tc");
    caps.shaders = format.version() >= qMakePair(3, 3) || format.profile() == QSurfaceFormat::CoreProfile;
    context.doneCurrent();
    return caps;
}

}  // namespace

std::optional<t_hardware> probe_hardware(std::string& error)
{
    // The dialog owns the process: SDL must not take over its signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    t_hardware hardware;
    list_displays(hardware);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    list_sound_devices(hardware);
    hardware.caps = ask_graphics_caps();
    return hardware;
}

bool is_four_by_three(t_screen_mode mode)
{
    return mode.width == static_cast<int>(std::trunc(mode.height * 1.3333 + 1.0));
}

std::vector<t_screen_mode> build_mode_list(std::span<const t_screen_mode> display_modes)
{
    std::vector<t_screen_mode> kept;
    auto keep = [&kept](t_screen_mode mode) {
        if (std::ranges::find(kept, mode) == kept.end())
            kept.push_back(mode);
    };
    for (t_screen_mode mode : display_modes)
        if (is_four_by_three(mode) && mode.width >= MIN_MODE_WIDTH && mode.height >= MIN_MODE_HEIGHT)
            keep(mode);
    for (t_screen_mode mode : STANDARD_MODES)
        keep(mode);
    std::ranges::sort(kept, [](t_screen_mode a, t_screen_mode b) {
        if (a.depth != b.depth)
            return a.depth > b.depth;
        if (a.width != b.width)
            return a.width < b.width;
        return a.height < b.height;
    });
    return kept;
}

int default_detail_flags(const t_graphics_caps& caps)
{
    if (caps.max_texture_width == SMALL_TEXTURE_SIDE || caps.max_texture_height == SMALL_TEXTURE_SIDE)
        return DETAIL_FLAG_EFFECTS;
    return DETAIL_FLAGS_ALL;
}

int default_model_detail(const t_graphics_caps& caps)
{
    return caps.shaders && allows_high_model_detail(caps) ? DETAIL_HIGH : DETAIL_MEDIUM;
}

bool allows_high_model_detail(const t_graphics_caps& caps)
{
    return caps.texture_units <= 1 || caps.compressed_textures;
}
