// The graphics device: the adapters and display modes, the display mode and device of the
// settings, the frame protocol, device loss and its recovery, and the error and format names.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/device/formats.h"
#include "graphics/device/render_state.h"
#include "host/host_gpu.h"

// Results of device operations, named by d3d_error_name.
enum t_device_result : uint32_t {
    DEVICE_OK = 0,
    DEVICE_ERROR_WRONG_TEXTURE_FORMAT = 0x88760818,
    DEVICE_ERROR_UNSUPPORTED_COLOUR_OPERATION = 0x88760819,
    DEVICE_ERROR_UNSUPPORTED_COLOUR_ARGUMENT = 0x8876081A,
    DEVICE_ERROR_UNSUPPORTED_ALPHA_OPERATION = 0x8876081B,
    DEVICE_ERROR_UNSUPPORTED_ALPHA_ARGUMENT = 0x8876081C,
    DEVICE_ERROR_TOO_MANY_OPERATIONS = 0x8876081D,
    DEVICE_ERROR_CONFLICTING_TEXTURE_FILTER = 0x8876081E,
    DEVICE_ERROR_UNSUPPORTED_FACTOR_VALUE = 0x8876081F,
    DEVICE_ERROR_CONFLICTING_RENDER_STATE = 0x88760821,
    DEVICE_ERROR_UNSUPPORTED_TEXTURE_FILTER = 0x88760822,
    DEVICE_ERROR_CONFLICTING_TEXTURE_PALETTE = 0x88760826,
    DEVICE_ERROR_DRIVER_INTERNAL_ERROR = 0x88760827,
    DEVICE_ERROR_NOT_FOUND = 0x88760866,
    DEVICE_ERROR_MORE_DATA = 0x88760867,
    DEVICE_ERROR_DEVICE_LOST = 0x88760868,
    DEVICE_ERROR_DEVICE_NOT_RESET = 0x88760869,
    DEVICE_ERROR_NOT_AVAILABLE = 0x8876086A,
    DEVICE_ERROR_OUT_OF_VIDEO_MEMORY = 0x8876017C,
    DEVICE_ERROR_INVALID_DEVICE = 0x8876086B,
    DEVICE_ERROR_INVALID_CALL = 0x8876086C,
};

const char* d3d_error_name(uint32_t code);
const char* d3d_format_name(uint32_t format);

// The device's capability flags and limits, read once at start-up and once the device exists.
struct t_device_capabilities {
    int32_t hardware_transform;
    int32_t hardware_vertex_shaders;
    int32_t colour_write_mask;
    int32_t alpha_back_buffer_allowed;
    int32_t windowed_alpha_back_buffer;
    int32_t full_screen_alpha_back_buffer;
    int32_t mipmaps;
    int32_t non_square_textures;
    int32_t max_simultaneous_textures;
    int32_t multiply_add;
    int32_t max_texture_width;  // pixels
    int32_t max_texture_height;
    int32_t dxt_textures;
    int32_t render_target_32_bit;
    int32_t render_to_texture;
    int32_t depth_16;
    int32_t depth_24_stencil_8;
};

struct t_graphics_state {
    int32_t device_object;  // 1 once init_direct3d has run (the adapters are listed)
    int32_t device;         // 1 while the device exists
    int32_t mixed_vertex_processing;
    int32_t alpha_back_buffer;
    t_pixel_format display_format;
    t_pixel_format back_buffer_format;
    int32_t adapter;
    t_device_capabilities caps;
};
extern t_graphics_state graphics_state;

// 0 from a lost present until the device is reset; every drawing entry point tests it.
extern int32_t device_usable;
extern int32_t display_width;   // pixels
extern int32_t display_height;  // pixels
extern int32_t display_depth;   // bits per pixel

enum t_window_status : int32_t {
    WINDOW_STATUS_WINDOW = 1,
    WINDOW_STATUS_FULL_SCREEN = 2,
};

inline constexpr int32_t DISPLAY_MODE_CAPACITY = 256;
inline constexpr int32_t FOCUS_CHANGE_CAPACITY = 32;

// The chosen adapter's display modes, in the adapter's order.
std::span<const t_host_display_mode> get_display_modes();

int32_t init_graphics();
int32_t init_direct3d();
// Chooses the adapter whose description equals the settings' (0 when none does). Set before
// init_direct3d.
void set_adapter_description(const char* description);

int32_t set_display_resolution(int32_t width, int32_t height, int32_t depth, int32_t window_status);

struct t_display_mode_choice {
    int32_t found;  // 0 when no mode matches
    int32_t mode_index;
    int32_t depth;         // bits per pixel
    int32_t refresh_rate;  // Hz
};
// The display mode that set_display_resolution takes from a mode list: in a window the first
// mode of the desktop's format (the depth becomes that format's); in full screen the last mode of
// the size and depth, with the highest refresh rate among the matches.
t_display_mode_choice choose_display_mode(std::span<const t_host_display_mode> modes, int32_t width,
                                          int32_t height, int32_t depth, bool windowed,
                                          const t_host_display_mode& desktop);

int32_t get_refresh_rate();
// 1 when presenting waits for the display's vertical blank, which then paces the frames.
int32_t device_waits_for_vertical_blank();
t_pixel_format get_display_format();

int32_t present_frame();
void recover_lost_device();

using t_focus_change_function = void (*)();
void register_focus_change_function(t_focus_change_function lost_function,
                                    t_focus_change_function restored_function);
void run_focus_change_functions(int32_t lost);
int32_t get_focus_change_count();
void set_device_lost_callback(t_focus_change_function function);

int32_t shutdown_direct3d();

// Texture levels and image surfaces. A texture is the device's own; an image surface is a
// picture in memory that is locked like one.
int32_t lock_texture_level(t_host_texture* texture, int32_t level, uint8_t*& bits, int32_t& pitch);
int32_t unlock_texture_level(t_host_texture* texture, int32_t level);

struct t_image_surface;
int32_t lock_surface(t_image_surface* surface, uint8_t*& bits, int32_t& pitch);
int32_t unlock_surface(t_image_surface* surface);
// In the pixel format the texture system currently selects (R5G6B5 until told otherwise).
t_image_surface* create_image_surface(int32_t width, int32_t height);
void set_image_surface_format(t_pixel_format format);
int32_t release_surface(t_image_surface* surface);
int32_t release_texture(t_host_texture* texture);

// The neighbouring modules' steps that the device start-up and the device loss run; a null
// entry is skipped. The screens, 2D drawing and texture modules fill them in.
struct t_device_hooks {
    void (*reset_drawing_state)();             // at init_graphics, before the screens
    void (*init_screens)();                    // at init_graphics
    void (*release_render_target_screens)();   // when the device is lost
    void (*recreate_render_target_screens)();  // once it is reset
    void (*init_texture_system)();             // at init_render_system
};
void set_device_hooks(const t_device_hooks& hooks);

// The renderer's start once the device exists: the device state, the textures and the floating
// point rounding.
int32_t init_render_system();
