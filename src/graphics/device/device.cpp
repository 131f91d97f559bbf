#include "graphics/device/device.h"

#include <cstring>
#include <string>
#include <vector>

#include "graphics/device/device_wrappers.h"
#include "graphics/device/render_state.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/clip_rectangle.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/timers.h"

t_graphics_state graphics_state;
int32_t device_usable = 1;
int32_t display_width;
int32_t display_height;
int32_t display_depth;

struct t_image_surface {
    int32_t width;  // pixels
    int32_t height;
    int32_t pitch;  // bytes
    t_pixel_format format;
    bool locked;
    std::vector<uint8_t> pixels;
};

namespace {

constexpr uint32_t LOST_DEVICE_POLL = 250;  // milliseconds
constexpr float CLIP_EDGE_INSET = 0.001f;   // pixels kept off the right and bottom edges
constexpr int32_t BITS_PER_BYTE = 8;

struct t_focus_change_pair {
    t_focus_change_function lost;
    t_focus_change_function restored;
};

struct t_device_module {
    char adapter_description[HOST_ADAPTER_NAME_SIZE];
    int32_t adapter_count;
    t_host_display_mode modes[DISPLAY_MODE_CAPACITY];
    int32_t mode_count;
    int32_t chosen_mode;
    int32_t refresh_rate;
    t_host_device_settings present_parameters;
    t_focus_change_pair focus_changes[FOCUS_CHANGE_CAPACITY];
    int32_t focus_change_count;
    t_focus_change_function device_lost_hook;
    t_device_hooks hooks;
    t_pixel_format image_surface_format = FORMAT_R5G6B5;
};

t_device_module device_module;

struct t_name_row {
    uint32_t code;
    const char* text;
};

constexpr t_name_row ERROR_NAMES[] = {
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG"},
    {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG"},
    {0x8876081D, "D3DERR_TOOMANYOPERATIONS"},
    {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
    {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {0x88760827, "D3DERR_DRIVERINTERNALERROR"},
    {0x88760866, "D3DERR_NOTFOUND"},
    {0x88760867, "D3DERR_MOREDATA"},
    {0x88760868, "D3DERR_DEVICELOST"},
    {0x88760869, "D3DERR_DEVICENOTRESET"},
    {0x8876086A, "D3DERR_NOTAVAILABLE"},
    {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x8876086B, "D3DERR_INVALIDDEVICE"},
    {0x8876086C, "D3DERR_INVALIDCALL"},
    {0, "NO ERROR"},
};

constexpr t_name_row FORMAT_NAMES[] = {
    {FORMAT_R8G8B8, "D3DFMT_R8G8B8"},
    {FORMAT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
    {FORMAT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
    {FORMAT_R5G6B5, "D3DFMT_R5G6B5"},
    {FORMAT_X1R5G5B5, "D3DFMT_X1R5G5B5"},
    {FORMAT_A1R5G5B5, "D3DFMT_A1R5G5B5"},
    {FORMAT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
    {FORMAT_R3G3B2, "D3DFMT_R3G3B2"},
    {FORMAT_A8, "D3DFMT_A8"},
    {FORMAT_A8R3G3B2, "D3DFMT_A8R3G3B2"},
    {FORMAT_X4R4G4B4, "D3DFMT_X4R4G4B4"},
    {FORMAT_A8P8, "D3DFMT_A8P8"},
    {FORMAT_P8, "D3DFMT_P8"},
    {FORMAT_L8, "D3DFMT_L8"},
    {FORMAT_A8L8, "D3DFMT_A8L8"},
    {FORMAT_A4L4, "D3DFMT_A4L4"},
    {FORMAT_V8U8, "D3DFMT_V8U8"},
    {FORMAT_L6V5U5, "D3DFMT_L6V5U5"},
    {FORMAT_X8L8V8U8, "D3DFMT_X8L8V8U8"},
    {FORMAT_Q8W8V8U8, "D3DFMT_Q8W8V8U8"},
    {FORMAT_V16U16, "D3DFMT_V16U16"},
    {FORMAT_W11V11U10, "D3DFMT_W11V11U10"},
    {FORMAT_UYVY, "D3DFMT_UYVY"},
    {FORMAT_YUY2, "D3DFMT_YUY2"},
    {FORMAT_DXT1, "D3DFMT_DXT1"},
    {FORMAT_DXT2, "D3DFMT_DXT2"},
    {FORMAT_DXT3, "D3DFMT_DXT3"},
    {FORMAT_DXT4, "D3DFMT_DXT4"},
    {FORMAT_DXT5, "D3DFMT_DXT5"},
    {0, "NO FORMAT"},
};

template <std::size_t N> const char* find_name(const t_name_row (&table)[N], uint32_t code)
{
    for (const t_name_row& row : table) {
        if (row.code == code || row.code == 0) {
            return row.text;
        }
    }
    return table[N - 1].text;
}

int32_t open_device_on_window_thread(intptr_t argument)
{
    auto* reason = reinterpret_cast<std::string*>(argument);
    return host_gpu_open_device(device_module.present_parameters, *reason) ? 1 : 0;
}

void run_shutdown_direct3d()
{
    shutdown_direct3d();
}

void release_device_resources_on_loss()
{
    apply_default_device_state();
    if (device_module.hooks.release_render_target_screens != nullptr) {
        device_module.hooks.release_render_target_screens();
    }
    run_focus_change_functions(1);
    if (device_module.device_lost_hook != nullptr) {
        device_module.device_lost_hook();
    }
}

}  // namespace

const char* d3d_error_name(uint32_t code)
{
    return find_name(ERROR_NAMES, code);
}

const char* d3d_format_name(uint32_t format)
{
    return find_name(FORMAT_NAMES, format);
}

std::span<const t_host_display_mode> get_display_modes()
{
    return {device_module.modes, static_cast<std::size_t>(device_module.mode_count)};
}

void set_adapter_description(const char* description)
{
    std::snprintf(device_module.adapter_description, sizeof device_module.adapter_description, "%s",
                  description != nullptr ? description : "");
}

void set_device_hooks(const t_device_hooks& hooks)
{
    device_module.hooks = hooks;
}

int32_t init_graphics()
{
    graphics_state = {};
    if (device_module.hooks.reset_drawing_state != nullptr) {
        device_module.hooks.reset_drawing_state();
    }
    register_shutdown_function(run_shutdown_direct3d);
    if (device_module.hooks.init_screens != nullptr) {
        device_module.hooks.init_screens();
    }
    if (init_direct3d() == 0) {
        return 0;
    }
    read_device_capabilities();
    return 1;
}

int32_t init_direct3d()
{
    graphics_state.device_object = 0;
    graphics_state.device = 0;
    device_module.adapter_count = host_gpu_adapter_count();
    graphics_state.adapter = 0;
    for (int32_t adapter = 0; adapter < device_module.adapter_count; ++adapter) {
        char name[HOST_ADAPTER_NAME_SIZE];
        if (!host_gpu_adapter_name(adapter, name)) {
            break;
        }
        if (std::strcmp(name, device_module.adapter_description) == 0) {
            graphics_state.adapter = adapter;
            break;
        }
    }
    device_module.mode_count = host_gpu_list_display_modes(graphics_state.adapter, device_module.modes);
    if (device_module.mode_count == 0) {
        fatal_error("Unable to get display mode from adapter");
    }
    graphics_state.device_object = 1;
    return 1;
}

t_display_mode_choice choose_display_mode(std::span<const t_host_display_mode> modes, int32_t width,
                                          int32_t height, int32_t depth, bool windowed,
                                          const t_host_display_mode& desktop)
{
    t_display_mode_choice choice{};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const t_host_display_mode& mode = modes[i];
        const int32_t bits = format_bits_per_pixel(pixel_format_of(mode.format));
        if (windowed) {
            if (mode.format == desktop.format && bits != 0) {
                choice = {1, static_cast<int32_t>(i), bits, desktop.refresh_rate};
                return choice;
            }
            continue;
        }
        if (mode.width == width && mode.height == height && bits == depth) {
            const int32_t best =
                choice.found != 0 ? std::max(choice.refresh_rate, mode.refresh_rate) : mode.refresh_rate;
            choice = {1, static_cast<int32_t>(i), depth, best};
        }
    }
    return choice;
}

int32_t set_display_resolution(int32_t width, int32_t height, int32_t depth, int32_t window_status)
{
    if (window_status != WINDOW_STATUS_WINDOW && window_status != WINDOW_STATUS_FULL_SCREEN) {
        fatal_error("Unknown window status passed to set_display_resolution");
    }
    const bool windowed = window_status == WINDOW_STATUS_WINDOW;
    display_width = width;
    display_height = height;
    display_depth = depth;
    set_clip_rectangle(0.0f, 0.0f, static_cast<float>(width) - CLIP_EDGE_INSET,
                       static_cast<float>(height) - CLIP_EDGE_INSET);
    t_host_display_mode desktop{};
    if (!host_gpu_get_desktop_mode(desktop)) {
        fatal_error("Unable to get displaymode of windows: %s", d3d_error_name(DEVICE_ERROR_NOT_AVAILABLE));
    }
    const t_display_mode_choice choice =
        choose_display_mode(get_display_modes(), width, height, depth, windowed, desktop);
    if (choice.found == 0) {
        fatal_error("Unable to set display mode");
    }
    display_depth = choice.depth;
    device_module.chosen_mode = choice.mode_index;

    const t_host_display_mode& mode = device_module.modes[choice.mode_index];
    graphics_state.display_format = pixel_format_of(mode.format);
    graphics_state.back_buffer_format = graphics_state.display_format;
    graphics_state.alpha_back_buffer = 0;
    const t_device_capabilities& caps = graphics_state.caps;
    const int32_t alpha_check =
        windowed ? caps.windowed_alpha_back_buffer : caps.full_screen_alpha_back_buffer;
    if (caps.colour_write_mask != 0 && alpha_check != 0 && display_depth > 16) {
        graphics_state.back_buffer_format = FORMAT_A8R8G8B8;
        graphics_state.alpha_back_buffer = 1;
    }
    t_host_device_settings& parameters = device_module.present_parameters;
    parameters = {};
    parameters.width = width;
    parameters.height = height;
    parameters.frame_format = host_format_of(graphics_state.back_buffer_format);
    if (parameters.frame_format == HOST_PIXEL_NONE) {
        parameters.frame_format = HOST_PIXEL_X8R8G8B8;
    }
    parameters.depth_format = HOST_DEPTH_16;
    parameters.full_screen = !windowed;
    parameters.wait_for_vertical_blank = !windowed;

    std::string reason;
    if (run_on_main_thread(open_device_on_window_thread, reinterpret_cast<intptr_t>(&reason)) == 0 ||
        !host_gpu_attach_device(reason)) {
        debug_log_printf("D3D: %s", reason.c_str());
        fatal_error("Unable to create the device: %s", d3d_error_name(DEVICE_ERROR_NOT_AVAILABLE));
    }
    graphics_state.device = 1;
    device_usable = 1;
    debug_log_printf("D3D: %dx%d %d bits %s on %s", width, height, display_depth,
                     windowed ? "in a window" : "full screen", host_gpu_device_description().c_str());
    device_module.refresh_rate = choice.refresh_rate;
    check_texture_formats();
    return 1;
}

int32_t device_waits_for_vertical_blank()
{
    return device_module.present_parameters.wait_for_vertical_blank ? 1 : 0;
}

int32_t get_refresh_rate()
{
    return device_module.refresh_rate;
}

t_pixel_format get_display_format()
{
    return graphics_state.display_format;
}

int32_t present_frame()
{
    if (graphics_state.device_object == 0) {
        return 0;
    }
    advance_batch_frame();
    if (device_usable == 0) {
        recover_lost_device();
        return 0;
    }
    if (graphics_state.device == 0) {
        return 0;
    }
    sleep_milliseconds(0);
    switch (host_gpu_present()) {
    case HOST_PRESENT_DONE:
        return 1;
    case HOST_PRESENT_LOST:
        device_usable = 0;
        release_device_resources_on_loss();
        return 0;
    default:
        return 0;
    }
}

void recover_lost_device()
{
    if (graphics_state.device == 0) {
        return;
    }
    // The context is current on the game thread, so the device is asked and reset here.
    while (host_gpu_device_state() != HOST_DEVICE_NEEDS_RESET) {
        if (close_requested != 0) {
            exit_game_thread();
        }
        sleep_milliseconds(LOST_DEVICE_POLL);
    }
    if (!host_gpu_reset_device()) {
        return;
    }
    device_usable = 1;
    apply_default_device_state();
    if (device_module.hooks.recreate_render_target_screens != nullptr) {
        device_module.hooks.recreate_render_target_screens();
    }
    run_focus_change_functions(0);
}

void register_focus_change_function(t_focus_change_function lost_function,
                                    t_focus_change_function restored_function)
{
    for (int32_t i = 0; i < device_module.focus_change_count; ++i) {
        const t_focus_change_pair& pair = device_module.focus_changes[i];
        if ((lost_function != nullptr && pair.lost == lost_function) ||
            (restored_function != nullptr && pair.restored == restored_function)) {
            fatal_error("DIRDRAW: Registering same function for focus loss/gain twice");
        }
    }
    if (device_module.focus_change_count >= FOCUS_CHANGE_CAPACITY) {
        fatal_error("DIRDRAW: Too many functions registered for focus loss/gain");
    }
    device_module.focus_changes[device_module.focus_change_count++] = {lost_function, restored_function};
}

void run_focus_change_functions(int32_t lost)
{
    for (int32_t i = 0; i < device_module.focus_change_count; ++i) {
        const t_focus_change_pair& pair = device_module.focus_changes[i];
        const t_focus_change_function function = lost != 0 ? pair.lost : pair.restored;
        if (function != nullptr) {
            function();
        }
    }
}

int32_t get_focus_change_count()
{
    return device_module.focus_change_count;
}

void set_device_lost_callback(t_focus_change_function function)
{
    device_module.device_lost_hook = function;
}

int32_t shutdown_direct3d()
{
    if (graphics_state.device != 0) {
        release_batch_buffers();
        host_gpu_close_device();
        graphics_state.device = 0;
    }
    graphics_state.device_object = 0;
    return 1;
}

int32_t lock_texture_level(t_host_texture* texture, int32_t level, uint8_t*& bits, int32_t& pitch)
{
    bits = nullptr;
    pitch = 0;
    t_host_lock lock{};
    if (!host_gpu_lock_texture_level(texture, level, lock)) {
        fatal_error("failed to lock surface: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    if (lock.bits == nullptr) {
        fatal_error("Locked surface, but got a NULL pointer..... odd....");
    }
    bits = lock.bits;
    pitch = lock.pitch;
    return 1;
}

int32_t unlock_texture_level(t_host_texture* texture, int32_t level)
{
    if (!host_gpu_unlock_texture_level(texture, level)) {
        fatal_error("Unable to unlock surface: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    return 1;
}

int32_t lock_surface(t_image_surface* surface, uint8_t*& bits, int32_t& pitch)
{
    if (surface == nullptr) {
        return 0;
    }
    bits = nullptr;
    pitch = 0;
    if (surface->locked) {
        fatal_error("DIRDRAW: failed to lock surface: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    surface->locked = true;
    bits = surface->pixels.data();
    pitch = surface->pitch;
    return 1;
}

int32_t unlock_surface(t_image_surface* surface)
{
    if (surface == nullptr) {
        return 0;
    }
    if (!surface->locked) {
        fatal_error("Unable to unlock surface: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    surface->locked = false;
    return 1;
}

void set_image_surface_format(t_pixel_format format)
{
    device_module.image_surface_format = format;
}

t_image_surface* create_image_surface(int32_t width, int32_t height)
{
    const int32_t bits = format_bits_per_pixel(device_module.image_surface_format);
    if (width <= 0 || height <= 0 || bits == 0) {
        return nullptr;
    }
    auto* surface = new t_image_surface{};
    surface->width = width;
    surface->height = height;
    surface->pitch = width * (bits / BITS_PER_BYTE);
    surface->format = device_module.image_surface_format;
    surface->pixels.assign(static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height), 0);
    return surface;
}

int32_t release_surface(t_image_surface* surface)
{
    if (surface == nullptr) {
        return 0;
    }
    delete surface;
    return 1;
}

int32_t release_texture(t_host_texture* texture)
{
    if (texture == nullptr) {
        return 0;
    }
    forget_cached_texture(texture);
    host_gpu_release_texture(texture);
    return 1;
}

int32_t init_render_system()
{
    init_device_state();
    if (device_module.hooks.init_texture_system != nullptr) {
        device_module.hooks.init_texture_system();
    }
    return 1;
}
