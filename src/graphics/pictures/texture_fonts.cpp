#include "graphics/pictures/texture_fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <span>

#include "graphics/device/device.h"
#include "graphics/device/render_state.h"
#include "graphics/device/screens.h"
#include "graphics/device/texture_formats.h"
#include "graphics/device/vertex_batches.h"
#include "graphics/draw2d/draw_2d.h"
#include "graphics/draw2d/pixel_formats.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t COLOUR_WHITE = 0xFFFFFFFFU;
constexpr uint32_t COLOUR_BLACK = 0xFF000000U;
constexpr uint32_t CLEAR_GLYPH_PIXEL = 0x00FFFFFFU;  // transparent white
constexpr uint32_t GLYPH_COLOUR = 0x00FFFFFFU;
constexpr uint32_t COLOUR_MASK = 0x00FFFFFFU;
constexpr int32_t ALPHA_SHIFT = 24;
constexpr int32_t FIRST_PAGE_SIDE = 16;  // pixels
constexpr float WEIGHT_TOLERANCE = 0.001f;
constexpr float EMBOSS_ALPHA = 0.4f;
constexpr float SHADOW_OFFSET = 0.06f;    // of the requested height
constexpr float EMBOSS_OFFSET_X = 0.04f;  // of the glyph height
constexpr float EMBOSS_OFFSET_Y = 0.05f;
constexpr float TEXT_DEPTH = 100.0f;
constexpr float RIGHT_ANGLE_COSINE = 0.996f;  // within about 5 degrees of a multiple of 90
constexpr int32_t LAYOUT_WIDTH_PIXELS = 640;
constexpr int32_t LAYOUT_HEIGHT_PIXELS = 480;
constexpr uint32_t TEXT_ALPHA_REFERENCE = 1;
// Glyph records keep their sizes in bytes.
constexpr int32_t MAXIMUM_CELL_SIDE = 256;  // pixels
constexpr int32_t MAXIMUM_GLYPH_COUNT = 65536;
constexpr int32_t SPACE_CODE = 32;
constexpr int32_t MAXIMUM_KERNING_PAIRS = 1 << 24;

// Index record fields, byte offsets.
enum t_index_field : int32_t {
    INDEX_GLYPH_COUNT = 128,
    INDEX_CELL_WIDTH = 132,
    INDEX_CELL_HEIGHT = 136,
    INDEX_HEIGHT = 140,
    INDEX_WIDTH = 144,
    INDEX_ITALICS = 148,
    INDEX_KERNING_COUNT = 152,
    INDEX_WEIGHT = 156,
    INDEX_KERNING_OFFSET = 160,
    INDEX_GLYPH_OFFSET = 164,
};

struct t_text_state {
    int32_t slot_count;
    t_font* fonts;
    int32_t initialised;
    int32_t current_index;
    t_font* current;
    int32_t saved_index;
    uint32_t colour;
    uint32_t saved_colour;
    uint32_t second_colour;  // kept with the state; nothing draws with it
    uint32_t saved_second_colour;
};

t_text_state text_state;

void require_initialised()
{
    if (text_state.initialised == 0) {
        fatal_error("TEXFONT: Font System Not Initialised");
    }
}

bool same_name_ignoring_case(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

template <typename T> T read_value(std::span<const uint8_t> data, size_t offset)
{
    T value{};
    std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

// A font file in memory, with reads that check they stay inside it.
struct t_font_file {
    const char* name;
    uint8_t* block;
    std::span<const uint8_t> data;
};

[[noreturn]] void damaged_font_file(const t_font_file& file, const char* reason)
{
    fatal_error("TEXFONT: Damaged font file %s (%s)", file.name, reason);
}

t_font_file open_font_file(const char* name)
{
    t_font_file file{name, nullptr, {}};
    if (file_exists(name) == 0) {
        return file;
    }
    t_memory_file memory{};
    file.block = safe_mopen(name, &memory);
    file.data = std::span<const uint8_t>(memory.data, static_cast<size_t>(memory.size));
    return file;
}

void close_font_file(t_font_file& file)
{
    if (file.block != nullptr) {
        free_file_buffer(file.block);
    }
    file.block = nullptr;
}

void require_bytes(const t_font_file& file, size_t offset, size_t count, const char* what)
{
    if (offset > file.data.size() || count > file.data.size() - offset) {
        damaged_font_file(file, what);
    }
}

int32_t find_font_record(const t_font_file& index, const char* face_name, int32_t width, int32_t height,
                         float weight, int32_t italics)
{
    const size_t count = index.data.size() / FONT_INDEX_RECORD_BYTES;
    for (size_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> record = index.data.subspan(i * FONT_INDEX_RECORD_BYTES);
        char stored[FONT_FACE_NAME_BYTES + 1] = {};
        std::memcpy(stored, record.data(), FONT_FACE_NAME_BYTES);
        if (same_name_ignoring_case(stored, face_name) &&
            read_value<int32_t>(record, INDEX_HEIGHT) == height &&
            read_value<int32_t>(record, INDEX_WIDTH) == width &&
            std::fabs(read_value<float>(record, INDEX_WEIGHT) - weight) < WEIGHT_TOLERANCE &&
            read_value<int32_t>(record, INDEX_ITALICS) == italics) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t count_cells(int32_t width, int32_t height, const t_font& font)
{
    return (width / font.cell_width) * (height / font.cell_height);
}

// Pages large enough for every glyph, or as many of the largest the device takes.
void choose_pages(t_font& font, int32_t& page_width, int32_t& page_height)
{
    page_width = FIRST_PAGE_SIDE;
    page_height = FIRST_PAGE_SIDE;
    while (count_cells(page_width, page_height, font) < font.glyph_count) {
        if (page_width <= page_height) {
            page_width *= 2;
        } else {
            page_height *= 2;
        }
    }
    font.texture_count = 1;
    const int32_t max_width = graphics_state.caps.max_texture_width;
    const int32_t max_height = graphics_state.caps.max_texture_height;
    if (page_width > max_width || page_height > max_height) {
        page_width = std::min(page_width, max_width);
        page_height = std::min(page_height, max_height);
        const int32_t cells = count_cells(page_width, page_height, font);
        if (cells <= 0) {
            fatal_error("TEXFONT: Font %s has cells larger than a texture", font.face_name);
        }
        font.texture_count = font.glyph_count / cells + 1;
    }
}

// Every page starts transparent white, written through a lock.
void create_pages(t_font& font, int32_t page_width, int32_t page_height)
{
    font.textures =
        static_cast<t_screen**>(allocate_memory(sizeof(t_screen*) * static_cast<size_t>(font.texture_count)));
    for (int32_t i = 0; i < font.texture_count; ++i) {
        t_screen* page = create_texture_screen(page_width, page_height, TEXTURE_KIND_ALPHA, 1);
        page->flags = static_cast<uint16_t>(page->flags | SCREEN_FLAG_ALPHA);
        font.textures[i] = page;
        t_host_lock lock{};
        if (!host_gpu_lock_texture_level(page->texture, 0, lock) || lock.bits == nullptr) {
            fatal_error("TEXFONT: Unable to lock font texture for %s", font.face_name);
        }
        const uint32_t clear = pack_colour(describe_pixel_format(page->format), CLEAR_GLYPH_PIXEL);
        for (int32_t y = 0; y < page_height; ++y) {
            uint8_t* row = lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch;
            for (int32_t x = 0; x < page_width; ++x) {
                std::memcpy(row + static_cast<ptrdiff_t>(x) * page->bytes_per_pixel, &clear,
                            page->bytes_per_pixel);
            }
        }
        host_gpu_unlock_texture_level(page->texture, 0);
    }
}

void write_glyph_bitmap(const t_screen* page, std::span<const uint8_t> alpha, int32_t width, int32_t height,
                        int32_t cell_x, int32_t cell_y)
{
    t_host_lock lock{};
    if (!host_gpu_lock_texture_level(page->texture, 0, lock) || lock.bits == nullptr) {
        fatal_error("TEXFONT: Unable to lock font texture");
    }
    const t_pixel_layout layout = describe_pixel_format(page->format);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* target = lock.bits + static_cast<ptrdiff_t>(cell_y + row) * lock.pitch;
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t a = alpha[static_cast<size_t>(row * width + column)];
            const uint32_t pixel = pack_colour(layout, (a << ALPHA_SHIFT) | GLYPH_COLOUR);
            std::memcpy(target + static_cast<ptrdiff_t>(cell_x + column) * page->bytes_per_pixel, &pixel,
                        page->bytes_per_pixel);
        }
    }
    host_gpu_unlock_texture_level(page->texture, 0);
}

const t_kerning_pair* find_first_pair(const t_font& font, int32_t code)
{
    for (int32_t i = 0; i < font.kerning_pair_count; ++i) {
        if (font.kerning_pairs[i].first == code) {
            return &font.kerning_pairs[i];
        }
    }
    return nullptr;
}

void read_kerning_pairs(t_font& font, const t_font_file& data, uint32_t offset)
{
    const size_t bytes = static_cast<size_t>(font.kerning_pair_count) * FONT_KERNING_PAIR_BYTES;
    require_bytes(data, offset, bytes, "kerning pairs outside the file");
    font.kerning_pairs = static_cast<t_kerning_pair*>(
        allocate_memory(sizeof(t_kerning_pair) * std::max<size_t>(1, bytes / 8)));
    for (int32_t i = 0; i < font.kerning_pair_count; ++i) {
        const size_t at = offset + static_cast<size_t>(i) * FONT_KERNING_PAIR_BYTES;
        font.kerning_pairs[i] = {read_value<uint16_t>(data.data, at), read_value<uint16_t>(data.data, at + 2),
                                 read_value<int32_t>(data.data, at + 4)};
    }
}

// The whole glyph table is checked before any texture is made.
void check_glyphs(const t_font& font, const t_font_file& data, uint32_t offset)
{
    size_t at = offset;
    for (int32_t i = 0; i < font.glyph_count; ++i) {
        require_bytes(data, at, FONT_GLYPH_HEADER_BYTES, "glyph outside the file");
        const int32_t code = read_value<int32_t>(data.data, at);
        const int32_t width = read_value<int32_t>(data.data, at + 4);
        const int32_t height = read_value<int32_t>(data.data, at + 8);
        at += FONT_GLYPH_HEADER_BYTES;
        if (code < 0 || code > UINT16_MAX || width < 0 || height < 0 || width >= font.cell_width ||
            height >= font.cell_height) {
            damaged_font_file(data, "glyph size or code");
        }
        if (code != SPACE_CODE) {
            const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
            require_bytes(data, at, bytes, "glyph bitmap outside the file");
            at += bytes;
        }
    }
}

void read_glyphs(t_font& font, const t_font_file& data, uint32_t offset, int32_t page_width,
                 int32_t page_height)
{
    font.glyphs =
        static_cast<t_glyph*>(allocate_memory(sizeof(t_glyph) * static_cast<size_t>(font.glyph_count)));
    size_t at = offset;
    int32_t cell_x = 0;
    int32_t cell_y = 0;
    int32_t page = 0;
    const auto tw = static_cast<float>(page_width);
    const auto th = static_cast<float>(page_height);
    for (int32_t i = 0; i < font.glyph_count; ++i) {
        require_bytes(data, at, FONT_GLYPH_HEADER_BYTES, "glyph outside the file");
        const int32_t code = read_value<int32_t>(data.data, at);
        const int32_t width = read_value<int32_t>(data.data, at + 4);
        const int32_t height = read_value<int32_t>(data.data, at + 8);
        t_glyph& glyph = font.glyphs[i];
        glyph = {};
        glyph.code = code;
        glyph.a_width = read_value<int32_t>(data.data, at + 12);
        glyph.b_width = read_value<int32_t>(data.data, at + 16);
        glyph.c_width = read_value<int32_t>(data.data, at + 20);
        at += FONT_GLYPH_HEADER_BYTES;
        if (code < 0 || code > UINT16_MAX || width < 0 || height < 0 || width >= font.cell_width ||
            height >= font.cell_height) {
            damaged_font_file(data, "glyph size or code");
        }
        if (page >= font.texture_count) {
            damaged_font_file(data, "more glyphs than cells");
        }
        if (code != SPACE_CODE) {
            const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
            require_bytes(data, at, bytes, "glyph bitmap outside the file");
            write_glyph_bitmap(font.textures[page], data.data.subspan(at, bytes), width, height, cell_x,
                               cell_y);
            at += bytes;
        }
        glyph.width = static_cast<uint8_t>(width);
        glyph.height = static_cast<uint8_t>(height);
        glyph.texture_index = static_cast<uint8_t>(page);
        glyph.present = 1;
        glyph.u_left = static_cast<float>(cell_x) / tw - 1.0f / (2.0f * tw);
        glyph.v_top = static_cast<float>(cell_y) / th - 1.0f / (2.0f * tw);
        glyph.u_right = glyph.u_left + static_cast<float>(width + 1) / tw;
        glyph.v_bottom = glyph.v_top + static_cast<float>(height) / th;
        glyph.kerning = find_first_pair(font, code);
        t_glyph*& chain = font.chains[static_cast<uint32_t>(code) % FONT_GLYPH_CHAINS];
        glyph.next = chain;
        chain = &glyph;
        cell_x += font.cell_width;
        if (cell_x + font.cell_width > page_width) {
            cell_x = 0;
            cell_y += font.cell_height;
            if (cell_y + font.cell_height > page_height) {
                cell_y = 0;
                ++page;
            }
        }
    }
}

void release_font(t_font& font)
{
    for (int32_t i = 0; i < font.texture_count && font.textures != nullptr; ++i) {
        free_screen(font.textures[i]);
    }
    if (font.textures != nullptr) {
        free_memory(font.textures);
    }
    if (font.kerning_pairs != nullptr) {
        free_memory(font.kerning_pairs);
    }
    if (font.glyphs != nullptr) {
        free_memory(font.glyphs);
    }
    font = {};
}

const t_glyph* find_glyph(const t_font& font, char16_t character)
{
    const int32_t code = (character == u'~' || character == u'|') ? SPACE_CODE : character;
    for (const t_glyph* glyph = font.chains[static_cast<uint32_t>(code) % FONT_GLYPH_CHAINS];
         glyph != nullptr; glyph = glyph->next) {
        if (glyph->code == code) {
            return glyph;
        }
    }
    // A font without the stand-in square draws nothing for what it lacks.
    for (const t_glyph* glyph = font.chains[FONT_MISSING_GLYPH % FONT_GLYPH_CHAINS]; glyph != nullptr;
         glyph = glyph->next) {
        if (glyph->code == FONT_MISSING_GLYPH) {
            return glyph;
        }
    }
    return nullptr;
}

// The pairs are grouped by first character; the walk stops at the end of the glyph's group.
int32_t kerning_amount(const t_font& font, const t_glyph* glyph, char16_t next)
{
    if (glyph->kerning == nullptr || next == 0) {
        return 0;
    }
    const t_kerning_pair* end = font.kerning_pairs + font.kerning_pair_count;
    for (const t_kerning_pair* pair = glyph->kerning; pair < end && pair->first == glyph->code; ++pair) {
        if (pair->second == next) {
            return pair->amount;
        }
    }
    return 0;
}

float advance_of(const t_font& font, const t_glyph* glyph, char16_t next)
{
    if (glyph == nullptr) {
        return 0.0f;
    }
    const int32_t pixels =
        glyph->a_width + glyph->b_width + glyph->c_width + kerning_amount(font, glyph, next);
    return scale_x_to_display(static_cast<float>(pixels));
}

bool ends_text(char16_t character)
{
    return character == 0 || character == u'\n' || character == u'\t';
}

void set_text_states()
{
    set_render_state_flushing(HOST_GPU_BLEND, 1);
    set_render_state_flushing(HOST_GPU_BLEND_SOURCE, HOST_BLEND_SOURCE_ALPHA);
    set_render_state_flushing(HOST_GPU_BLEND_DESTINATION, HOST_BLEND_INVERSE_SOURCE_ALPHA);
    set_render_state_flushing(HOST_GPU_DEPTH_FUNCTION, HOST_COMPARE_ALWAYS);
    set_render_state_flushing(HOST_GPU_ALPHA_TEST, 0);
    set_render_state_flushing(HOST_GPU_ALPHA_REFERENCE, TEXT_ALPHA_REFERENCE);
    set_render_state_flushing(HOST_GPU_ALPHA_FUNCTION, HOST_COMPARE_GREATER_EQUAL);
    // The glyphs' coverage is their texture alpha, tinted by the vertex colour's.
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_OPERATION, HOST_STAGE_MODULATE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_1, HOST_ARGUMENT_TEXTURE);
    set_texture_stage_state_flushing(0, HOST_STAGE_ALPHA_ARGUMENT_2, HOST_ARGUMENT_DIFFUSE);
}

// Point sampling only where glyph texels meet display pixels one to one. Binding a page sets
// the sampling of its screen's flags, so this follows every bind.
void set_glyph_sampling(uint32_t filter)
{
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_U, HOST_ADDRESS_WRAP);
    set_texture_stage_state_flushing(0, HOST_STAGE_ADDRESS_V, HOST_ADDRESS_WRAP);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIN_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MAG_FILTER, filter);
    set_texture_stage_state_flushing(0, HOST_STAGE_MIP_FILTER, HOST_FILTER_NONE);
}

uint32_t glyph_filter(float angle)
{
    const bool unscaled = display_width == LAYOUT_WIDTH_PIXELS && display_height == LAYOUT_HEIGHT_PIXELS;
    const bool square =
        std::fabs(std::cos(angle)) >= RIGHT_ANGLE_COSINE || std::fabs(std::sin(angle)) >= RIGHT_ANGLE_COSINE;
    return unscaled && square ? HOST_FILTER_POINT : HOST_FILTER_LINEAR;
}

struct t_glyph_quad {
    float x[4];
    float y[4];
};

void draw_glyph_quad(const t_glyph_quad& quad, const t_glyph& glyph, float dx, float dy, uint32_t colour)
{
    const float u[4] = {glyph.u_left, glyph.u_right, glyph.u_right, glyph.u_left};
    const float v[4] = {glyph.v_top, glyph.v_top, glyph.v_bottom, glyph.v_bottom};
    t_polygon_node corners[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        corners[i].x = quad.x[i] + dx;
        corners[i].y = quad.y[i] + dy;
        corners[i].u = u[i];
        corners[i].v = v[i];
        corners[i].z = TEXT_DEPTH;
        corners[i].rhw = 1.0f / TEXT_DEPTH;
        corners[i].next = i < 3 ? &corners[i + 1] : nullptr;
    }
    draw_textured_polygon(clip_screen_polygon(corners), colour, COLOUR_BLACK);
}

uint32_t with_alpha(uint32_t rgb, uint32_t alpha)
{
    return (alpha << ALPHA_SHIFT) | (rgb & COLOUR_MASK);
}

}  // namespace

void init_font_system(int32_t slot_count)
{
    if (slot_count <= 0) {
        fatal_error("TEXFONT: Font slot count %d", slot_count);
    }
    free_fonts();
    text_state = {};
    text_state.slot_count = slot_count;
    text_state.fonts =
        static_cast<t_font*>(allocate_memory(sizeof(t_font) * static_cast<size_t>(slot_count)));
    for (int32_t i = 0; i < slot_count; ++i) {
        text_state.fonts[i] = {};
    }
    text_state.current_index = 0;
    text_state.current = nullptr;
    text_state.colour = COLOUR_WHITE;
    text_state.second_colour = COLOUR_BLACK;
    text_state.initialised = 1;
}

void load_font(int32_t slot, const char* face_name, int32_t width, int32_t height, float weight,
               int32_t italics)
{
    require_initialised();
    if (slot < 0 || slot >= text_state.slot_count) {
        fatal_error("Font out of range: %d", slot);
    }
    t_font& font = text_state.fonts[slot];
    release_font(font);
    font.loaded = 1;
    std::strncpy(font.face_name, face_name, FONT_FACE_NAME_BYTES - 1);
    font.height = height;
    font.width = width;
    font.italics = italics;
    font.weight = weight;

    t_font_file index = open_font_file(FONT_INDEX_FILE);
    const int32_t record_number = find_font_record(index, face_name, width, height, weight, italics);
    if (record_number < 0) {
        fatal_error("TEXFONT: Font %s not found (Width %d, Height %d, Weight %f, Italics %d", face_name,
                    width, height, static_cast<double>(weight), italics);
    }
    const std::span<const uint8_t> record = index.data.subspan(
        static_cast<size_t>(record_number) * FONT_INDEX_RECORD_BYTES, FONT_INDEX_RECORD_BYTES);
    font.glyph_count = read_value<int32_t>(record, INDEX_GLYPH_COUNT);
    font.cell_width = read_value<int32_t>(record, INDEX_CELL_WIDTH);
    font.cell_height = read_value<int32_t>(record, INDEX_CELL_HEIGHT);
    font.kerning_pair_count = read_value<int32_t>(record, INDEX_KERNING_COUNT);
    const auto kerning_offset = read_value<uint32_t>(record, INDEX_KERNING_OFFSET);
    const auto glyph_offset = read_value<uint32_t>(record, INDEX_GLYPH_OFFSET);
    if (font.glyph_count <= 0 || font.glyph_count > MAXIMUM_GLYPH_COUNT || font.cell_width <= 0 ||
        font.cell_width > MAXIMUM_CELL_SIDE || font.cell_height <= 0 ||
        font.cell_height > MAXIMUM_CELL_SIDE || font.kerning_pair_count < 0 ||
        font.kerning_pair_count > MAXIMUM_KERNING_PAIRS) {
        damaged_font_file(index, "font record");
    }
    close_font_file(index);

    t_font_file data = open_font_file(FONT_DATA_FILE);
    if (data.block == nullptr) {
        fatal_error("TEXFONT: Damaged font file %s (missing)", FONT_DATA_FILE);
    }
    read_kerning_pairs(font, data, kerning_offset);
    check_glyphs(font, data, glyph_offset);
    int32_t page_width = 0;
    int32_t page_height = 0;
    choose_pages(font, page_width, page_height);
    create_pages(font, page_width, page_height);
    read_glyphs(font, data, glyph_offset, page_width, page_height);
    close_font_file(data);
}

void set_font(int32_t slot)
{
    require_initialised();
    if (slot < 0 || slot >= text_state.slot_count) {
        fatal_error("Font out of range: %d", slot);
    }
    if (text_state.fonts[slot].loaded == 0) {
        fatal_error("TEXFONT: Font Index %d Not Loaded", slot);
    }
    text_state.current_index = slot;
    text_state.current = &text_state.fonts[slot];
}

void set_text_colour(uint32_t argb)
{
    text_state.colour = argb;
}

int32_t get_current_font_index()
{
    return text_state.current_index;
}

int32_t font_is_loaded(int32_t slot)
{
    if (text_state.initialised == 0 || slot < 0 || slot >= text_state.slot_count) {
        return 0;
    }
    return text_state.fonts[slot].loaded;
}

const t_font* get_font_record(int32_t slot)
{
    if (font_is_loaded(slot) == 0) {
        return nullptr;
    }
    return &text_state.fonts[slot];
}

void save_text_state()
{
    text_state.saved_index = text_state.current_index;
    text_state.saved_colour = text_state.colour;
    text_state.saved_second_colour = text_state.second_colour;
}

void restore_text_state()
{
    set_font(text_state.saved_index);
    text_state.colour = text_state.saved_colour;
    text_state.second_colour = text_state.saved_second_colour;
}

float draw_text_at_pixel(const char16_t* text, float x, float y, int32_t style, float angle)
{
    if (in_device_scene == 0 || text == nullptr) {
        return 0.0f;
    }
    require_initialised();
    const t_font* font = text_state.current;
    if (font == nullptr) {
        return 0.0f;
    }
    const auto origin_x = static_cast<float>(static_cast<int32_t>(x));
    const auto origin_y = static_cast<float>(static_cast<int32_t>(y));
    const uint32_t colour = text_state.colour;
    const uint32_t text_alpha = colour >> ALPHA_SHIFT;
    const uint32_t shadow = with_alpha(COLOUR_BLACK, text_alpha);
    const auto emboss_alpha = static_cast<uint32_t>(static_cast<float>(text_alpha) * EMBOSS_ALPHA);
    const uint32_t highlight = with_alpha(COLOUR_WHITE, emboss_alpha);
    const uint32_t shade = with_alpha(COLOUR_BLACK, emboss_alpha);
    set_text_states();
    const uint32_t filter = glyph_filter(angle);
    set_glyph_sampling(filter);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float shadow_offset = scale_y_to_display(SHADOW_OFFSET * static_cast<float>(font->height));
    float pen = 0.0f;
    for (const char16_t* at = text; !ends_text(*at); ++at) {
        const t_glyph* glyph = find_glyph(*font, *at);
        if (glyph == nullptr) {
            continue;
        }
        if (glyph->present == 0) {
            break;
        }
        const float offset = pen + scale_x_to_display(static_cast<float>(glyph->a_width));
        const float w = scale_x_to_display(static_cast<float>(glyph->width + 1));
        const float h = scale_y_to_display(static_cast<float>(glyph->height));
        t_glyph_quad quad{};
        quad.x[0] = origin_x + c * offset;
        quad.y[0] = origin_y - s * offset;
        quad.x[1] = quad.x[0] + w * c;
        quad.y[1] = quad.y[0] - w * s;
        quad.x[2] = quad.x[1] + h * s;
        quad.y[2] = quad.y[1] + h * c;
        quad.x[3] = quad.x[0] + h * s;
        quad.y[3] = quad.y[0] + h * c;
        set_gouraud_textured_mode(font->textures[glyph->texture_index]);
        set_glyph_sampling(filter);
        if (style == TEXT_STYLE_SHADOW) {
            draw_glyph_quad(quad, *glyph, shadow_offset, shadow_offset, shadow);
        } else if (style == TEXT_STYLE_EMBOSSED) {
            draw_glyph_quad(quad, *glyph, EMBOSS_OFFSET_X * h, EMBOSS_OFFSET_Y * h, highlight);
            draw_glyph_quad(quad, *glyph, -EMBOSS_OFFSET_X * h, -EMBOSS_OFFSET_Y * h, shade);
        }
        draw_glyph_quad(quad, *glyph, 0.0f, 0.0f, colour);
        pen += advance_of(*font, glyph, at[1]);
    }
    return pen;
}

float draw_text(const char16_t* text, float x, float y, int32_t style)
{
    return draw_text_at_pixel(text, x, y, style, 0.0f);
}

float draw_text_at_fraction(const char16_t* text, float fx, float fy, int32_t style, float angle)
{
    const auto width = static_cast<float>(display_width);
    const float drawn =
        draw_text_at_pixel(text, fx * width, fy * static_cast<float>(display_height), style, angle);
    return drawn / width;
}

float draw_text_at_fraction_unrotated(const char16_t* text, float fx, float fy, int32_t style)
{
    return draw_text_at_fraction(text, fx, fy, style, 0.0f);
}

float get_text_width(const char16_t* text)
{
    if (text == nullptr) {
        return 0.0f;
    }
    require_initialised();
    if (text_state.current == nullptr) {
        return 0.0f;
    }
    float width = 0.0f;
    for (const char16_t* at = text; !ends_text(*at); ++at) {
        width += advance_of(*text_state.current, find_glyph(*text_state.current, *at), at[1]);
    }
    return width;
}

float get_text_width_fraction(const char16_t* text)
{
    return get_text_width(text) / static_cast<float>(display_width);
}

float find_text_line_break(const char16_t* text, float maximum_width, const char16_t*& next_line,
                           int32_t& character_count)
{
    if (text == nullptr) {
        return 0.0f;
    }
    require_initialised();
    next_line = text;
    character_count = 0;
    float width = 0.0f;
    int32_t measured = 0;
    for (const char16_t* at = text;; ++at) {
        if (ends_text(*at)) {
            next_line = nullptr;
            character_count = measured;
            return width;
        }
        if (*at == u'|') {
            next_line = at + 1;
            character_count = measured;
            return width;
        }
        if (*at == u' ') {
            next_line = at + 1;
            character_count = measured;
        }
        if (text_state.current != nullptr) {
            width += advance_of(*text_state.current, find_glyph(*text_state.current, *at), at[1]);
        }
        ++measured;
        if (width > maximum_width && next_line != text) {
            return width;
        }
    }
}

float get_font_height()
{
    require_initialised();
    if (text_state.current == nullptr) {
        return 0.0f;
    }
    const auto cell_height = static_cast<float>(text_state.current->cell_height);
    // Unscaled heights stay exact: the product with 1/480 is not.
    if (display_height == LAYOUT_HEIGHT_PIXELS) {
        return cell_height;
    }
    return cell_height * static_cast<float>(display_height) * (1.0f / LAYOUT_HEIGHT);
}

float get_font_height_fraction()
{
    return get_font_height() / static_cast<float>(display_height);
}

void free_fonts()
{
    if (text_state.fonts != nullptr) {
        for (int32_t i = 0; i < text_state.slot_count; ++i) {
            release_font(text_state.fonts[i]);
        }
        free_memory(text_state.fonts);
    }
    text_state = {};
}
