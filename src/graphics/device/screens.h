// The table of screen records: creation and freeing, the current screen, locking, the render
// target and the display clear, two screen-space drawing shortcuts and a billboard, the
// render targets around a device loss, and the scaling between the 640 x 480 layout space of
// the front end and HUD and the display. A null screen stands for the display's back buffer.
#pragma once

#include <cstdint>

#include "graphics/device/screen_record.h"

inline constexpr int32_t SCREEN_CAPACITY = 8192;
inline constexpr float LAYOUT_WIDTH = 640.0f;   // pixels of the layout space
inline constexpr float LAYOUT_HEIGHT = 480.0f;  // pixels

void init_screens();
// Gives a new screen its creation number: the same run of creations numbers the same way.
void assign_screen_serial(t_screen& screen);
// The first free record in table order, reset to zero. Fatal "SCREENS" when all are in use.
t_screen* find_free_screen();
t_screen* create_texture_screen(int32_t width, int32_t height, int32_t kind, int32_t levels);
t_screen* create_render_target_screen(int32_t width, int32_t height, int32_t kind);
// The surface stays null when the device refuses it; the record is in use either way.
t_screen* create_image_surface_screen(int32_t width, int32_t height, int32_t option);
// A kept screen is left as it is; a shared one only loses its in-use flag.
int32_t free_screen(t_screen* screen);
void free_all_screens();
// Records in use, for the start-up checks and tests.
int32_t count_screens_in_use();

int32_t set_current_screen(t_screen* screen);
t_screen* get_current_screen();
int32_t get_current_screen_bytes_per_pixel();

int32_t lock_screen(t_screen* screen, int32_t level);
int32_t unlock_screen(t_screen* screen, int32_t level);
int32_t get_screen_lock_pitch(const t_screen* screen);
uint8_t* get_screen_lock_bits(const t_screen* screen);
int32_t get_screen_locked_level(const t_screen* screen);
int32_t screen_is_locked(const t_screen* screen);
// The display's size for null.
int32_t get_screen_width(const t_screen* screen);
int32_t get_screen_height(const t_screen* screen);
int32_t get_screen_user_value(const t_screen* screen);
// Pixels of the locked level, for bounding writes into it; 0 when the screen is not locked.
int32_t get_screen_locked_width(const t_screen* screen);
int32_t get_screen_locked_height(const t_screen* screen);

int32_t set_render_target(t_screen* screen);
t_screen* get_render_target_screen();
void clear_back_buffer_to_colour(uint32_t colour);

// Screen-space shortcuts, drawn only inside a device scene and while the current screen is not
// locked. Colours are ARGB.
void draw_filled_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
void draw_screen_as_quad(float x0, float y0, float x1, float y1, uint32_t colour, const t_screen* screen);
// A screen-aligned rectangle in the 3D scene: p0 and p1 are opposite corners in camera space,
// p2 gives the depth. Nothing is drawn when any of them lies nearer than 1.0.
void draw_screen_in_3d(const float (&p0)[4], const float (&p1)[4], const float (&p2)[4], uint32_t colour,
                       const t_screen* screen);

void release_render_target_screens();
void recreate_render_target_screens();

float scale_x_to_display(float x);
float scale_y_to_display(float y);
float scale_x_to_layout(float x);
float scale_y_to_layout(float y);
int32_t display_is_not_640_wide();

enum t_video_standard : int32_t {
    VIDEO_STANDARD_NTSC = 1,
    VIDEO_STANDARD_PAL = 2,
};
int32_t get_video_standard();
