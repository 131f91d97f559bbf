#include "fonts/font_build.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "output_staleness.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
constexpr int32_t INDEX_RECORD_BYTES = 168;
constexpr int32_t FACE_NAME_BYTES = 128;
constexpr int32_t FIXED_POINT_SHIFT = 6;  // FreeType's 26.6 pixels
constexpr char16_t SPACE = u' ';
constexpr char16_t MEASURE_FOR_SPACE = u'o';
constexpr int32_t MAXIMUM_BITMAP_SIDE = 255;  // the game keeps glyph sizes in bytes

// The faces the game asks for, each drawn from a free font.
struct t_font_entry {
    const char* face_name;
    int32_t height;  // pixels from the lowest descender to the highest ascender
    int32_t width;   // 0: the face's own proportions
    float weight;    // 1.0 is the heaviest
    int32_t italics;
    const char* font_file;
};

constexpr std::array<t_font_entry, 5> FONTS = {{
    {"Tahoma", 20, 0, 1.0f, 0, "DejaVuSans-Bold.ttf"},
    {"Tahoma", 22, 0, 0.55f, 0, "DejaVuSans.ttf"},
    {"Arial Black", 18, 0, 0.5f, 0, "DejaVuSans-Bold.ttf"},
    {"Serpentine Medium", 32, 0, 0.55f, 0, "DejaVuSansMono-Bold.ttf"},
    {"Tahoma BOLD", 18, 0, 1.0f, 0, "DejaVuSans-Bold.ttf"},
}};

// Printable Latin-1, the typographic quotes, dash, ellipsis and euro, and the white square
// that stands in for everything else.
std::vector<char16_t> make_character_list()
{
    std::vector<char16_t> characters;
    for (char16_t c = 0x20; c <= 0x7E; ++c) {
        characters.push_back(c);
    }
    for (char16_t c = 0xA0; c <= 0xFF; ++c) {
        characters.push_back(c);
    }
    for (char16_t c : {u'\u2013', u'\u2014', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2026', u'\u20AC',
                       u'\u25A1'}) {
        characters.push_back(c);
    }
    return characters;
}

void put_int(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof(bytes));
    out.insert(out.end(), bytes, bytes + sizeof(bytes));
}

void put_u16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_float(std::vector<uint8_t>& out, float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    put_int(out, bits);
}

int32_t pixels_of(FT_Pos value)
{
    return static_cast<int32_t>(value >> FIXED_POINT_SHIFT);
}

bool set_cell_height(FT_Face face, int32_t height)
{
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.height = static_cast<FT_Long>(height) << FIXED_POINT_SHIFT;
    return FT_Request_Size(face, &request) == 0;
}

// Pairs of every first character with every second one, grouped by the first.
void write_kerning(FT_Face face, const std::vector<char16_t>& characters, std::vector<uint8_t>& data,
                   int32_t& pair_count)
{
    pair_count = 0;
    if (!FT_HAS_KERNING(face)) {
        return;
    }
    for (char16_t first : characters) {
        const FT_UInt left = FT_Get_Char_Index(face, first);
        for (char16_t second : characters) {
            const FT_UInt right = FT_Get_Char_Index(face, second);
            FT_Vector kerning{};
            if (left == 0 || right == 0 ||
                FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &kerning) != 0) {
                continue;
            }
            const int32_t amount = pixels_of(kerning.x);
            if (amount != 0) {
                put_u16(data, first);
                put_u16(data, second);
                put_int(data, amount);
                ++pair_count;
            }
        }
    }
}

struct t_glyph_extent {
    int32_t widest;
    int32_t tallest;
};

bool write_glyph(FT_Face face, char16_t code, std::vector<uint8_t>& data, t_glyph_extent& extent)
{
    const int32_t ascent = pixels_of(face->size->metrics.ascender);
    if (code == SPACE) {
        if (FT_Load_Char(face, MEASURE_FOR_SPACE, FT_LOAD_RENDER) != 0) {
            return false;
        }
        const int32_t o_width = static_cast<int32_t>(face->glyph->bitmap.width);
        const int32_t o_height = static_cast<int32_t>(face->glyph->bitmap.rows);
        if (FT_Load_Char(face, SPACE, FT_LOAD_DEFAULT) != 0) {
            return false;
        }
        put_int(data, SPACE);
        put_int(data, o_width);
        put_int(data, o_height);
        put_int(data, 0);
        put_int(data, pixels_of(face->glyph->advance.x));
        put_int(data, 0);
        return true;
    }
    if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t top = std::max(0, ascent - slot->bitmap_top);
    const auto width = static_cast<int32_t>(bitmap.width);
    const int32_t height = static_cast<int32_t>(bitmap.rows) + top + 1;
    if (width > MAXIMUM_BITMAP_SIDE - 1 || height > MAXIMUM_BITMAP_SIDE - 1) {
        return false;
    }
    const int32_t a_width = slot->bitmap_left;
    const int32_t advance = pixels_of(slot->advance.x);
    put_int(data, code);
    put_int(data, width);
    put_int(data, height);
    put_int(data, a_width);
    put_int(data, width);
    put_int(data, advance - a_width - width);
    std::vector<uint8_t> alpha(static_cast<size_t>(width * height), 0);
    for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(&alpha[static_cast<size_t>((row + top) * width)], source, static_cast<size_t>(width));
    }
    data.insert(data.end(), alpha.begin(), alpha.end());
    extent.widest = std::max(extent.widest, width);
    extent.tallest = std::max(extent.tallest, height);
    return true;
}

bool build_font(FT_Library library, const t_font_entry& entry, const std::vector<char16_t>& characters,
                std::vector<uint8_t>& index, std::vector<uint8_t>& data)
{
    const std::string path = std::string(FONT_FOLDER) + entry.font_file;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "kvr_builder: cannot read the font %s\n", path.c_str());
        return false;
    }
    if (!set_cell_height(face, entry.height)) {
        FT_Done_Face(face);
        return false;
    }
    const auto kerning_offset = static_cast<int32_t>(data.size());
    int32_t pair_count = 0;
    write_kerning(face, characters, data, pair_count);
    int32_t glyph_count = 0;
    t_glyph_extent extent{0, 0};
    for (char16_t code : characters) {
        if (write_glyph(face, code, data, extent)) {
            ++glyph_count;
        }
    }
    FT_Done_Face(face);

    std::array<uint8_t, FACE_NAME_BYTES> name{};
    std::memcpy(name.data(), entry.face_name,
                std::min<size_t>(std::strlen(entry.face_name), FACE_NAME_BYTES - 1));
    index.insert(index.end(), name.begin(), name.end());
    put_int(index, glyph_count);
    put_int(index, extent.widest + 1);
    put_int(index, extent.tallest + 1);
    put_int(index, entry.height);
    put_int(index, entry.width);
    put_int(index, entry.italics);
    put_int(index, pair_count);
    put_float(index, entry.weight);
    put_int(index, kerning_offset);
    put_int(index, kerning_offset + 8 * pair_count);
    return index.size() % INDEX_RECORD_BYTES == 0;
}

}  // namespace

bool build_fonts(const fs::path& game_folder)
{
    const fs::path folder = game_folder / "fonts";
    const fs::path index_path = folder / "fontbase.dat";
    const fs::path data_path = folder / "fontdata.dat";
    if (is_newer_than_builder(index_path) && is_newer_than_builder(data_path)) {
        return true;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    const std::vector<char16_t> characters = make_character_list();
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
    bool built = true;
    for (const t_font_entry& entry : FONTS) {
        built = built && build_font(library, entry, characters, index, data);
    }
    FT_Done_FreeType(library);
    if (!built) {
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!write_output_file(data_path, data) || !write_output_file(index_path, index)) {
        std::fprintf(stderr, "kvr_builder: cannot write %s\n", folder.c_str());
        return false;
    }
    std::printf("kvr_builder: %s, %s\n", index_path.c_str(), data_path.c_str());
    return true;
}
