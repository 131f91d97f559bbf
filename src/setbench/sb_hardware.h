// What the machine offers, listed under the names the game looks for.
#pragma once

#include "sb_settings.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// What the Detail Level page needs to know about the graphics device of the first display.
struct t_graphics_caps {
    int max_texture_width;   // texels
    int max_texture_height;  // texels
    int texture_units;       // textures one pass can sample
    bool compressed_textures;
    bool shaders;  // programmable vertex and fragment stages, with hardware transform
};

// The least any device has; used when the graphics device cannot be asked.
inline constexpr t_graphics_caps MINIMAL_GRAPHICS_CAPS = {256, 256, 1, false, false};

struct t_hardware {
    std::vector<std::string> displays;          // display names, in display order
    std::vector<t_screen_mode> modes;           // every mode of the first display, as it lists them
    std::optional<t_screen_mode> current_mode;  // of the first display
    std::vector<std::string> sound_devices;     // sound output device names
    t_graphics_caps caps;
};

// Empty when the video system cannot be opened at all: then the game cannot run either.
std::optional<t_hardware> probe_hardware(std::string& error);

// The modes the Display page offers: the 4:3 modes of at least 640 x 480 that the display lists and the
// standard sizes in 16 and 32 bits, each once, deeper modes first, then by width and height.
std::vector<t_screen_mode> build_mode_list(std::span<const t_screen_mode> display_modes);

// 4:3 as the game counts it: width is the integer part of height x 1.3333 + 1.
bool is_four_by_three(t_screen_mode mode);

// Detail defaults from the graphics device.
int default_detail_flags(const t_graphics_caps& caps);
int default_model_detail(const t_graphics_caps& caps);
bool allows_high_model_detail(const t_graphics_caps& caps);
