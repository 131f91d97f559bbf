#include "ui/a_graphics.h"

#include <cstdio>

#include "graphics/pictures/texture_fonts.h"
#include "graphics/pictures/texture_graphics.h"

t_ui_graphics ui_graphics = {};
std::array<t_ui_colour, UI_COLOUR_COUNT> ui_colours = {};

namespace {

constexpr std::array<t_ui_colour, UI_COLOUR_COUNT> COLOUR_LIST = {{
    {143, 55, 39, 255},  {87, 146, 255, 255},  {88, 98, 126, 255},   {200, 200, 200, 255},
    {64, 64, 64, 240},   {191, 191, 191, 255}, {191, 191, 0, 255},   {0, 191, 0, 255},
    {45, 45, 45, 240},   {102, 102, 147, 192}, {157, 174, 200, 255}, {8, 8, 75, 128},
    {32, 32, 32, 153},   {25, 50, 110, 192},   {0, 0, 66, 141},      {157, 174, 200, 255},
    {143, 55, 39, 255},  {255, 255, 255, 64},  {55, 127, 0, 255},    {200, 200, 200, 255},
    {0, 0, 0, 153},      {200, 200, 200, 255}, {157, 174, 200, 255}, {55, 127, 0, 255},
    {189, 183, 74, 153}, {12, 15, 19, 153},
}};

t_texture_graphic* load_picture(const char* name, uint32_t group)
{
    return load_texture_graphic_file(name, group, TEXTURE_LOAD_SYNCHRONOUS);
}

void free_picture(t_texture_graphic*& picture)
{
    if (picture != nullptr) {
        free_texture_graphic(picture);
        picture = nullptr;
    }
}

void load_digits(std::array<t_texture_graphic*, UI_DIGIT_PICTURE_COUNT>& table, const char* format)
{
    for (int32_t digit = 0; digit < UI_DIGIT_PICTURE_COUNT; ++digit) {
        char name[64];
        std::snprintf(name, sizeof name, format, digit);
        table[static_cast<std::size_t>(digit)] = load_picture(name, UI_GROUP_RACE);
    }
}

}  // namespace

void load_ui_graphics()
{
    const uint32_t groups = get_texture_graphic_groups();
    set_texture_graphic_groups(UI_GROUP_ALL);
    t_ui_graphics& g = ui_graphics;
    g.tick = load_picture("graphics\\tick.psd", UI_GROUP_ALL);
    g.logo = load_picture("graphics\\logos\\logo.psd", UI_GROUP_ALL);
    g.sub_bar = load_picture("graphics\\bars\\i_subbar.psd", UI_GROUP_RACE);
    for (int32_t light = 0; light < UI_START_LIGHT_PICTURE_COUNT; ++light) {
        char name[64];
        std::snprintf(name, sizeof name, "graphics\\ingame\\start%d.psd", light);
        g.start_lights[static_cast<std::size_t>(light)] = load_picture(name, UI_GROUP_RACE);
    }
    g.corners = load_picture("graphics\\ingame\\corners.psd", UI_GROUP_RACE);
    g.corner_base = load_picture("graphics\\ingame\\cornbase.psd", UI_GROUP_RACE);
    g.sector = load_picture("graphics\\ingame\\sector.psd", UI_GROUP_RACE);
    g.digital_0 = load_picture("graphics\\speedo\\digital0.psd", UI_GROUP_RACE);
    g.digital_1 = load_picture("graphics\\speedo\\digital1.psd", UI_GROUP_RACE);
    g.big_gears = load_picture("graphics\\ingame\\biggears.psd", UI_GROUP_RACE);
    g.medium_gears = load_picture("graphics\\ingame\\medgears.psd", UI_GROUP_RACE);
    g.rev_numbers = load_picture("graphics\\speedo\\revnum.psd", UI_GROUP_RACE);
    load_digits(g.medium_digits, "graphics\\numbers\\med%d.psd");
    load_digits(g.big_digits, "graphics\\numbers\\big%d.psd");
    set_texture_graphic_groups(groups);
}

void free_ui_graphics()
{
    t_ui_graphics& g = ui_graphics;
    for (t_texture_graphic** picture :
         {&g.tick, &g.logo, &g.sub_bar, &g.corners, &g.corner_base, &g.sector, &g.digital_0, &g.digital_1,
          &g.big_gears, &g.medium_gears, &g.rev_numbers}) {
        free_picture(*picture);
    }
    for (auto* table : {&g.start_lights}) {
        for (t_texture_graphic*& picture : *table) {
            free_picture(picture);
        }
    }
    for (auto* table : {&g.medium_digits, &g.big_digits}) {
        for (t_texture_graphic*& picture : *table) {
            free_picture(picture);
        }
    }
}

void init_ui_colours()
{
    ui_colours = COLOUR_LIST;
}

uint32_t get_ui_colour_word(int32_t entry)
{
    if (entry < 0 || entry >= UI_COLOUR_COUNT) {
        return 0xFFFFFFFFU;
    }
    const t_ui_colour& c = ui_colours[static_cast<std::size_t>(entry)];
    return (static_cast<uint32_t>(c.alpha) << 24) | (static_cast<uint32_t>(c.red) << 16) |
           (static_cast<uint32_t>(c.green) << 8) | static_cast<uint32_t>(c.blue);
}

void fade_colour_alpha(uint32_t colour, float factor)
{
    float alpha = static_cast<float>(colour >> 24) * factor;
    alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    set_text_colour((colour & 0x00FFFFFFU) | (static_cast<uint32_t>(alpha) << 24));
}
