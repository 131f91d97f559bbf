// Texture graphics: pictures of any size cut into power-of-two tiles, each tile a texture screen,
// loaded and released by group, synchronously or through the queued file loads, and drawn as
// one screen-space quad per tile.
#pragma once

#include <cstdint>

#include "graphics/device/formats.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/texture_formats.h"

struct t_async_load;

enum t_texture_load_type : int32_t {
    TEXTURE_LOAD_SYNCHRONOUS = 1,
    TEXTURE_LOAD_QUEUED = 2,  // through the queued file loads, finished by the poll
};

inline constexpr int32_t TEXTURE_NAME_CAPACITY = 256;  // bytes with the terminating zero
inline constexpr int32_t TEXTURE_PALETTE_BYTES = 1024;

struct t_texture_tile {
    float u_scale;  // the part of the tile the picture covers, 0..1
    float v_scale;
    t_screen* screen;
};

struct t_texture_graphic {
    int32_t tile_count;  // 0 while not loaded
    int32_t columns;
    int32_t rows;
    int32_t tile_width;  // pixels, a power of two
    int32_t tile_height;
    int32_t image_width;  // pixels, also its size in the 640 x 480 layout
    int32_t image_height;
    int32_t alpha;
    int32_t pre_converted;  // the file is the .dxg form
    int32_t palettised;     // never set: no palettised pictures are made
    char file_name[TEXTURE_NAME_CAPACITY];
    uint32_t group_mask;
    int32_t load_type;     // t_texture_load_type
    uint8_t* load_buffer;  // the whole file while a queued load is pending
    int32_t load_buffer_size;
    t_async_load* load;
    t_texture_graphic* previous;
    t_texture_graphic* next;
    uint8_t* palette;  // TEXTURE_PALETTE_BYTES, palettised graphics only
    t_texture_tile* tiles;
};

t_texture_graphic* load_texture_graphic_file(const char* file_name, uint32_t group_mask, int32_t load_type);
void set_texture_graphic_groups(uint32_t mask);
uint32_t get_texture_graphic_groups();
void free_texture_graphic(t_texture_graphic* graphic);
void load_texture_graphic_data(t_texture_graphic* graphic);
void unload_texture_graphic(t_texture_graphic* graphic);
void poll_texture_graphic_loads();
void cancel_texture_graphic_loads();
int32_t texture_graphic_loads_done();
int32_t texture_graphic_is_loaded(const t_texture_graphic* graphic);
void get_texture_graphic_size(const t_texture_graphic* graphic, int32_t& width, int32_t& height);
void get_texture_graphic_size_float(const t_texture_graphic* graphic, float& width, float& height);
t_screen* get_texture_graphic_screen(const t_texture_graphic* graphic);

// Display pixels; compare is a t_host_compare, reference 0..255, colour ARGB.
void draw_texture_graphic_ex(float x0, float y0, float x1, float y1, uint32_t compare, uint32_t reference,
                             const t_texture_graphic* graphic, uint32_t colour);
void draw_texture_graphic(float x0, float y0, float x1, float y1, const t_texture_graphic* graphic,
                          uint32_t colour);
// Fractions of the display: (0, 0, 1, 1) covers it.
void draw_texture_graphic_full_screen(float fx0, float fy0, float fx1, float fy1,
                                      const t_texture_graphic* graphic, uint32_t colour);
void draw_texture_graphic_alpha_test_fraction(float fx0, float fy0, float fx1, float fy1, uint32_t compare,
                                              uint32_t reference, const t_texture_graphic* graphic,
                                              uint32_t colour);

// Called when a graphic is freed; a UI that still draws it stops the program. Unset, nothing
// is checked.
using t_texture_use_check = void (*)(const t_texture_graphic* graphic);
void set_texture_use_check(t_texture_use_check check);
