// The per-type handler tables through which every type-dependent operation on a UI object is
// called, their defaults, and the registration that fills them.
//
// Each operation is a slot per type. Before any type registers, every slot holds a default that
// does nothing or answers zero. A type's registration first runs its base's registration for
// its own slot and then installs its own handlers over it, so BASIC is the root of every type
// and AREA the base of BUTTON, SCREEN and LIST_BOX.
//
// The fields of the common block are the same in every type, so their setters and getters are
// the plain functions of ui_basic.h; the table holds what the types do differently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "ui/ui_object.h"

enum t_ui_colour_pair : int32_t {
    UI_COLOUR_FILL = 0,
    UI_COLOUR_SECOND = 1,
    UI_COLOUR_THIRD = 2,
    UI_COLOUR_TEXT = 3,
    UI_COLOUR_SECOND_TEXT = 4,
    UI_COLOUR_THIRD_TEXT = 5,
    NUM_UI_COLOUR_PAIRS = 6,
};

enum t_ui_colour_end : int32_t {
    UI_COLOUR_TARGET = 0,
    UI_COLOUR_START = 1,
};

enum t_ui_picture_slot : int32_t {
    UI_PICTURE_MAIN = 0,
    UI_PICTURE_ALTERNATE = 1,
    UI_PICTURE_HIGHLIGHT = 2,
};

enum t_ui_picture_flag : int32_t {
    UI_PICTURE_FLAG_AUTO_SIZE = 0,
    UI_PICTURE_FLAG_STRETCH = 1,
    UI_PICTURE_FLAG_MIRROR_X = 2,
    UI_PICTURE_FLAG_MIRROR_Y = 3,
    UI_PICTURE_FLAG_MOVIE = 4,  // AREA flag 0, the flag handed to the movie drawing
};

enum t_ui_font_slot : int32_t {
    UI_FONT_MAIN = 0,
    UI_FONT_SECOND = 1,
    UI_FONT_THIRD = 2,
};

// The default of every slot: a function of the slot's own signature that does nothing and
// answers zero (null, 0 or 0.0).
struct t_ui_default_handler {
    template <typename R, typename... A> using t_function = R (*)(A...);
    template <typename R, typename... A> constexpr operator t_function<R, A...>() const
    {
        return [](A...) -> R {
            if constexpr (!std::is_void_v<R>) {
                return R{};
            }
        };
    }
};
inline constexpr t_ui_default_handler UI_DEFAULT_HANDLER{};

struct t_ui_handlers {
    // Life cycle and drawing.
    void (*create)(t_ui_object* object, t_ui_type type,
                   std::span<const t_ui_attribute>& attributes) = UI_DEFAULT_HANDLER;
    void (*destroy)(t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*draw)(t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*draw_tree)(t_ui_object* object) = UI_DEFAULT_HANDLER;
    // The parent's reaction to a child added with add_ui_child_object.
    void (*child_added)(t_ui_object* parent, t_ui_object* child) = UI_DEFAULT_HANDLER;

    // Colours and pictures.
    uint32_t (*get_colour)(const t_ui_object* object, t_ui_colour_pair pair,
                           t_ui_colour_end end) = UI_DEFAULT_HANDLER;
    // Stores one end or both; `activate` also sets the colour channel running.
    void (*set_colour)(t_ui_object* object, t_ui_colour_pair pair, t_ui_colour_end end, uint32_t colour,
                       int32_t activate) = UI_DEFAULT_HANDLER;
    uint32_t (*get_current_colour)(const t_ui_object* object, t_ui_colour_pair pair) = UI_DEFAULT_HANDLER;
    t_texture_graphic* (*get_picture)(const t_ui_object* object, t_ui_picture_slot slot) = UI_DEFAULT_HANDLER;
    void (*set_picture)(t_ui_object* object, t_ui_picture_slot slot,
                        t_texture_graphic* picture) = UI_DEFAULT_HANDLER;
    // Clears every picture slot that holds the graphic, leaving the fill kind as it is.
    void (*drop_picture)(t_ui_object* object, const t_texture_graphic* graphic) = UI_DEFAULT_HANDLER;
    int32_t (*get_picture_flag)(const t_ui_object* object, t_ui_picture_flag flag) = UI_DEFAULT_HANDLER;
    void (*set_picture_flag)(t_ui_object* object, t_ui_picture_flag flag, int32_t value) = UI_DEFAULT_HANDLER;
    int32_t (*get_fill_kind)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_fill_kind)(t_ui_object* object, int32_t kind) = UI_DEFAULT_HANDLER;
    float (*get_picture_align_x)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    float (*get_picture_align_y)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_picture_align)(t_ui_object* object, float x, float y) = UI_DEFAULT_HANDLER;

    // Movies.
    t_ui_frame_movie* (*get_movie)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_movie)(t_ui_object* object, t_ui_frame_movie* movie) = UI_DEFAULT_HANDLER;
    t_async_load* (*get_movie_load)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_movie_load)(t_ui_object* object, t_async_load* load) = UI_DEFAULT_HANDLER;
    t_ui_function (*get_movie_end_action)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_movie_end_action)(t_ui_object* object, t_ui_function function) = UI_DEFAULT_HANDLER;

    // Texts and fonts.
    const char16_t* (*get_text)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text)(t_ui_object* object, const char16_t* text) = UI_DEFAULT_HANDLER;
    void (*append_text)(t_ui_object* object, const char16_t* text) = UI_DEFAULT_HANDLER;
    int32_t (*get_text_id)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text_id)(t_ui_object* object, int32_t text_id) = UI_DEFAULT_HANDLER;
    int32_t (*get_font)(const t_ui_object* object, t_ui_font_slot slot) = UI_DEFAULT_HANDLER;
    void (*set_font)(t_ui_object* object, t_ui_font_slot slot, int32_t font) = UI_DEFAULT_HANDLER;
    int32_t (*get_justification)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_justification)(t_ui_object* object, int32_t justification) = UI_DEFAULT_HANDLER;
    float (*get_text_size)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text_size)(t_ui_object* object, float size) = UI_DEFAULT_HANDLER;
    float (*get_tab_spacing)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_tab_spacing)(t_ui_object* object, float spacing) = UI_DEFAULT_HANDLER;
    float (*get_text_offset_x)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    float (*get_text_offset_y)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text_offset)(t_ui_object* object, float x, float y) = UI_DEFAULT_HANDLER;
    int32_t (*get_text_flags_8)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text_flags_8)(t_ui_object* object, int32_t flags) = UI_DEFAULT_HANDLER;
    int32_t (*get_text_flag_15)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_text_flag_15)(t_ui_object* object, int32_t flag) = UI_DEFAULT_HANDLER;

    // Buttons and list boxes.
    t_ui_object* (*get_neighbour)(const t_ui_object* object, t_ui_direction direction) = UI_DEFAULT_HANDLER;
    void (*set_neighbour)(t_ui_object* object, t_ui_direction direction,
                          t_ui_object* neighbour) = UI_DEFAULT_HANDLER;
    float (*get_list_box_value)(const t_ui_object* object) = UI_DEFAULT_HANDLER;
    void (*set_list_box_value)(t_ui_object* object, float value) = UI_DEFAULT_HANDLER;
};

// The table of a type, and of an object's type.
t_ui_handlers& get_ui_handlers(t_ui_type type);
inline t_ui_handlers& ui_ops(const t_ui_object* object)
{
    return get_ui_handlers(object->ui_type);
}

// The size of each type's data block in bytes.
std::size_t get_ui_block_size(t_ui_type type);
// The create and destroy steps that every type shares: the counted, zeroed block with the
// template's defaults and the caller's attributes; the unlinking, the subtree and the block.
void create_ui_block(t_ui_object* object, t_ui_type type, std::span<const t_ui_attribute>& attributes);
void destroy_ui_block(t_ui_object* object);
// The live-object count that every create and destroy keeps.
void count_ui_object_created();
void count_ui_object_destroyed();

// Defaults into every slot, then the types in the order AREA, BASIC, BUTTON, MOVIE, GRAPHIC,
// TEXT, SCREEN, LIST_BOX.
void register_ui_types();

// The type registrations, each for the given slot (a derived type passes its own).
void register_basic_ui_type(t_ui_type slot);
void register_area_ui_type(t_ui_type slot);
void register_graphic_ui_type(t_ui_type slot);
void register_movie_ui_type(t_ui_type slot);
void register_button_ui_type(t_ui_type slot);
void register_screen_ui_type(t_ui_type slot);
void register_text_ui_type(t_ui_type slot);
void register_list_box_ui_type(t_ui_type slot);
