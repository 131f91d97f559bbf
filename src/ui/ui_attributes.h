// Typed attribute lists: the vocabulary with which every screen builds and changes its objects.
//
// A list is a sequence of (attribute id, value) entries, applied in order; UI_ATTR_END, or the
// end of the list, ends it. Each id takes one form of value, and an entry whose value has
// another form stops the game, as does an id outside the vocabulary.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "ui/ui_object.h"

enum t_ui_attribute_id : int32_t {
    UI_ATTR_AREA_FLAG_0 = 0,  // the flag handed to the movie-stream drawing
    UI_ATTR_APPEND_TEXT = 1,
    UI_ATTR_ADD_LIST_ROW = 2,
    UI_ATTR_COLOUR_ACTIVE = 3,
    UI_ATTR_POSITION_ACTIVE = 4,
    UI_ATTR_SIZE_ACTIVE = 5,
    UI_ATTR_USER_VALUE = 6,
    UI_ATTR_AUTO_SIZE = 7,
    UI_ATTR_FIRST_CHILD = 8,  // a raw link; trees are built with UI_ATTR_PARENT
    UI_ATTR_PROPAGATE_UP = 9,
    UI_ATTR_FILL_COLOUR = 10,  // target and start
    UI_ATTR_FILL_TARGET_COLOUR = 11,
    UI_ATTR_UNUSED_COLOUR_12 = 12,
    UI_ATTR_UNUSED_COLOUR_13 = 13,
    UI_ATTR_UNUSED_COLOUR_14 = 14,
    UI_ATTR_COLOUR_DELAY = 15,
    UI_ATTR_FILL_START_COLOUR = 16,
    UI_ATTR_COLOUR_TIME = 17,
    UI_ATTR_COLOUR_VALUE = 18,
    UI_ATTR_COLOUR_VALUE_TYPE = 19,
    UI_ATTR_COLOUR_DURATION = 20,
    UI_ATTR_DOWN_NEIGHBOUR = 21,
    UI_ATTR_DRAW_HOOK = 22,
    UI_ATTR_VISIBLE = 23,
    UI_ATTR_END = 24,
    UI_ATTR_MIRROR = 25,  // horizontal, vertical
    UI_ATTR_MAIN_FONT = 26,
    UI_ATTR_TEXT_COLOUR = 27,
    UI_ATTR_TEXT_TARGET_COLOUR = 28,
    UI_ATTR_TEXT_START_COLOUR = 29,
    UI_ATTR_MAIN_ACTION = 30,
    UI_ATTR_PICTURE_ALIGN = 31,
    UI_ATTR_FILL_KIND = 32,
    UI_ATTR_ALTERNATE = 33,
    UI_ATTR_SECOND_TEXT_COLOUR = 34,
    UI_ATTR_SECOND_TEXT_TARGET_COLOUR = 35,
    UI_ATTR_SECOND_TEXT_START_COLOUR = 36,
    UI_ATTR_SECOND_FONT = 37,
    UI_ATTR_SECOND_TEXT_COLOUR_B = 38,  // the same as the three before the font
    UI_ATTR_SECOND_TEXT_TARGET_COLOUR_B = 39,
    UI_ATTR_SECOND_TEXT_START_COLOUR_B = 40,
    UI_ATTR_SELECT_ACTION = 41,
    UI_ATTR_SELECT_FILTER = 42,
    UI_ATTR_HIGHLIGHT_PICTURE = 43,
    UI_ATTR_LEFT_NEIGHBOUR = 44,
    UI_ATTR_LIST_BOX_VALUE = 45,
    UI_ATTR_ROW = 46,
    UI_ATTR_NUMBER = 47,
    UI_ATTR_DISABLED = 48,
    UI_ATTR_TEXT_OFFSET = 49,
    UI_ATTR_MOVIE_END_ACTION = 50,
    UI_ATTR_MOVIE = 51,
    UI_ATTR_MOVIE_LOAD = 52,
    UI_ATTR_NEXT_SIBLING = 53,
    UI_ATTR_MODE = 54,
    UI_ATTR_PARENT = 55,
    UI_ATTR_PREVIOUS_SIBLING = 56,
    UI_ATTR_POSITION = 57,
    UI_ATTR_TARGET_POSITION = 58,
    UI_ATTR_POSITION_DELAY = 59,
    UI_ATTR_START_POSITION = 60,
    UI_ATTR_POSITION_TIME = 61,
    UI_ATTR_POSITION_VALUE = 62,
    UI_ATTR_POSITION_VALUE_TYPE = 63,
    UI_ATTR_POSITION_DURATION = 64,
    UI_ATTR_RELAYOUT = 65,
    UI_ATTR_RIGHT_NEIGHBOUR = 66,
    UI_ATTR_THIRD_TEXT_COLOUR = 67,
    UI_ATTR_THIRD_TEXT_TARGET_COLOUR = 68,
    UI_ATTR_THIRD_TEXT_START_COLOUR = 69,
    UI_ATTR_THIRD_TEXT_COLOUR_B = 70,
    UI_ATTR_THIRD_TEXT_TARGET_COLOUR_B = 71,
    UI_ATTR_THIRD_TEXT_START_COLOUR_B = 72,
    UI_ATTR_THIRD_FONT = 73,
    UI_ATTR_ALTERNATE_PICTURE = 74,
    UI_ATTR_SIZE = 75,
    UI_ATTR_TARGET_SIZE = 76,
    UI_ATTR_SIZE_DELAY = 77,
    UI_ATTR_START_SIZE = 78,
    UI_ATTR_SIZE_TIME = 79,
    UI_ATTR_SIZE_VALUE = 80,
    UI_ATTR_SIZE_VALUE_TYPE = 81,
    UI_ATTR_SIZE_DURATION = 82,
    UI_ATTR_SOUND = 83,
    UI_ATTR_SOUND_EVENT = 84,
    UI_ATTR_HIGHLIGHT_STATE = 85,
    UI_ATTR_STRETCH = 86,
    UI_ATTR_TAB_SPACING = 87,
    UI_ATTR_TEXT = 88,
    UI_ATTR_TEXT_ID = 89,
    UI_ATTR_TEXT_STYLE = 90,
    UI_ATTR_JUSTIFICATION = 91,
    UI_ATTR_TEXT_SIZE = 92,
    UI_ATTR_WORD_WRAP = 93,
    UI_ATTR_PICTURE = 94,
    UI_ATTR_COLOUR_DONE_ACTION = 95,
    UI_ATTR_POSITION_DONE_ACTION = 96,
    UI_ATTR_SIZE_DONE_ACTION = 97,
    UI_ATTR_UP_NEIGHBOUR = 98,
    UI_ATTR_RELATIVE = 99,
    UI_ATTR_RELATIVE_POSITION = 100,
    UI_ATTR_RELATIVE_SIZE = 101,
    UI_ATTR_ALL_DELAYS = 102,
    UI_ATTR_ALL_TIMES = 103,
    UI_ATTR_ALL_DURATIONS = 104,
    UI_ATTR_ALL_VALUES = 105,
    UI_ATTR_ALL_VALUE_TYPES = 106,
    UI_ATTR_ALL_DONE_ACTIONS = 107,
    NUM_UI_ATTRIBUTES = 108,
};

enum t_ui_value_form : uint8_t {
    UI_VALUE_NONE = 0,
    UI_VALUE_INT,
    UI_VALUE_INTS,  // two integers
    UI_VALUE_FLOAT,
    UI_VALUE_FLOATS,  // two floats
    UI_VALUE_RGBA,
    UI_VALUE_ROW,  // an object type and its text
    UI_VALUE_OBJECT,
    UI_VALUE_PICTURE,
    UI_VALUE_FUNCTION,
    UI_VALUE_TEXT,
    UI_VALUE_SOUND,
    UI_VALUE_LOAD,
    UI_VALUE_MOVIE,
    UI_VALUE_NULL,  // a null pointer, taken by every pointer form
};

struct t_ui_attribute {
    t_ui_attribute_id id;
    t_ui_value_form form;
    int32_t integers[2];
    float reals[2];
    uint32_t colour;  // A8R8G8B8
    union {
        t_ui_object* object;
        t_texture_graphic* picture;
        t_ui_function function;
        const char16_t* text;
        t_sound_channel* sound;
        t_async_load* load;
        t_ui_frame_movie* movie;
    };
};

// A8R8G8B8 from bytes.
constexpr uint32_t make_ui_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
           (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}

constexpr t_ui_attribute ui_flag(t_ui_attribute_id id)
{
    t_ui_attribute a{};
    a.id = id;
    a.form = UI_VALUE_NONE;
    return a;
}
constexpr t_ui_attribute ui_int(t_ui_attribute_id id, int32_t value)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_INT;
    a.integers[0] = value;
    return a;
}
constexpr t_ui_attribute ui_ints(t_ui_attribute_id id, int32_t first, int32_t second)
{
    t_ui_attribute a = ui_int(id, first);
    a.form = UI_VALUE_INTS;
    a.integers[1] = second;
    return a;
}
constexpr t_ui_attribute ui_float(t_ui_attribute_id id, float value)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_FLOAT;
    a.reals[0] = value;
    return a;
}
constexpr t_ui_attribute ui_floats(t_ui_attribute_id id, float first, float second)
{
    t_ui_attribute a = ui_float(id, first);
    a.form = UI_VALUE_FLOATS;
    a.reals[1] = second;
    return a;
}
// Only the low byte of each component counts.
constexpr t_ui_attribute ui_rgba(t_ui_attribute_id id, int32_t red, int32_t green, int32_t blue,
                                 int32_t alpha)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_RGBA;
    a.colour = make_ui_colour(red, green, blue, alpha);
    return a;
}
inline t_ui_attribute ui_row(t_ui_type type, const char16_t* text)
{
    t_ui_attribute a = ui_int(UI_ATTR_ADD_LIST_ROW, type);
    a.form = UI_VALUE_ROW;
    a.text = text;
    return a;
}
inline t_ui_attribute ui_null(t_ui_attribute_id id)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_NULL;
    a.object = nullptr;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_ui_object* object)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_OBJECT;
    a.object = object;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_texture_graphic* picture)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_PICTURE;
    a.picture = picture;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_ui_function function)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_FUNCTION;
    a.function = function;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, const char16_t* text)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_TEXT;
    a.text = text;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_sound_channel* sound)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_SOUND;
    a.sound = sound;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_async_load* load)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_LOAD;
    a.load = load;
    return a;
}
inline t_ui_attribute ui_attr(t_ui_attribute_id id, t_ui_frame_movie* movie)
{
    t_ui_attribute a = ui_flag(id);
    a.form = UI_VALUE_MOVIE;
    a.movie = movie;
    return a;
}

// The form of value an id takes.
t_ui_value_form get_ui_attribute_form(int32_t id);

// Applies entries up to UI_ATTR_END or the end and moves the cursor past them.
void set_ui_object_attributes(t_ui_object* object, std::span<const t_ui_attribute>& cursor);
// The same for a whole list; a null object is ignored.
void set_ui_attributes(t_ui_object* object, std::initializer_list<t_ui_attribute> attributes);
void set_ui_attributes(t_ui_object* object, std::span<const t_ui_attribute> attributes);
// One entry.
void apply_ui_attribute(t_ui_object* object, const t_ui_attribute& attribute);
