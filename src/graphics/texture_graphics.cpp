#include "graphics/texture_graphics.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "graphics/clip_rectangle.h"
#include "graphics/depth_mapping.h"
#include "graphics/device.h"
#include "graphics/polygon_clip.h"
#include "graphics/psd_image.h"
#include "graphics/render_state.h"
#include "graphics/vertex_batches.h"
#include "platform/async_load.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/shell.h"

namespace {

constexpr int32_t FIRST_TILE_SIDE = 16;  // pixels
constexpr int32_t MAXIMUM_SIDE_RATIO = 8;
constexpr int32_t WHITE_TEXTURE_SIDE = 8;
constexpr float LAYOUT_WIDTH = 640.0f;  // pixels of the layout space
constexpr float LAYOUT_HEIGHT = 480.0f;
constexpr int32_t LAYOUT_WIDTH_PIXELS = 640;
constexpr float PIXEL_CENTRE = 0.5f;
constexpr float GRAPHIC_DEPTH = 10.0f;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000U;
constexpr uint32_t ALPHA_SHIFT = 24;
constexpr uint32_t OPAQUE_ALPHA = 0xFF;
constexpr const char* COMPRESSED_EXTENSION = "dxg";
constexpr const char* PALETTISED_EXTENSION = "pag";
constexpr int32_t EXTENSION_LENGTH = 3;

// The .dxg header, little-endian int32 fields.
enum t_dxg_field : int32_t {
    DXG_TILE_WIDTH = 0,
    DXG_TILE_HEIGHT,
    DXG_IMAGE_WIDTH,
    DXG_IMAGE_HEIGHT,
    DXG_TILE_COUNT,
    DXG_COLUMNS,
    DXG_ROWS,
    DXG_ALPHA,
    DXG_TILE_DATA_SIZE,
    DXG_HEADER_FIELDS
};
constexpr int32_t DXG_HEADER_BYTES = DXG_HEADER_FIELDS * 4;
constexpr int32_t DXT_BLOCK_SIDE = 4;       // pixels
constexpr int32_t DXT1_BLOCK_BYTES = 8;     // colour only
constexpr int32_t DXT3_BLOCK_BYTES = 16;    // explicit alpha and colour
constexpr int32_t MAXIMUM_DXG_SIDE = 4096;  // pixels: more than any device takes

enum t_source_channels : int32_t {
    SOURCE_INDEX = 1,
    SOURCE_INDEX_ALPHA = 2,
    SOURCE_RGB = 3,
    SOURCE_RGBA = 4,
};

// Left-aligned channel masks: an 8-bit component c becomes ((c << 24) & mask) >> shift.
struct t_pixel_layout {
    t_pixel_format format;
    uint32_t red_mask;
    uint32_t green_mask;
    uint32_t blue_mask;
    uint32_t alpha_mask;
    int32_t red_shift;
    int32_t green_shift;
    int32_t blue_shift;
    int32_t alpha_shift;
};

constexpr std::array<t_pixel_layout, 5> PIXEL_LAYOUTS = {{
    {FORMAT_A8R8G8B8, 0xFF000000U, 0xFF000000U, 0xFF000000U, 0xFF000000U, 8, 16, 24, 0},
    {FORMAT_X8R8G8B8, 0xFF000000U, 0xFF000000U, 0xFF000000U, 0, 8, 16, 24, 0},
    {FORMAT_R5G6B5, 0xF8000000U, 0xFC000000U, 0xF8000000U, 0, 16, 21, 27, 0},
    {FORMAT_A1R5G5B5, 0xF8000000U, 0xF8000000U, 0xF8000000U, 0x80000000U, 17, 22, 27, 16},
    {FORMAT_A4R4G4B4, 0xF0000000U, 0xF0000000U, 0xF0000000U, 0xF0000000U, 20, 24, 28, 16},
}};

struct t_texture_system {
    t_texture_graphic* head;
    uint32_t active_groups;
    std::array<t_pixel_format, TEXTURE_KIND_COUNT> formats;
    t_screen* white;
    t_texture_use_check use_check;
};

t_texture_system texture_system = {nullptr, 0, {}, nullptr, nullptr};

const t_pixel_layout* find_pixel_layout(t_pixel_format format)
{
    for (const t_pixel_layout& layout : PIXEL_LAYOUTS) {
        if (layout.format == format) {
            return &layout;
        }
    }
    return nullptr;
}

uint32_t place_component(uint32_t component, uint32_t mask, int32_t shift)
{
    return ((component << ALPHA_SHIFT) & mask) >> shift;
}

int32_t bytes_per_pixel_of(t_pixel_format format)
{
    return host_gpu_format_bits(host_format_of(format)) / 8;
}

bool is_32_bit_display(t_pixel_format format)
{
    return format == FORMAT_R8G8B8 || format == FORMAT_A8R8G8B8 || format == FORMAT_X8R8G8B8;
}

// Layout pixels to display pixels. The screens module scales the same way; these stand in until
// its scaling is shared.
float layout_to_display_x(float x)
{
    return x * static_cast<float>(display_width) / LAYOUT_WIDTH;
}

float layout_to_display_y(float y)
{
    return y * static_cast<float>(display_height) / LAYOUT_HEIGHT;
}

void copy_name_with_extension(char (&destination)[TEXTURE_NAME_CAPACITY], const char* name, size_t dot,
                              const char* extension)
{
    std::memcpy(destination, name, dot + 1);
    std::memcpy(destination + dot + 1, extension, EXTENSION_LENGTH);
    destination[dot + 1 + EXTENSION_LENGTH] = '\0';
}

void link_graphic(t_texture_graphic* graphic)
{
    graphic->previous = nullptr;
    graphic->next = texture_system.head;
    if (texture_system.head != nullptr) {
        texture_system.head->previous = graphic;
    }
    texture_system.head = graphic;
}

void unlink_graphic(t_texture_graphic* graphic)
{
    if (graphic->previous != nullptr) {
        graphic->previous->next = graphic->next;
    } else if (texture_system.head == graphic) {
        texture_system.head = graphic->next;
    }
    if (graphic->next != nullptr) {
        graphic->next->previous = graphic->previous;
    }
    graphic->previous = nullptr;
    graphic->next = nullptr;
}

bool in_active_groups(const t_texture_graphic* graphic)
{
    return (graphic->group_mask & texture_system.active_groups) != 0;
}

void free_load_buffer(t_texture_graphic* graphic)
{
    if (graphic->load_buffer != nullptr) {
        free_memory(graphic->load_buffer);
    }
    graphic->load_buffer = nullptr;
    graphic->load_buffer_size = 0;
}

void cancel_pending_load(t_texture_graphic* graphic)
{
    if (graphic->load != nullptr) {
        cancel_async_load(graphic->load);
        graphic->load = nullptr;
    }
    free_load_buffer(graphic);
}

// Tiles as large as the device allows, up to the picture's rounded-up size and a side ratio of 8.
void choose_tile_size(t_texture_graphic* graphic)
{
    const int32_t max_width = graphics_state.caps.max_texture_width;
    const int32_t max_height = graphics_state.caps.max_texture_height;
    int32_t width = FIRST_TILE_SIDE;
    int32_t height = FIRST_TILE_SIDE;
    while (width < max_width && height < max_height) {
        const bool covered = width >= graphic->image_width && height >= graphic->image_height;
        if (std::max(width, height) / std::min(width, height) >= MAXIMUM_SIDE_RATIO) {
            break;
        }
        if (width < graphic->image_width) {
            width *= 2;
        }
        if (height < graphic->image_height) {
            height *= 2;
        }
        if (covered || width >= max_width) {
            break;
        }
    }
    if (graphics_state.caps.non_square_textures == 0) {
        width = std::max(width, height);
        height = width;
    }
    graphic->tile_width = width;
    graphic->tile_height = height;
}

void allocate_tiles(t_texture_graphic* graphic)
{
    graphic->tile_count = graphic->columns * graphic->rows;
    graphic->tiles = static_cast<t_texture_tile*>(
        allocate_memory(sizeof(t_texture_tile) * static_cast<size_t>(graphic->tile_count)));
    for (int32_t row = 0; row < graphic->rows; ++row) {
        for (int32_t column = 0; column < graphic->columns; ++column) {
            t_texture_tile& tile = graphic->tiles[row * graphic->columns + column];
            tile.u_scale = 1.0f;
            tile.v_scale = 1.0f;
            tile.screen = nullptr;
            if (column == graphic->columns - 1 &&
                graphic->columns * graphic->tile_width > graphic->image_width) {
                tile.u_scale = static_cast<float>(graphic->image_width - column * graphic->tile_width) /
                               static_cast<float>(graphic->tile_width);
            }
            if (row == graphic->rows - 1 && graphic->rows * graphic->tile_height > graphic->image_height) {
                tile.v_scale = static_cast<float>(graphic->image_height - row * graphic->tile_height) /
                               static_cast<float>(graphic->tile_height);
            }
        }
    }
}

void mark_alpha(t_screen* screen, int32_t alpha)
{
    if (alpha != 0) {
        screen->flags = static_cast<uint16_t>(screen->flags | SCREEN_FLAG_ALPHA);
    }
}

// Converts one source pixel to ARGB. A one-channel picture is either indexed or grey; the
// reader leaves the grey ramp as the shared palette after a grey picture, so grey stays grey.
uint32_t source_pixel_argb(const uint8_t* pixel, int32_t channels)
{
    auto palette_colour = [](uint8_t index) {
        const t_psd_palette_entry& entry = psd_shared_palette[index];
        return (static_cast<uint32_t>(entry.red) << 16) | (static_cast<uint32_t>(entry.green) << 8) |
               entry.blue;
    };
    switch (channels) {
    case SOURCE_INDEX:
        return (OPAQUE_ALPHA << ALPHA_SHIFT) | palette_colour(pixel[0]);
    case SOURCE_INDEX_ALPHA:
        return (static_cast<uint32_t>(pixel[1]) << ALPHA_SHIFT) | palette_colour(pixel[0]);
    case SOURCE_RGB:
        return (OPAQUE_ALPHA << ALPHA_SHIFT) | (static_cast<uint32_t>(pixel[0]) << 16) |
               (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
    default:
        return (static_cast<uint32_t>(pixel[3]) << ALPHA_SHIFT) | (static_cast<uint32_t>(pixel[0]) << 16) |
               (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
    }
}

void write_pixel(uint8_t* at, int32_t bytes_per_pixel, uint32_t value)
{
    if (bytes_per_pixel == 2) {
        const uint16_t word = static_cast<uint16_t>(value);
        std::memcpy(at, &word, sizeof(word));
    } else {
        std::memcpy(at, &value, sizeof(value));
    }
}

void build_tiles_from_picture(t_texture_graphic* graphic, std::span<const uint8_t> data)
{
    t_psd_image image = read_psd_image(data, graphic->file_name);
    if (image.channel_count < SOURCE_INDEX || image.channel_count > SOURCE_RGBA) {
        fatal_error("Unable to load a texture graphic: %s with %d channels", graphic->file_name,
                    image.channel_count);
    }
    graphic->image_width = image.width;
    graphic->image_height = image.height;
    choose_tile_size(graphic);
    graphic->columns = (image.width + graphic->tile_width - 1) / graphic->tile_width;
    graphic->rows = (image.height + graphic->tile_height - 1) / graphic->tile_height;
    const bool opaque = image.channel_count == SOURCE_INDEX || image.channel_count == SOURCE_RGB;
    graphic->alpha = opaque ? 0 : 1;
    const int32_t kind = opaque ? TEXTURE_KIND_OPAQUE : TEXTURE_KIND_ALPHA;
    allocate_tiles(graphic);
    for (int32_t i = 0; i < graphic->tile_count; ++i) {
        graphic->tiles[i].screen =
            create_owned_texture_screen(graphic->tile_width, graphic->tile_height, kind);
        mark_alpha(graphic->tiles[i].screen, graphic->alpha);
    }
    const t_pixel_format format = get_texture_kind_format(kind);
    const int32_t bytes_per_pixel = bytes_per_pixel_of(format);
    for (int32_t i = 0; i < graphic->tile_count; ++i) {
        t_host_lock lock{};
        if (!host_gpu_lock_texture_level(graphic->tiles[i].screen->texture, 0, lock) ||
            lock.bits == nullptr) {
            fatal_error("TEXGRAPH: Unable to lock screen during load_texture_graphic");
        }
        graphic->tiles[i].screen->lock_bits = lock.bits;
        graphic->tiles[i].screen->lock_pitch = lock.pitch;
    }
    for (int32_t y = 0; y < image.height; ++y) {
        const int32_t row = y / graphic->tile_height;
        const int32_t tile_y = y % graphic->tile_height;
        for (int32_t x = 0; x < image.width; ++x) {
            const t_screen* screen = graphic->tiles[row * graphic->columns + x / graphic->tile_width].screen;
            const uint8_t* source =
                image.pixels +
                (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                    static_cast<size_t>(image.channel_count);
            uint8_t* target = screen->lock_bits + static_cast<ptrdiff_t>(tile_y) * screen->lock_pitch +
                              static_cast<ptrdiff_t>(x % graphic->tile_width) * bytes_per_pixel;
            write_pixel(target, bytes_per_pixel,
                        pack_texture_pixel(format, source_pixel_argb(source, image.channel_count)));
        }
    }
    for (int32_t i = 0; i < graphic->tile_count; ++i) {
        host_gpu_unlock_texture_level(graphic->tiles[i].screen->texture, 0);
        graphic->tiles[i].screen->lock_bits = nullptr;
        graphic->tiles[i].screen->lock_pitch = 0;
    }
    free_memory(image.pixels);
}

int32_t read_dxg_field(std::span<const uint8_t> data, int32_t field)
{
    int32_t value = 0;
    std::memcpy(&value, data.data() + static_cast<size_t>(field) * sizeof(value), sizeof(value));
    return value;
}

bool is_power_of_two(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

[[noreturn]] void damaged_dxg(const t_texture_graphic* graphic, const char* reason)
{
    fatal_error("TEXGRAPH: Damaged texture graphic %s (%s)", graphic->file_name, reason);
}

int32_t dxt_tile_bytes(int32_t width, int32_t height, int32_t alpha)
{
    const int32_t blocks = std::max(1, width / DXT_BLOCK_SIDE) * std::max(1, height / DXT_BLOCK_SIDE);
    return blocks * (alpha != 0 ? DXT3_BLOCK_BYTES : DXT1_BLOCK_BYTES);
}

// Every count, size and length of the header is checked against the file before a tile is made.
void read_dxg_header(t_texture_graphic* graphic, std::span<const uint8_t> data)
{
    if (data.size() < static_cast<size_t>(DXG_HEADER_BYTES)) {
        damaged_dxg(graphic, "shorter than its header");
    }
    graphic->tile_width = read_dxg_field(data, DXG_TILE_WIDTH);
    graphic->tile_height = read_dxg_field(data, DXG_TILE_HEIGHT);
    graphic->image_width = read_dxg_field(data, DXG_IMAGE_WIDTH);
    graphic->image_height = read_dxg_field(data, DXG_IMAGE_HEIGHT);
    graphic->columns = read_dxg_field(data, DXG_COLUMNS);
    graphic->rows = read_dxg_field(data, DXG_ROWS);
    graphic->alpha = read_dxg_field(data, DXG_ALPHA) != 0 ? 1 : 0;
    const int32_t tile_data_size = read_dxg_field(data, DXG_TILE_DATA_SIZE);
    if (!is_power_of_two(graphic->tile_width) || !is_power_of_two(graphic->tile_height) ||
        graphic->tile_width > MAXIMUM_DXG_SIDE || graphic->tile_height > MAXIMUM_DXG_SIDE) {
        damaged_dxg(graphic, "tile size");
    }
    if (graphic->image_width <= 0 || graphic->image_height <= 0 || graphic->image_width > PSD_MAXIMUM_SIDE ||
        graphic->image_height > PSD_MAXIMUM_SIDE) {
        damaged_dxg(graphic, "picture size");
    }
    if (graphic->columns != (graphic->image_width + graphic->tile_width - 1) / graphic->tile_width ||
        graphic->rows != (graphic->image_height + graphic->tile_height - 1) / graphic->tile_height) {
        damaged_dxg(graphic, "tile columns and rows");
    }
    if (tile_data_size != dxt_tile_bytes(graphic->tile_width, graphic->tile_height, graphic->alpha)) {
        damaged_dxg(graphic, "tile data size");
    }
    const size_t needed = static_cast<size_t>(DXG_HEADER_BYTES) + static_cast<size_t>(graphic->columns) *
                                                                      static_cast<size_t>(graphic->rows) *
                                                                      static_cast<size_t>(tile_data_size);
    if (data.size() < needed) {
        damaged_dxg(graphic, "shorter than its tiles");
    }
}

void build_tiles_from_dxg(t_texture_graphic* graphic, std::span<const uint8_t> data)
{
    read_dxg_header(graphic, data);
    allocate_tiles(graphic);
    const int32_t tile_data_size = read_dxg_field(data, DXG_TILE_DATA_SIZE);
    const int32_t block_bytes = graphic->alpha != 0 ? DXT3_BLOCK_BYTES : DXT1_BLOCK_BYTES;
    const int32_t block_columns = std::max(1, graphic->tile_width / DXT_BLOCK_SIDE);
    const int32_t block_rows = std::max(1, graphic->tile_height / DXT_BLOCK_SIDE);
    const uint8_t* source = data.data() + DXG_HEADER_BYTES;
    for (int32_t i = 0; i < graphic->tile_count; ++i, source += tile_data_size) {
        t_screen* screen =
            create_owned_compressed_screen(graphic->tile_width, graphic->tile_height, graphic->alpha);
        graphic->tiles[i].screen = screen;
        mark_alpha(screen, graphic->alpha);
        t_host_lock lock{};
        if (!host_gpu_lock_texture_level(screen->texture, 0, lock) || lock.bits == nullptr) {
            continue;
        }
        const size_t row_bytes = static_cast<size_t>(block_columns * block_bytes);
        for (int32_t row = 0; row < block_rows; ++row) {
            std::memcpy(lock.bits + static_cast<ptrdiff_t>(row) * lock.pitch,
                        source + static_cast<size_t>(row) * row_bytes, row_bytes);
        }
        host_gpu_unlock_texture_level(screen->texture, 0);
    }
}

void build_tiles(t_texture_graphic* graphic, std::span<const uint8_t> data)
{
    if (graphic->pre_converted != 0) {
        build_tiles_from_dxg(graphic, data);
    } else {
        build_tiles_from_picture(graphic, data);
    }
}

void load_mapped(t_texture_graphic* graphic)
{
    const void* view = safe_readonly_mopen(graphic->file_name);
    const std::span<const uint8_t> data(static_cast<const uint8_t*>(view), get_mapped_file_size(view));
    build_tiles(graphic, data);
    close_mapped_file(view);
}

void start_queued_load(t_texture_graphic* graphic)
{
    const int32_t size = get_file_size(graphic->file_name);
    if (size <= 0) {
        fatal_error("TEXGRAPH: Unable to read texture graphic %s", graphic->file_name);
    }
    graphic->load_buffer = static_cast<uint8_t*>(allocate_memory(static_cast<size_t>(size)));
    graphic->load_buffer_size = size;
    graphic->load = start_async_file_load(
        graphic->file_name, std::span<uint8_t>(graphic->load_buffer, static_cast<size_t>(size)));
}

void fill_white_texture()
{
    t_screen* white = texture_system.white;
    t_host_lock lock{};
    if (!host_gpu_lock_texture_level(white->texture, 0, lock) || lock.bits == nullptr) {
        fatal_error("TEXTSYS: Unable to lock the white texture");
    }
    for (int32_t row = 0; row < WHITE_TEXTURE_SIDE; ++row) {
        std::memset(lock.bits + static_cast<ptrdiff_t>(row) * lock.pitch, 0xFF,
                    static_cast<size_t>(WHITE_TEXTURE_SIDE * white->bytes_per_pixel));
    }
    host_gpu_unlock_texture_level(white->texture, 0);
}

void shutdown_texture_system() {}

t_screen* allocate_screen_record()
{
    auto* screen = static_cast<t_screen*>(allocate_memory(sizeof(t_screen)));
    *screen = {};
    return screen;
}

}  // namespace

uint32_t pack_texture_pixel(t_pixel_format format, uint32_t argb)
{
    const t_pixel_layout* layout = find_pixel_layout(format);
    if (layout == nullptr) {
        return 0;
    }
    const uint32_t alpha = argb >> ALPHA_SHIFT;
    const uint32_t red = (argb >> 16) & OPAQUE_ALPHA;
    const uint32_t green = (argb >> 8) & OPAQUE_ALPHA;
    const uint32_t blue = argb & OPAQUE_ALPHA;
    return place_component(red, layout->red_mask, layout->red_shift) |
           place_component(green, layout->green_mask, layout->green_shift) |
           place_component(blue, layout->blue_mask, layout->blue_shift) |
           place_component(alpha, layout->alpha_mask, layout->alpha_shift);
}

t_texture_graphic* load_texture_graphic_file(const char* file_name, uint32_t group_mask, int32_t load_type)
{
    const size_t length = std::strlen(file_name);
    const char* dot = std::strrchr(file_name, '.');
    if (dot == nullptr) {
        fatal_error("TEXGRAPH: Trying to load a texture graphic without an extension: %s", file_name);
    }
    const size_t dot_at = static_cast<size_t>(dot - file_name);
    // The name and its three-letter replacements must fit the record's buffer.
    if (length >= static_cast<size_t>(TEXTURE_NAME_CAPACITY) ||
        dot_at + 1 + EXTENSION_LENGTH >= static_cast<size_t>(TEXTURE_NAME_CAPACITY)) {
        fatal_error("TEXGRAPH: Texture graphic name too long: %s", file_name);
    }
    char compressed_name[TEXTURE_NAME_CAPACITY];
    char palettised_name[TEXTURE_NAME_CAPACITY];
    copy_name_with_extension(compressed_name, file_name, dot_at, COMPRESSED_EXTENSION);
    copy_name_with_extension(palettised_name, file_name, dot_at, PALETTISED_EXTENSION);
    const bool compressed_exists = file_exists(compressed_name) != 0;
    if (!compressed_exists && file_exists(palettised_name) == 0 && file_exists(file_name) == 0) {
        return nullptr;
    }
    auto* graphic = static_cast<t_texture_graphic*>(allocate_memory(sizeof(t_texture_graphic)));
    *graphic = {};
    if (graphics_state.caps.dxt_textures != 0 && compressed_exists) {
        std::memcpy(graphic->file_name, compressed_name, sizeof(compressed_name));
        graphic->pre_converted = 1;
    } else {
        std::memcpy(graphic->file_name, file_name, length + 1);
    }
    graphic->group_mask = group_mask;
    graphic->load_type = load_type;
    if (in_active_groups(graphic)) {
        load_texture_graphic_data(graphic);
    }
    link_graphic(graphic);
    return graphic;
}

void set_texture_graphic_groups(uint32_t mask)
{
    for (t_texture_graphic* graphic = texture_system.head; graphic != nullptr; graphic = graphic->next) {
        if ((graphic->group_mask & mask) != 0) {
            load_texture_graphic_data(graphic);
        } else {
            unload_texture_graphic(graphic);
        }
    }
    texture_system.active_groups = mask;
}

uint32_t get_texture_graphic_groups()
{
    return texture_system.active_groups;
}

void free_texture_graphic(t_texture_graphic* graphic)
{
    if (graphic == nullptr) {
        return;
    }
    unload_texture_graphic(graphic);
    unlink_graphic(graphic);
    if (texture_system.use_check != nullptr) {
        texture_system.use_check(graphic);
    }
    free_memory(graphic);
}

void load_texture_graphic_data(t_texture_graphic* graphic)
{
    // Loaded, or already on its way: a second load would lose the first one's buffer.
    if (graphic->tile_count != 0 || graphic->load != nullptr) {
        return;
    }
    if (is_movie_stream_playing()) {
        fatal_error("TEXGRAPH: Unable to load a texture graphic when streaming a movie (%s)",
                    graphic->file_name);
    }
    switch (graphic->load_type) {
    case TEXTURE_LOAD_SYNCHRONOUS:
        load_mapped(graphic);
        break;
    case TEXTURE_LOAD_QUEUED:
        start_queued_load(graphic);
        break;
    default:
        fatal_error("TEXGRAPH: Unknown load type for texture graphic: %s", graphic->file_name);
    }
}

void unload_texture_graphic(t_texture_graphic* graphic)
{
    if (graphic->tile_count != 0) {
        for (int32_t i = 0; i < graphic->tile_count; ++i) {
            release_owned_texture_screen(graphic->tiles[i].screen);
        }
        free_memory(graphic->tiles);
        graphic->tiles = nullptr;
        if (graphic->palette != nullptr) {
            free_memory(graphic->palette);
            graphic->palette = nullptr;
        }
        graphic->tile_count = 0;
        graphic->columns = 0;
        graphic->rows = 0;
    } else if (graphic->load_type == TEXTURE_LOAD_QUEUED) {
        cancel_pending_load(graphic);
    }
}

void poll_texture_graphic_loads()
{
    for (t_texture_graphic* graphic = texture_system.head; graphic != nullptr; graphic = graphic->next) {
        if (graphic->load_type != TEXTURE_LOAD_QUEUED || !in_active_groups(graphic) ||
            graphic->tile_count != 0 || graphic->load == nullptr) {
            continue;
        }
        t_async_load* load = graphic->load;
        const bool failed = load->failed != 0 || load->bytes_read != graphic->load_buffer_size;
        if (release_async_load(load) == 0) {
            continue;
        }
        graphic->load = nullptr;
        if (failed) {
            fatal_error("TEXGRAPH: Unable to read texture graphic %s", graphic->file_name);
        }
        build_tiles(graphic, std::span<const uint8_t>(graphic->load_buffer,
                                                      static_cast<size_t>(graphic->load_buffer_size)));
        free_load_buffer(graphic);
    }
}

void cancel_texture_graphic_loads()
{
    for (t_texture_graphic* graphic = texture_system.head; graphic != nullptr; graphic = graphic->next) {
        if (graphic->load_type == TEXTURE_LOAD_QUEUED && in_active_groups(graphic) &&
            graphic->tile_count == 0 && graphic->load != nullptr) {
            cancel_pending_load(graphic);
        }
    }
}

int32_t texture_graphic_loads_done()
{
    for (const t_texture_graphic* graphic = texture_system.head; graphic != nullptr;
         graphic = graphic->next) {
        if (graphic->load_type == TEXTURE_LOAD_QUEUED && in_active_groups(graphic) &&
            graphic->tile_count == 0) {
            return 0;
        }
    }
    return 1;
}

int32_t texture_graphic_is_loaded(const t_texture_graphic* graphic)
{
    return graphic->tile_count != 0 ? 1 : 0;
}

void get_texture_graphic_size(const t_texture_graphic* graphic, int32_t& width, int32_t& height)
{
    width = static_cast<int32_t>(layout_to_display_x(static_cast<float>(graphic->image_width)));
    height = static_cast<int32_t>(layout_to_display_y(static_cast<float>(graphic->image_height)));
}

void get_texture_graphic_size_float(const t_texture_graphic* graphic, float& width, float& height)
{
    width = layout_to_display_x(static_cast<float>(graphic->image_width));
    height = layout_to_display_y(static_cast<float>(graphic->image_height));
}

t_screen* get_texture_graphic_screen(const t_texture_graphic* graphic)
{
    return graphic->tile_count == 1 ? graphic->tiles[0].screen : nullptr;
}

void draw_screen_quad(t_polygon_node (&corners)[4], float depth, uint32_t colour)
{
    uint8_t all = 0xFF;
    uint8_t any = 0;
    for (int32_t i = 0; i < 4; ++i) {
        corners[i].z = depth;
        corners[i].rhw = 1.0f / depth;
        corners[i].colour = colour;
        corners[i].next = i < 3 ? &corners[i + 1] : nullptr;
        corners[i].outcode = compute_outcode(corners[i].x, corners[i].y);
        all &= corners[i].outcode;
        any |= corners[i].outcode;
    }
    if (all != 0) {
        return;
    }
    t_polygon_node* polygon = corners;
    if (any != 0) {
        reset_clip_vertex_pool();
        polygon = clip_polygon_2d(corners, any);
        if (polygon == nullptr) {
            return;
        }
    }
    int32_t count = 0;
    t_screen_vertex* vertices = get_triangle_vertices(polygon, count);
    if (vertices == nullptr) {
        return;
    }
    const t_depth_mapping& mapping = get_depth_mapping();
    int32_t i = 0;
    for (const t_polygon_node* node = polygon; node != nullptr && i < count; node = node->next, ++i) {
        const float z = static_cast<float>(node->rhw * mapping.scale + mapping.offset);
        vertices[i] = {node->x, node->y, z, node->rhw, node->colour, OPAQUE_BLACK, node->u, node->v};
    }
    commit_triangle_fan(count);
}

void draw_texture_graphic_ex(float x0, float y0, float x1, float y1, uint32_t compare, uint32_t reference,
                             const t_texture_graphic* graphic, uint32_t colour)
{
    if (graphic == nullptr || graphic->tile_count == 0) {
        return;
    }
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_NONE);
    x0 -= PIXEL_CENTRE;
    y0 -= PIXEL_CENTRE;
    x1 -= PIXEL_CENTRE;
    y1 -= PIXEL_CENTRE;
    const float step_x =
        (x1 - x0) / static_cast<float>(graphic->image_width) * static_cast<float>(graphic->tile_width);
    const float step_y =
        (y1 - y0) / static_cast<float>(graphic->image_height) * static_cast<float>(graphic->tile_height);
    if (compare == HOST_COMPARE_ALWAYS) {
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
        const bool blend = graphic->alpha != 0 || (colour >> ALPHA_SHIFT) < OPAQUE_ALPHA;
        set_render_state_flushing(HOST_GPU_BLEND, blend ? 1 : 0);
        if (blend) {
            set_render_state_flushing(HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA);
            set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA);
        }
    } else {
        set_render_state_flushing(HOST_GPU_BLEND, 0);
        set_render_state_flushing(HOST_GPU_ALPHA_TEST, 1);
        set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, reference);
        set_render_state_flushing(HOST_GPU_ALPHA_FUNCTION, compare);
    }
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_CLAMP);
    const uint32_t filter = display_width != LAYOUT_WIDTH_PIXELS ? HOST_FILTER_LINEAR : HOST_FILTER_POINT;
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
    float y = y0;
    for (int32_t row = 0; row < graphic->rows; ++row) {
        float x = x0;
        for (int32_t column = 0; column < graphic->columns; ++column) {
            const t_texture_tile& tile = graphic->tiles[row * graphic->columns + column];
            set_flat_textured_mode(tile.screen);
            // The flat mode modulates alpha too; the alpha test takes texture times diffuse.
            const float right = x + step_x * tile.u_scale;
            const float bottom = y + step_y * tile.v_scale;
            t_polygon_node corners[4] = {};
            corners[0].x = x;
            corners[0].y = y;
            corners[1].x = right;
            corners[1].y = y;
            corners[1].u = tile.u_scale;
            corners[2].x = right;
            corners[2].y = bottom;
            corners[2].u = tile.u_scale;
            corners[2].v = tile.v_scale;
            corners[3].x = x;
            corners[3].y = bottom;
            corners[3].v = tile.v_scale;
            draw_screen_quad(corners, GRAPHIC_DEPTH, colour);
            x += step_x;
        }
        y += step_y;
    }
    set_render_state_flushing(HOST_GPU_CULL_MODE, HOST_CULL_COUNTER_CLOCKWISE);
}

void draw_texture_graphic(float x0, float y0, float x1, float y1, const t_texture_graphic* graphic,
                          uint32_t colour)
{
    draw_texture_graphic_ex(x0, y0, x1, y1, HOST_COMPARE_ALWAYS, 0, graphic, colour);
}

void draw_texture_graphic_alpha_test_fraction(float fx0, float fy0, float fx1, float fy1, uint32_t compare,
                                              uint32_t reference, const t_texture_graphic* graphic,
                                              uint32_t colour)
{
    const auto width = static_cast<float>(display_width);
    const auto height = static_cast<float>(display_height);
    draw_texture_graphic_ex(fx0 * width, fy0 * height, fx1 * width, fy1 * height, compare, reference, graphic,
                            colour);
}

void draw_texture_graphic_full_screen(float fx0, float fy0, float fx1, float fy1,
                                      const t_texture_graphic* graphic, uint32_t colour)
{
    draw_texture_graphic_alpha_test_fraction(fx0, fy0, fx1, fy1, HOST_COMPARE_ALWAYS, 0, graphic, colour);
}

void set_texture_use_check(t_texture_use_check check)
{
    texture_system.use_check = check;
}

int32_t init_texture_system()
{
    register_shutdown_function(shutdown_texture_system);
    if (choose_texture_formats() == 0) {
        fatal_error("TEXTSYS: Unable to find a suitable texture format on this card!");
    }
    return 1;
}

int32_t choose_texture_formats()
{
    const t_pixel_format back_buffer = graphics_state.back_buffer_format;
    const bool wide = is_32_bit_display(back_buffer);
    texture_system.formats = {
        FORMAT_UNKNOWN,
        FORMAT_R5G6B5,
        FORMAT_A1R5G5B5,
        wide ? FORMAT_A8R8G8B8 : FORMAT_A4R4G4B4,
        back_buffer,
        FORMAT_R5G6B5,
        FORMAT_A4R4G4B4,
        wide ? FORMAT_A8R8G8B8 : FORMAT_R5G6B5,
        FORMAT_A8R8G8B8,
        FORMAT_A8R8G8B8,
        host_format_of(FORMAT_R5G6B5) != HOST_PIXEL_NONE ? FORMAT_R5G6B5 : back_buffer,
    };
    if (texture_system.white != nullptr) {
        release_owned_texture_screen(texture_system.white);
    }
    texture_system.white =
        create_owned_texture_screen(WHITE_TEXTURE_SIDE, WHITE_TEXTURE_SIDE, TEXTURE_KIND_OPAQUE_16);
    fill_white_texture();
    return 1;
}

t_pixel_format get_texture_kind_format(int32_t kind)
{
    if (kind < 0 || kind >= TEXTURE_KIND_COUNT) {
        return FORMAT_UNKNOWN;
    }
    return texture_system.formats[static_cast<size_t>(kind)];
}

const t_screen* get_white_texture()
{
    return texture_system.white;
}

int32_t create_screen_texture(t_screen* screen, int32_t width, int32_t height, int32_t kind, int32_t levels,
                              int32_t render_target)
{
    t_pixel_format format = get_texture_kind_format(kind);
    if (render_target != 0) {
        screen->flags = static_cast<uint16_t>(screen->flags | SCREEN_FLAG_RENDER_TARGET);
        if (is_32_bit_display(format)) {
            format = FORMAT_A8R8G8B8;
        }
        if (graphics_state.caps.render_target_32_bit == 0) {
            format = FORMAT_R5G6B5;
        }
    }
    screen->texture =
        host_gpu_create_texture(width, height, levels, host_format_of(format), render_target != 0);
    if (screen->texture == nullptr) {
        fatal_error("TEXTSCRN: Unable to create texture: %s (%d, %d)",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL), width, height);
    }
    screen->kind = kind;
    screen->format = format;
    screen->width = static_cast<uint16_t>(width);
    screen->height = static_cast<uint16_t>(height);
    screen->bytes_per_pixel = static_cast<uint16_t>(bytes_per_pixel_of(format));
    screen->flags = static_cast<uint16_t>(screen->flags & ~(SCREEN_FLAG_KEPT | SCREEN_FLAG_SHARED));
    if (render_target != 0) {
        t_host_depth_format depth = HOST_DEPTH_NONE;
        if (graphics_state.caps.depth_16 != 0) {
            depth = HOST_DEPTH_16;
        } else if (graphics_state.caps.depth_24_stencil_8 != 0) {
            depth = HOST_DEPTH_24_STENCIL_8;
        } else {
            fatal_error("TEXTSCRN: Unable to find a suitable depth buffer format");
        }
        screen->depth = host_gpu_create_depth_buffer(width, height, depth);
        if (screen->depth == nullptr) {
            fatal_error("TEXTSCRN: Unable to create zbuffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
        }
    }
    return 1;
}

int32_t recreate_render_target_texture(t_screen* screen)
{
    if (screen->texture != nullptr) {
        host_gpu_release_texture(screen->texture);
    }
    if (screen->depth != nullptr) {
        host_gpu_release_depth_buffer(screen->depth);
    }
    screen->texture =
        host_gpu_create_texture(screen->width, screen->height, 1, host_format_of(screen->format), true);
    if (screen->texture == nullptr) {
        fatal_error("TEXTSCRN: Unable to recreate texture: %s (%d, %d)",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL), screen->width, screen->height);
    }
    const t_host_depth_format depth =
        graphics_state.caps.depth_16 != 0 ? HOST_DEPTH_16 : HOST_DEPTH_24_STENCIL_8;
    screen->depth = host_gpu_create_depth_buffer(screen->width, screen->height, depth);
    if (screen->depth == nullptr) {
        fatal_error("TEXTSCRN: Unable to recreate zbuffer: %s", d3d_error_name(DEVICE_ERROR_INVALID_CALL));
    }
    return 1;
}

t_host_texture* get_screen_texture(const t_screen* screen)
{
    return screen != nullptr ? screen->texture : nullptr;
}

t_screen* create_owned_texture_screen(int32_t width, int32_t height, int32_t kind)
{
    t_screen* screen = allocate_screen_record();
    create_screen_texture(screen, width, height, kind, 1, 0);
    screen->flags = static_cast<uint16_t>(screen->flags | SCREEN_FLAG_IN_USE);
    return screen;
}

t_screen* create_owned_compressed_screen(int32_t width, int32_t height, int32_t alpha)
{
    t_screen* screen = allocate_screen_record();
    const t_pixel_format format = alpha != 0 ? FORMAT_DXT3 : FORMAT_DXT1;
    screen->texture = host_gpu_create_texture(width, height, 1, host_format_of(format), false);
    if (screen->texture == nullptr) {
        fatal_error("TEXTSCRN: Unable to create texture: %s (%d, %d)",
                    d3d_error_name(DEVICE_ERROR_INVALID_CALL), width, height);
    }
    screen->kind = alpha != 0 ? TEXTURE_KIND_ALPHA : TEXTURE_KIND_OPAQUE_16;
    screen->format = format;
    screen->width = static_cast<uint16_t>(width);
    screen->height = static_cast<uint16_t>(height);
    screen->flags = SCREEN_FLAG_IN_USE;
    return screen;
}

void release_owned_texture_screen(t_screen* screen)
{
    if (screen == nullptr) {
        return;
    }
    if (screen->texture != nullptr) {
        host_gpu_release_texture(screen->texture);
    }
    if (screen->depth != nullptr) {
        host_gpu_release_depth_buffer(screen->depth);
    }
    free_memory(screen);
}
