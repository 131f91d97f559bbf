// The text operations that AREA (with BUTTON, SCREEN and LIST_BOX) and TEXT share, each on its own
// block: the owned string, the text id, the fonts and the layout fields. A text attribute means
// the same on either type. Private to the toolkit's type modules.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/pictures/texture_fonts.h"
#include "platform/memory.h"
#include "ui/ui_basic.h"
#include "ui/ui_block_handlers.h"
#include "ui/ui_handlers.h"

inline std::size_t ui_text_length(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Null empties a text that was set (its buffer stays); a copy goes into the object's own buffer,
// which is replaced only when it is too short. The object and its ancestors that ask for it are
// then laid out again.
template <typename Block> void set_block_text(t_ui_object* object, const char16_t* text)
{
    Block& block = ui_block<Block>(object);
    if (text == nullptr) {
        if (block.text != nullptr) {
            block.text[0] = 0;
        }
    } else {
        const std::size_t length = ui_text_length(text);
        if (block.text == nullptr || static_cast<std::size_t>(block.text_capacity) < length + 1) {
            auto* buffer = static_cast<char16_t*>(allocate_memory((length + 1) * sizeof(char16_t)));
            std::memcpy(buffer, text, (length + 1) * sizeof(char16_t));
            if (block.text != nullptr) {
                free_memory(block.text);
            }
            block.text = buffer;
            block.text_capacity = static_cast<int32_t>(length + 1);
        } else {
            // The text may be the object's own, or a part of it.
            std::memmove(block.text, text, (length + 1) * sizeof(char16_t));
        }
    }
    set_ui_relayout_upwards(object);
}

template <typename Block> void append_block_text(t_ui_object* object, const char16_t* text)
{
    Block& block = ui_block<Block>(object);
    if (block.text == nullptr || block.text[0] == 0 || text == nullptr) {
        set_block_text<Block>(object, text);
        return;
    }
    const std::size_t old_length = ui_text_length(block.text);
    const std::size_t new_length = ui_text_length(text);
    auto* joined = static_cast<char16_t*>(allocate_memory((old_length + new_length + 1) * sizeof(char16_t)));
    std::memcpy(joined, block.text, old_length * sizeof(char16_t));
    std::memcpy(joined + old_length, text, (new_length + 1) * sizeof(char16_t));
    set_block_text<Block>(object, joined);
    free_memory(joined);
}

template <typename Block> void free_block_text(t_ui_object* object)
{
    Block& block = ui_block<Block>(object);
    if (block.text != nullptr) {
        free_memory(block.text);
        block.text = nullptr;
        block.text_capacity = 0;
    }
}

// Unset fonts (255): the main font takes the graphics layer's current font, the other two the main.
template <typename Block> void settle_block_fonts(t_ui_object* object)
{
    Block& block = ui_block<Block>(object);
    if (block.main_font == UI_DEFAULT_FONT) {
        block.main_font = static_cast<uint8_t>(get_current_font_index());
    }
    if (block.second_font == UI_DEFAULT_FONT) {
        block.second_font = block.main_font;
    }
    if (block.third_font == UI_DEFAULT_FONT) {
        block.third_font = block.main_font;
    }
}

template <typename Block> void install_block_text_handlers(t_ui_handlers& h)
{
    h.get_text = [](const t_ui_object* object) -> const char16_t* { return ui_block<Block>(object).text; };
    h.set_text = set_block_text<Block>;
    h.append_text = append_block_text<Block>;
    h.get_text_id = [](const t_ui_object* object) { return ui_block<Block>(object).text_id; };
    h.set_text_id = [](t_ui_object* object, int32_t text_id) {
        ui_block<Block>(object).text_id = text_id;
        set_ui_relayout(object);
    };
    h.get_font = [](const t_ui_object* object, t_ui_font_slot slot) -> int32_t {
        const Block& b = ui_block<Block>(object);
        return slot == UI_FONT_SECOND ? b.second_font : slot == UI_FONT_THIRD ? b.third_font : b.main_font;
    };
    h.set_font = [](t_ui_object* object, t_ui_font_slot slot, int32_t font) {
        Block& b = ui_block<Block>(object);
        const auto value = static_cast<uint8_t>(font);
        if (slot == UI_FONT_SECOND) {
            b.second_font = value;
        } else if (slot == UI_FONT_THIRD) {
            b.third_font = value;
        } else {
            b.main_font = value;
        }
    };
    h.get_justification = [](const t_ui_object* object) -> int32_t {
        return ui_block<Block>(object).justification;
    };
    h.set_justification = [](t_ui_object* object, int32_t justification) {
        ui_block<Block>(object).justification = static_cast<uint8_t>(justification & 0xF);
    };
    h.get_text_size = [](const t_ui_object* object) { return ui_block<Block>(object).text_size; };
    h.set_text_size = [](t_ui_object* object, float size) { ui_block<Block>(object).text_size = size; };
    h.get_tab_spacing = [](const t_ui_object* object) { return ui_block<Block>(object).tab_spacing; };
    h.set_tab_spacing = [](t_ui_object* object, float spacing) {
        ui_block<Block>(object).tab_spacing = spacing;
    };
    h.get_text_offset_x = [](const t_ui_object* object) { return ui_block<Block>(object).text_offset_x; };
    h.get_text_offset_y = [](const t_ui_object* object) { return ui_block<Block>(object).text_offset_y; };
    h.set_text_offset = [](t_ui_object* object, float x, float y) {
        ui_block<Block>(object).text_offset_x = x;
        ui_block<Block>(object).text_offset_y = y;
    };
    h.get_text_flags_8 = [](const t_ui_object* object) -> int32_t {
        return ui_block<Block>(object).text_style;
    };
    h.set_text_flags_8 = [](t_ui_object* object, int32_t style) {
        ui_block<Block>(object).text_style = static_cast<uint8_t>(style & 7);
    };
    h.get_text_flag_15 = [](const t_ui_object* object) -> int32_t {
        return ui_block<Block>(object).word_wrap;
    };
    h.set_text_flag_15 = [](t_ui_object* object, int32_t wrap) {
        ui_block<Block>(object).word_wrap = wrap != 0 ? 1 : 0;
    };
}
