// Handlers that AREA, GRAPHIC and MOVIE share, each on its own block: the colour pairs with their
// blended current colour, the pictures and their flags, and the drawing of a picture in an
// object's rectangle. Private to the toolkit's type modules.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "graphics/pictures/texture_graphics.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

// The colour channel blends each byte from the start colour to the target; inactive, the
// target shows whatever the channel's value.
inline uint32_t blend_ui_colour(const t_ui_object* object, uint32_t target, uint32_t start)
{
    const t_ui_channel& channel = ui_common(object).channels[UI_CHANNEL_COLOUR];
    if (channel.active == 0) {
        return target;
    }
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const auto t = static_cast<float>((target >> shift) & 0xFF);
        const auto s = static_cast<float>((start >> shift) & 0xFF);
        const auto byte = static_cast<uint32_t>(std::lround(s + (t - s) * channel.value));
        result |= (byte & 0xFF) << shift;
    }
    return result;
}

template <typename Block> Block& ui_block(const t_ui_object* object)
{
    return *reinterpret_cast<Block*>(object->data);
}

// Colour pairs, for blocks with `colours[pairs][2]`. Pairs the block lacks read 0 and ignore writes.
template <typename Block>
uint32_t get_block_colour(const t_ui_object* object, t_ui_colour_pair pair, t_ui_colour_end end)
{
    Block& block = ui_block<Block>(object);
    constexpr auto pairs = static_cast<int32_t>(std::extent_v<decltype(Block::colours)>);
    return pair < pairs ? block.colours[pair][end] : 0;
}

// The fill, second and third colours start the colour channel; the text colours do not.
template <typename Block>
void set_block_colour(t_ui_object* object, t_ui_colour_pair pair, t_ui_colour_end end, uint32_t colour,
                      int32_t activate)
{
    Block& block = ui_block<Block>(object);
    constexpr auto pairs = static_cast<int32_t>(std::extent_v<decltype(Block::colours)>);
    if (pair >= pairs) {
        return;
    }
    block.colours[pair][end] = colour;
    if (activate != 0 && pair <= UI_COLOUR_THIRD) {
        ui_common(object).channels[UI_CHANNEL_COLOUR].active = 1;
    }
}

template <typename Block> uint32_t get_block_current_colour(const t_ui_object* object, t_ui_colour_pair pair)
{
    Block& block = ui_block<Block>(object);
    constexpr auto pairs = static_cast<int32_t>(std::extent_v<decltype(Block::colours)>);
    if (pair >= pairs) {
        return 0;
    }
    return blend_ui_colour(object, block.colours[pair][UI_COLOUR_TARGET],
                           block.colours[pair][UI_COLOUR_START]);
}

template <typename Block> int32_t get_block_picture_flag(const t_ui_object* object, t_ui_picture_flag flag)
{
    const Block& block = ui_block<Block>(object);
    switch (flag) {
    case UI_PICTURE_FLAG_AUTO_SIZE:
        return block.auto_size;
    case UI_PICTURE_FLAG_STRETCH:
        return block.stretch;
    case UI_PICTURE_FLAG_MIRROR_X:
        return block.mirror_x;
    case UI_PICTURE_FLAG_MIRROR_Y:
        return block.mirror_y;
    default:
        return 0;
    }
}

template <typename Block>
void set_block_picture_flag(t_ui_object* object, t_ui_picture_flag flag, int32_t value)
{
    Block& block = ui_block<Block>(object);
    const uint8_t on = value != 0 ? 1 : 0;
    switch (flag) {
    case UI_PICTURE_FLAG_AUTO_SIZE:
        block.auto_size = on;
        break;
    case UI_PICTURE_FLAG_STRETCH:
        block.stretch = on;
        break;
    case UI_PICTURE_FLAG_MIRROR_X:
        block.mirror_x = on;
        break;
    case UI_PICTURE_FLAG_MIRROR_Y:
        block.mirror_y = on;
        break;
    default:
        break;
    }
}

// Pictures, for blocks with the three picture slots.
template <typename Block>
t_texture_graphic* get_block_picture(const t_ui_object* object, t_ui_picture_slot slot)
{
    const Block& block = ui_block<Block>(object);
    switch (slot) {
    case UI_PICTURE_ALTERNATE:
        return block.alternate_picture;
    case UI_PICTURE_HIGHLIGHT:
        return block.highlight_picture;
    default:
        return block.picture;
    }
}

// The main picture sets the fill kind to picture or, when null, to plain, and sizes an auto-size
// object to a loaded picture at once; the other two set the picture kind when given one.
template <typename Block>
void set_block_picture(t_ui_object* object, t_ui_picture_slot slot, t_texture_graphic* picture)
{
    Block& block = ui_block<Block>(object);
    switch (slot) {
    case UI_PICTURE_ALTERNATE:
        block.alternate_picture = picture;
        break;
    case UI_PICTURE_HIGHLIGHT:
        block.highlight_picture = picture;
        break;
    default:
        block.picture = picture;
        block.fill_kind = picture != nullptr ? UI_FILL_PICTURE : UI_FILL_PLAIN;
        if (picture != nullptr && block.auto_size != 0 && texture_graphic_is_loaded(picture) != 0) {
            scale_ui_object_to_graphic(object);
        }
        set_ui_relayout(object);
        return;
    }
    if (picture != nullptr) {
        block.fill_kind = UI_FILL_PICTURE;
    }
}

template <typename Block> void drop_block_picture(t_ui_object* object, const t_texture_graphic* graphic)
{
    Block& block = ui_block<Block>(object);
    for (t_texture_graphic** slot : {&block.picture, &block.alternate_picture, &block.highlight_picture}) {
        if (*slot == graphic) {
            *slot = nullptr;
        }
    }
}

// The picture of the object's look: the highlight picture while highlighted, the alternate one
// with the alternate flag, else the main picture.
template <typename Block> const t_texture_graphic* choose_block_picture(const t_ui_object* object)
{
    const Block& block = ui_block<Block>(object);
    const t_ui_common& c = ui_common(object);
    if (c.highlight_state == UI_HIGHLIGHT_ON && block.highlight_picture != nullptr) {
        return block.highlight_picture;
    }
    if (c.alternate != 0 && block.alternate_picture != nullptr) {
        return block.alternate_picture;
    }
    return block.picture;
}

struct t_ui_picture_placement {
    int32_t stretch;
    int32_t mirror_x;
    int32_t mirror_y;
    float align_x;  // fractions of the object's width and height
    float align_y;
};

// Stretched, the picture covers the rectangle (mirroring swaps its edges); otherwise it shows at
// its own size from the top-left corner moved by the alignment, mirrored by negating the
// alignment and drawing toward the other side.
void draw_ui_object_picture(const t_ui_object* object, const t_texture_graphic* picture, uint32_t colour,
                            const t_ui_picture_placement& placement);
