#include "graphics/pictures/texture_graphics.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/pixel_formats.h"
#include "graphics/pictures/psd_image.h"
#include "graphics/pictures/texture_levels.h"
#include "platform/files/async_load.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr int32_t FIRST_TILE_SIDE = 16;  // pixels
constexpr int32_t MAXIMUM_SIDE_RATIO = 8;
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

struct t_texture_system {
    t_texture_graphic* head;
    uint32_t active_groups;
    t_texture_use_check use_check;
};

t_texture_system texture_system = {nullptr, 0, nullptr};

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
    const int32_t kind = opaque ? TEXTURE_KIND_PICTURE : TEXTURE_KIND_ALPHA;
    allocate_tiles(graphic);
    for (int32_t i = 0; i < graphic->tile_count; ++i) {
        graphic->tiles[i].screen = create_texture_screen(graphic->tile_width, graphic->tile_height, kind, 1);
        mark_alpha(graphic->tiles[i].screen, graphic->alpha);
    }
    const t_pixel_format format = get_texture_kind_format(kind);
    const t_pixel_layout layout = describe_pixel_format(format);
    const int32_t bytes_per_pixel = get_format_bytes_per_pixel(format);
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
                        pack_colour(layout, source_pixel_argb(source, image.channel_count)));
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
        t_screen* screen = create_compressed_texture_screen(
            graphic->tile_width, graphic->tile_height,
            graphic->alpha != 0 ? TEXTURE_KIND_ALPHA : TEXTURE_KIND_SOLID, 1);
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

// Clamped, so that no tile shows its opposite edge; linear wherever the layout is scaled.
void set_tile_sampling()
{
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_CLAMP);
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_CLAMP);
    const uint32_t filter = display_is_not_640_wide() != 0 ? HOST_FILTER_LINEAR : HOST_FILTER_POINT;
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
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

}  // namespace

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
            free_screen(graphic->tiles[i].screen);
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
    width = static_cast<int32_t>(scale_x_to_display(static_cast<float>(graphic->image_width)));
    height = static_cast<int32_t>(scale_y_to_display(static_cast<float>(graphic->image_height)));
}

void get_texture_graphic_size_float(const t_texture_graphic* graphic, float& width, float& height)
{
    width = scale_x_to_display(static_cast<float>(graphic->image_width));
    height = scale_y_to_display(static_cast<float>(graphic->image_height));
}

t_screen* get_texture_graphic_screen(const t_texture_graphic* graphic)
{
    return graphic->tile_count == 1 ? graphic->tiles[0].screen : nullptr;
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
    float y = y0;
    for (int32_t row = 0; row < graphic->rows; ++row) {
        float x = x0;
        for (int32_t column = 0; column < graphic->columns; ++column) {
            const t_texture_tile& tile = graphic->tiles[row * graphic->columns + column];
            set_flat_textured_mode(tile.screen);
            // Binding a tile sets the sampling of its screen's flags, which tiles leave clear.
            set_tile_sampling();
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
            for (int32_t i = 0; i < 4; ++i) {
                corners[i].z = GRAPHIC_DEPTH;
                corners[i].rhw = 1.0f / GRAPHIC_DEPTH;
                corners[i].next = i < 3 ? &corners[i + 1] : nullptr;
            }
            draw_textured_polygon(clip_screen_polygon(corners), colour, OPAQUE_BLACK);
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
