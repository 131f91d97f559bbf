// Texture fonts: glyphs rasterised once into alpha bitmaps, kept in the two font files, loaded
// into textures and drawn as one textured quad per character. Text is UTF-16.
#pragma once

#include <cstdint>

#include "graphics/device/screen_record.h"

inline constexpr const char* FONT_INDEX_FILE = "fonts\\fontbase.dat";
inline constexpr const char* FONT_DATA_FILE = "fonts\\fontdata.dat";
inline constexpr int32_t FONT_INDEX_RECORD_BYTES = 168;
inline constexpr int32_t FONT_FACE_NAME_BYTES = 128;
inline constexpr int32_t FONT_KERNING_PAIR_BYTES = 8;
inline constexpr int32_t FONT_GLYPH_HEADER_BYTES = 24;
inline constexpr int32_t FONT_GLYPH_CHAINS = 32;
inline constexpr char16_t FONT_MISSING_GLYPH = u'\u25A1';  // drawn for any character a font lacks

enum t_text_style : int32_t {
    TEXT_STYLE_PLAIN = 0,
    TEXT_STYLE_SHADOW = 1,
    TEXT_STYLE_EMBOSSED = 2,
};

struct t_kerning_pair {
    uint16_t first;
    uint16_t second;
    int32_t amount;  // font pixels
};

struct t_glyph {
    int32_t code;
    uint8_t width;  // bitmap pixels
    uint8_t height;
    uint8_t texture_index;
    uint8_t present;
    int32_t a_width;  // font pixels before the bitmap
    int32_t b_width;  // the bitmap's advance
    int32_t c_width;  // after it
    float u_left;
    float v_top;
    float u_right;
    float v_bottom;
    const t_kerning_pair* kerning;  // the font's first pair starting with this code, or null
    t_glyph* next;
};

struct t_font {
    int32_t loaded;
    int32_t texture_count;
    t_screen** textures;
    char face_name[FONT_FACE_NAME_BYTES];
    int32_t cell_height;  // pixels
    int32_t cell_width;
    int32_t glyph_count;
    int32_t height;  // as requested
    int32_t width;
    int32_t italics;
    float weight;
    int32_t kerning_pair_count;
    t_glyph* chains[FONT_GLYPH_CHAINS];
    t_kerning_pair* kerning_pairs;
    t_glyph* glyphs;  // glyph_count records the chains point into
};

void init_font_system(int32_t slot_count);
void load_font(int32_t slot, const char* face_name, int32_t width, int32_t height, float weight,
               int32_t italics);
void set_font(int32_t slot);
void set_text_colour(uint32_t argb);
int32_t get_current_font_index();
int32_t font_is_loaded(int32_t slot);
const t_font* get_font_record(int32_t slot);
void save_text_state();
void restore_text_state();

// Display pixels; angle in radians. Returns the drawn width in display pixels.
float draw_text_at_pixel(const char16_t* text, float x, float y, int32_t style, float angle);
float draw_text(const char16_t* text, float x, float y, int32_t style);
// Fractions of the display; returns the width as a fraction of the display width.
float draw_text_at_fraction(const char16_t* text, float fx, float fy, int32_t style, float angle);
float draw_text_at_fraction_unrotated(const char16_t* text, float fx, float fy, int32_t style);

float get_text_width(const char16_t* text);
float get_text_width_fraction(const char16_t* text);
// Measures up to the width, breaking after a space; next_line is null at the end of the text.
float find_text_line_break(const char16_t* text, float maximum_width, const char16_t*& next_line,
                           int32_t& character_count);
float get_font_height();
float get_font_height_fraction();

// Releases every font and the table; the system is uninitialised again.
void free_fonts();
