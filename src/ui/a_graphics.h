// The pictures and colours that the front end and the head-up display share: loaded once when
// the UI starts and read through these globals. A picture whose file is missing stays null and
// its users draw nothing in its place.
//
// Only the in-race group (and the two front-end pictures that the HUD shows) is here yet; the
// front end's own groups come with its screens.
#pragma once

#include <array>
#include <cstdint>

struct t_texture_graphic;

inline constexpr int32_t UI_DIGIT_PICTURE_COUNT = 10;
inline constexpr int32_t UI_START_LIGHT_PICTURE_COUNT = 5;
inline constexpr int32_t UI_COLOUR_COUNT = 26;

struct t_ui_graphics {
    // Front-end pictures.
    t_texture_graphic* tick;
    t_texture_graphic* logo;
    // The in-race group.
    t_texture_graphic* sub_bar;
    std::array<t_texture_graphic*, UI_START_LIGHT_PICTURE_COUNT> start_lights;
    t_texture_graphic* corners;
    t_texture_graphic* corner_base;
    t_texture_graphic* sector;
    t_texture_graphic* digital_0;
    t_texture_graphic* digital_1;
    t_texture_graphic* big_gears;
    t_texture_graphic* medium_gears;
    t_texture_graphic* rev_numbers;
    std::array<t_texture_graphic*, UI_DIGIT_PICTURE_COUNT> medium_digits;
    std::array<t_texture_graphic*, UI_DIGIT_PICTURE_COUNT> big_digits;
};

extern t_ui_graphics ui_graphics;

// Texture group masks of the UI's pictures: the front end's, the race's, and both.
inline constexpr uint32_t UI_GROUP_FRONT_END = 1;
inline constexpr uint32_t UI_GROUP_RACE = 2;
inline constexpr uint32_t UI_GROUP_ALL = 3;

// Once, at UI start-up.
void load_ui_graphics();
// Frees every picture of the table; for the end of the run and for tests.
void free_ui_graphics();

struct t_ui_colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};
extern std::array<t_ui_colour, UI_COLOUR_COUNT> ui_colours;

void init_ui_colours();
// The colour-list entry as a colour word (alpha in the top byte); entries outside the list read
// opaque white.
uint32_t get_ui_colour_word(int32_t entry);

// Makes the colour, its alpha byte replaced by factor x its alpha (truncated), the current text
// colour.
void fade_colour_alpha(uint32_t colour, float factor);
