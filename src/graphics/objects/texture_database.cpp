#include "graphics/objects/texture_database.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "graphics/device/device.h"
#include "graphics/device/screen_record.h"
#include "graphics/device/screens.h"
#include "graphics/objects/database_file_reader.h"
#include "graphics/objects/object_database_load.h"
#include "graphics/objects/object_names.h"
#include "graphics/pictures/dxt_decode.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/timers.h"

namespace {

constexpr std::size_t BIG_PALETTE_BYTES = 1024;  // 256 entries of r, g, b, spare
constexpr std::size_t SMALL_PALETTE_BYTES = 64;  // 16 entries
constexpr std::size_t SKIPPED_BLOCK_BYTES = 1024;
constexpr std::size_t PALETTE_ENTRY_BYTES = 4;
constexpr uint8_t PALETTE_SPARE_VALUE = 4;
constexpr std::size_t ENTRY_MINIMUM_BYTES = 8;  // flags and name length
constexpr std::size_t HEADER_WORD_COUNT = 7;
constexpr int32_t MAXIMUM_STORED_SIDE = 4096;  // pixels; larger is taken as a damaged file
constexpr int32_t LOCK_ATTEMPTS = 50;
constexpr uint32_t LOCK_RETRY_WAIT = 100;  // milliseconds
constexpr uint8_t OPAQUE_ALPHA = 255;
constexpr uint8_t ONE_BIT_ALPHA_THRESHOLD = 128;  // transparency from this on is see-through

// The entry flags carried into the screen record's flags word, each to its own bit.
struct t_flag_copy {
    uint32_t entry_flag;
    uint16_t screen_flag;
};
constexpr t_flag_copy FLAG_COPIES[] = {
    {TEXTURE_ENTRY_CLAMP_U, SCREEN_FLAG_CLAMP_U},   {TEXTURE_ENTRY_CLAMP_V, SCREEN_FLAG_CLAMP_V},
    {TEXTURE_ENTRY_BILINEAR, SCREEN_FLAG_BILINEAR}, {TEXTURE_ENTRY_REDUCIBLE, SCREEN_FLAG_MIPMAPPED},
    {TEXTURE_ENTRY_SCREEN_BIT_9, 1u << 9},
};

struct t_stored_image {
    int32_t code;
    int32_t levels;
    int32_t width;  // pixels of level 0
    int32_t height;
    int32_t kept_value;
    bool uncompressed;
};

// What the device is given for one image.
struct t_texture_plan {
    int32_t width;  // pixels of the texture's level 0
    int32_t height;
    int32_t levels;
    int32_t dropped_levels;  // stored levels skipped before the first one kept
    bool compressed;         // the blocks go to the device unchanged
};

std::size_t stored_pixel_bytes(int32_t code)
{
    return code == TEXTURE_CODE_OPAQUE ? 3 : 4;
}

// Bytes of one stored level: pixels times the pixel size, or whole 4 x 4 blocks (a level
// under 4 texels on a side still takes one block of each).
std::size_t stored_level_bytes(const t_stored_image& image, int32_t width, int32_t height)
{
    if (image.uncompressed) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               stored_pixel_bytes(image.code);
    }
    const std::size_t columns = static_cast<std::size_t>(std::max(1, width / DXT_BLOCK_SIDE));
    const std::size_t rows = static_cast<std::size_t>(std::max(1, height / DXT_BLOCK_SIDE));
    return columns * rows * (image.code == TEXTURE_CODE_ALPHA ? DXT3_BLOCK_BYTES : DXT1_BLOCK_BYTES);
}

int32_t level_side(int32_t side, int32_t level)
{
    return std::max(1, side >> level);
}

bool is_power_of_two(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int32_t level_count_limit(int32_t width, int32_t height)
{
    int32_t levels = 1;
    while ((width >> levels) > 0 || (height >> levels) > 0) {
        ++levels;
    }
    return levels;
}

void read_palettes(t_database_file_reader& reader, t_3d_texture_table& textures)
{
    const uint32_t big =
        read_file_count(reader, static_cast<uint32_t>(get_file_bytes_left(reader) / BIG_PALETTE_BYTES),
                        "256-colour palette count");
    const uint32_t small =
        read_file_count(reader, static_cast<uint32_t>(get_file_bytes_left(reader) / SMALL_PALETTE_BYTES),
                        "16-colour palette count");
    const uint32_t skipped =
        read_file_count(reader, static_cast<uint32_t>(get_file_bytes_left(reader) / SKIPPED_BLOCK_BYTES),
                        "skipped block count");
    textures.palette_count = static_cast<int32_t>(big + small);
    textures.palettes = allocate_database_array<uint8_t*>(big + small);
    for (uint32_t i = 0; i < big + small; ++i) {
        const std::size_t bytes = i < big ? BIG_PALETTE_BYTES : SMALL_PALETTE_BYTES;
        uint8_t* palette = static_cast<uint8_t*>(allocate_memory(bytes));
        std::memcpy(palette, take_file_bytes(reader, bytes), bytes);
        for (std::size_t entry = PALETTE_ENTRY_BYTES - 1; entry < bytes; entry += PALETTE_ENTRY_BYTES) {
            palette[entry] = PALETTE_SPARE_VALUE;
        }
        textures.palettes[i] = palette;
    }
    skip_file_bytes(reader, static_cast<std::size_t>(skipped) * SKIPPED_BLOCK_BYTES);
}

t_stored_image read_image_header(t_database_file_reader& reader, uint32_t flags)
{
    t_stored_image image{};
    image.code = read_file_s32(reader);
    if (image.code == TEXTURE_CODE_OPAQUE_OLD) {
        image.code = TEXTURE_CODE_OPAQUE;
    }
    if (image.code != TEXTURE_CODE_OPAQUE && image.code != TEXTURE_CODE_ONE_BIT_ALPHA &&
        image.code != TEXTURE_CODE_ALPHA) {
        fail_database_file(reader, "unknown texture format code");
    }
    image.levels = read_file_s32(reader) + 1;
    (void)read_file_u32(reader);
    image.width = read_file_s32(reader);
    image.height = read_file_s32(reader);
    (void)read_file_u32(reader);
    image.kept_value = read_file_s32(reader);
    image.uncompressed = (flags & TEXTURE_ENTRY_UNCOMPRESSED) != 0;
    if (!is_power_of_two(image.width) || !is_power_of_two(image.height) ||
        image.width > MAXIMUM_STORED_SIDE || image.height > MAXIMUM_STORED_SIDE) {
        fail_database_file(reader, "texture size");
    }
    if (image.levels < 1 || image.levels > level_count_limit(image.width, image.height)) {
        fail_database_file(reader, "texture level count");
    }
    std::size_t total = 0;
    for (int32_t level = 0; level < image.levels; ++level) {
        total += stored_level_bytes(image, level_side(image.width, level), level_side(image.height, level));
    }
    if (total > get_file_bytes_left(reader)) {
        fail_database_file(reader, "texture levels past the end");
    }
    return image;
}

t_texture_plan plan_texture(const t_stored_image& image, uint32_t flags)
{
    const t_device_capabilities& caps = graphics_state.caps;
    t_texture_plan plan{image.width, image.height, image.levels, 0,
                        !image.uncompressed && caps.dxt_textures != 0};
    const bool too_big = image.width > caps.max_texture_width || image.height > caps.max_texture_height;
    if (too_big && (flags & TEXTURE_ENTRY_REDUCIBLE) != 0) {
        while ((plan.width > caps.max_texture_width || plan.height > caps.max_texture_height) &&
               plan.levels > 1) {
            plan.width = level_side(plan.width, 1);
            plan.height = level_side(plan.height, 1);
            --plan.levels;
            ++plan.dropped_levels;
        }
    }
    while (plan.width > caps.max_texture_width || plan.height > caps.max_texture_height) {
        // Blocks cannot be cut down: a compressed image that must shrink is decoded.
        plan.width = level_side(plan.width, 1);
        plan.height = level_side(plan.height, 1);
        plan.compressed = false;
    }
    if (!plan.compressed && plan.width != plan.height && caps.non_square_textures == 0) {
        plan.height = plan.width;
    }
    if (caps.mipmaps == 0) {
        plan.levels = 1;
    }
    return plan;
}

t_screen* create_database_texture(const t_stored_image& image, const t_texture_plan& plan, uint32_t flags,
                                  const char* file_name)
{
    const t_host_pixel_format format =
        plan.compressed ? (image.code == TEXTURE_CODE_ALPHA ? HOST_PIXEL_DXT3 : HOST_PIXEL_DXT1)
                        : HOST_PIXEL_A8R8G8B8;
    t_host_texture* texture = host_gpu_create_texture(plan.width, plan.height, plan.levels, format, false);
    if (texture == nullptr) {
        fatal_error("%s: Unable to create a %dx%d texture for %s", TEXTURE_DATABASE_TAG, plan.width,
                    plan.height, file_name);
    }
    // A record of the screens table, like every other texture's.
    t_screen* screen = find_free_screen();
    screen->kind = image.code;
    screen->width = static_cast<uint16_t>(plan.width);
    screen->height = static_cast<uint16_t>(plan.height);
    screen->bytes_per_pixel = static_cast<uint16_t>(plan.compressed ? 0 : 4);
    screen->flags = SCREEN_FLAG_IN_USE;
    for (const t_flag_copy& copy : FLAG_COPIES) {
        if ((flags & copy.entry_flag) != 0) {
            screen->flags = static_cast<uint16_t>(screen->flags | copy.screen_flag);
        }
    }
    if (image.code != TEXTURE_CODE_OPAQUE) {
        screen->flags = static_cast<uint16_t>(screen->flags | SCREEN_FLAG_ALPHA);
    }
    screen->texture = texture;
    screen->format = pixel_format_of(format);
    screen->locked_level = -1;
    screen->user_value = image.kept_value;
    return screen;
}

t_host_lock lock_level(t_screen& screen, int32_t level, const char* file_name)
{
    t_host_lock lock{};
    for (int32_t attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
        if (lock_texture_level(screen.texture, level, lock.bits, lock.pitch) != 0) {
            return lock;
        }
        sleep_milliseconds(LOCK_RETRY_WAIT);
    }
    fatal_error("%s: Unable to lock a texture level of %s", TEXTURE_DATABASE_TAG, file_name);
}

// One stored level as 32-bit pixels of red, green, blue and transparency.
std::vector<t_dxt_pixel> decode_level(const t_stored_image& image, const uint8_t* bytes, int32_t width,
                                      int32_t height)
{
    std::vector<t_dxt_pixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (image.uncompressed) {
        const std::size_t size = stored_pixel_bytes(image.code);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const uint8_t* at = bytes + i * size;
            pixels[i] = {at[0], at[1], at[2], size == 4 ? at[3] : uint8_t{0}};
        }
        return pixels;
    }
    // Levels under one block are decoded whole and cut to their size.
    const int32_t padded_width = std::max(width, DXT_BLOCK_SIDE);
    const int32_t padded_height = std::max(height, DXT_BLOCK_SIDE);
    std::vector<t_dxt_pixel> padded(static_cast<std::size_t>(padded_width) *
                                    static_cast<std::size_t>(padded_height));
    const std::span<const uint8_t> blocks(bytes, stored_level_bytes(image, width, height));
    if (image.code == TEXTURE_CODE_ALPHA) {
        decompress_dxt3_texture(padded_width, padded_height, blocks, padded);
    } else {
        decompress_dxt_texture(padded_width, padded_height, blocks, padded);
    }
    for (int32_t y = 0; y < height; ++y) {
        std::copy_n(padded.begin() + static_cast<std::ptrdiff_t>(y) * padded_width, width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return pixels;
}

uint8_t alpha_of(int32_t code, uint8_t transparency)
{
    switch (code) {
    case TEXTURE_CODE_ONE_BIT_ALPHA:
        return transparency >= ONE_BIT_ALPHA_THRESHOLD ? 0 : OPAQUE_ALPHA;
    case TEXTURE_CODE_ALPHA:
        return static_cast<uint8_t>(OPAQUE_ALPHA - transparency);
    default:
        return OPAQUE_ALPHA;
    }
}

// Averages the source box under each target pixel (one source pixel at least), so a level
// reduces, or stretches when the target is taller.
void copy_pixels(const t_host_lock& lock, int32_t code, const std::vector<t_dxt_pixel>& source,
                 int32_t source_width, int32_t source_height, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y) {
        const int32_t y0 = y * source_height / height;
        const int32_t y1 = std::max(y0 + 1, (y + 1) * source_height / height);
        uint32_t* row = reinterpret_cast<uint32_t*>(lock.bits + static_cast<std::ptrdiff_t>(y) * lock.pitch);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t x0 = x * source_width / width;
            const int32_t x1 = std::max(x0 + 1, (x + 1) * source_width / width);
            uint32_t sums[4] = {};
            for (int32_t sy = y0; sy < y1; ++sy) {
                for (int32_t sx = x0; sx < x1; ++sx) {
                    const t_dxt_pixel& p = source[static_cast<std::size_t>(sy) * source_width + sx];
                    sums[0] += p.red;
                    sums[1] += p.green;
                    sums[2] += p.blue;
                    sums[3] += alpha_of(code, p.transparency);
                }
            }
            const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            row[x] =
                (sums[3] / count) << 24 | (sums[0] / count) << 16 | (sums[1] / count) << 8 | sums[2] / count;
        }
    }
}

void copy_blocks(const t_host_lock& lock, const t_stored_image& image, const uint8_t* bytes, int32_t width,
                 int32_t height)
{
    const std::size_t block = image.code == TEXTURE_CODE_ALPHA ? DXT3_BLOCK_BYTES : DXT1_BLOCK_BYTES;
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(1, width / DXT_BLOCK_SIDE)) * block;
    const int32_t rows = std::max(1, height / DXT_BLOCK_SIDE);
    for (int32_t row = 0; row < rows; ++row) {
        std::memcpy(lock.bits + static_cast<std::ptrdiff_t>(row) * lock.pitch, bytes + row * row_bytes,
                    row_bytes);
    }
}

void read_levels(t_database_file_reader& reader, const t_stored_image& image, const t_texture_plan& plan,
                 t_screen& screen)
{
    for (int32_t level = 0; level < image.levels; ++level) {
        const int32_t width = level_side(image.width, level);
        const int32_t height = level_side(image.height, level);
        const uint8_t* bytes = take_file_bytes(reader, stored_level_bytes(image, width, height));
        const int32_t target = level - plan.dropped_levels;
        if (target < 0 || target >= plan.levels) {
            continue;
        }
        const t_host_lock lock = lock_level(screen, target, reader.file_name);
        if (plan.compressed) {
            copy_blocks(lock, image, bytes, width, height);
        } else {
            copy_pixels(lock, image.code, decode_level(image, bytes, width, height), width, height,
                        level_side(plan.width, target), level_side(plan.height, target));
        }
        unlock_texture_level(screen.texture, target);
    }
}

// Without a device the file is still read whole and checked; no texture is made.
void skip_stored_levels(t_database_file_reader& reader, const t_stored_image& image)
{
    for (int32_t level = 0; level < image.levels; ++level) {
        skip_file_bytes(reader, stored_level_bytes(image, level_side(image.width, level),
                                                   level_side(image.height, level)));
    }
}

void read_entry_name(t_database_file_reader& reader, t_3d_texture_table& textures, int32_t index,
                     std::size_t& name_used, std::size_t name_capacity)
{
    const uint32_t length =
        read_file_count(reader, static_cast<uint32_t>(name_capacity - name_used), "texture name length");
    const uint8_t* stored = take_file_bytes(reader, length);
    if (length == 0 || std::memchr(stored, '\0', length) == nullptr) {
        fail_database_file(reader, "texture name without an end");
    }
    char* name = textures.names[0] + name_used;
    for (uint32_t i = 0; i < length; ++i) {
        name[i] = static_cast<char>(std::toupper(stored[i]));
    }
    textures.names[index] = name;
    name_used += length;
    link_3d_texture_name(textures, index);
}

void check_variants(t_database_file_reader& reader, uint32_t flags, int32_t index, int32_t count)
{
    if ((flags & TEXTURE_ENTRY_FLAG_VARIANTS) == 0) {
        return;
    }
    const int32_t variants =
        static_cast<int32_t>((flags >> TEXTURE_ENTRY_VARIANT_COUNT_SHIFT) & TEXTURE_ENTRY_BYTE_MASK);
    if (index + variants >= count) {
        fail_database_file(reader, "texture variants past the last texture");
    }
}

}  // namespace

void load_texture_database(t_3d_object_database& database, const char* folder)
{
    char path[DATABASE_PATH_CAPACITY];
    make_database_path(path, folder, TEXTURE_DATABASE_FILE);
    t_memory_file file{};
    safe_mopen(path, &file);
    t_database_file_reader reader =
        make_database_file_reader(file.data, file.size, TEXTURE_DATABASE_TAG, path);
    t_3d_texture_table& textures = database.textures;
    textures = {};
    read_palettes(reader, textures);
    const uint32_t count = read_file_count(
        reader, static_cast<uint32_t>(get_file_bytes_left(reader) / ENTRY_MINIMUM_BYTES), "texture count");
    const uint32_t name_bytes =
        read_file_count(reader, static_cast<uint32_t>(get_file_bytes_left(reader)), "name bytes");
    textures.count = static_cast<int32_t>(count);
    textures.handles = allocate_database_array<t_screen*>(count);
    textures.entries = allocate_database_array<t_3d_texture_entry>(count);
    textures.names = allocate_database_array<char*>(std::max<uint32_t>(count, 1));
    textures.names[0] = static_cast<char*>(allocate_memory(std::max<uint32_t>(name_bytes, 1)));
    textures.nodes = allocate_database_array<t_3d_texture_name_node>(count);
    textures.buckets = allocate_database_array<t_3d_texture_name_node*>(TEXTURE_NAME_BUCKET_COUNT);
    std::size_t name_used = 0;
    for (int32_t i = 0; i < textures.count; ++i) {
        const uint32_t flags = read_file_u32(reader);
        textures.entries[i] = {flags, nullptr};
        read_entry_name(reader, textures, i, name_used, name_bytes);
        check_variants(reader, flags, i, textures.count);
        if ((flags & TEXTURE_ENTRY_NO_IMAGE) != 0) {
            continue;
        }
        if (get_file_bytes_left(reader) < HEADER_WORD_COUNT * sizeof(uint32_t)) {
            fail_database_file(reader, "texture header past the end");
        }
        const t_stored_image image = read_image_header(reader, flags);
        if (!host_gpu_device_exists()) {
            skip_stored_levels(reader, image);
            continue;
        }
        const t_texture_plan plan = plan_texture(image, flags);
        t_screen* screen = create_database_texture(image, plan, flags, path);
        textures.handles[i] = screen;
        textures.entries[i].texture = screen;
        read_levels(reader, image, plan, *screen);
    }
    free_file_buffer(file.data);
}

void free_texture_database(t_3d_object_database& database)
{
    t_3d_texture_table& textures = database.textures;
    for (int32_t i = 0; i < textures.count; ++i) {
        free_screen(textures.entries[i].texture);
    }
    if (textures.names != nullptr) {
        free_memory(textures.names[0]);
        free_memory(textures.names);
    }
    for (int32_t i = 0; i < textures.palette_count; ++i) {
        free_memory(textures.palettes[i]);
    }
    for (void* block : {static_cast<void*>(textures.palettes), static_cast<void*>(textures.handles),
                        static_cast<void*>(textures.entries), static_cast<void*>(textures.nodes),
                        static_cast<void*>(textures.buckets)}) {
        if (block != nullptr) {
            free_memory(block);
        }
    }
    textures = {};
}
