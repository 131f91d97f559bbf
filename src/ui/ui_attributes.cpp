#include "ui/ui_attributes.h"

#include <array>

#include "graphics/pictures/texture_fonts.h"
#include "platform/log.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"

namespace {

constexpr float LIST_ROW_X = 12.0f;            // pixels from the left of the list
constexpr float LIST_ROW_EXTRA_HEIGHT = 4.0f;  // pixels below the font height

constexpr std::array<t_ui_value_form, NUM_UI_ATTRIBUTES> make_forms()
{
    std::array<t_ui_value_form, NUM_UI_ATTRIBUTES> forms{};
    forms.fill(UI_VALUE_INT);
    for (const int32_t id : {1, 88}) {
        forms[id] = UI_VALUE_TEXT;
    }
    forms[UI_ATTR_ADD_LIST_ROW] = UI_VALUE_ROW;
    for (const int32_t id : {8, 21, 44, 53, 55, 56, 66, 98}) {
        forms[id] = UI_VALUE_OBJECT;
    }
    for (const int32_t id :
         {10, 11, 12, 13, 14, 16, 27, 28, 29, 34, 35, 36, 38, 39, 40, 67, 68, 69, 70, 71, 72}) {
        forms[id] = UI_VALUE_RGBA;
    }
    for (const int32_t id :
         {15, 17, 18, 20, 45, 59, 61, 62, 64, 77, 79, 80, 82, 87, 92, 102, 103, 104, 105}) {
        forms[id] = UI_VALUE_FLOAT;
    }
    for (const int32_t id : {31, 49, 57, 58, 60, 75, 76, 78, 100, 101}) {
        forms[id] = UI_VALUE_FLOATS;
    }
    for (const int32_t id : {22, 30, 41, 50, 95, 96, 97, 107}) {
        forms[id] = UI_VALUE_FUNCTION;
    }
    for (const int32_t id : {43, 74, 94}) {
        forms[id] = UI_VALUE_PICTURE;
    }
    forms[UI_ATTR_END] = UI_VALUE_NONE;
    forms[UI_ATTR_ROW] = UI_VALUE_NONE;
    forms[UI_ATTR_MIRROR] = UI_VALUE_INTS;
    forms[UI_ATTR_MOVIE] = UI_VALUE_MOVIE;
    forms[UI_ATTR_MOVIE_LOAD] = UI_VALUE_LOAD;
    forms[UI_ATTR_SOUND] = UI_VALUE_SOUND;
    return forms;
}

constexpr std::array<t_ui_value_form, NUM_UI_ATTRIBUTES> UI_ATTRIBUTE_FORMS = make_forms();

bool is_pointer_form(t_ui_value_form form)
{
    return form >= UI_VALUE_OBJECT && form <= UI_VALUE_MOVIE;
}

bool form_matches(t_ui_value_form wanted, t_ui_value_form given)
{
    return wanted == given || (given == UI_VALUE_NULL && is_pointer_form(wanted));
}

// The pointer of an entry whose form was checked: null for UI_VALUE_NULL.
template <typename T> T pointer_of(const t_ui_attribute& attribute, T t_ui_attribute::*member)
{
    return attribute.form == UI_VALUE_NULL ? nullptr : attribute.*member;
}

void set_channel_float(t_ui_object* object, t_ui_channel_id channel, float t_ui_channel::*field, float value)
{
    ui_common(object).channels[channel].*field = value;
}

void set_all_channels(t_ui_object* object, float t_ui_channel::*field, float value)
{
    for (t_ui_channel& channel : ui_common(object).channels) {
        channel.*field = value;
    }
}

void set_colour(t_ui_object* object, t_ui_colour_pair pair, int32_t target, int32_t start, uint32_t colour)
{
    t_ui_handlers& ops = ui_ops(object);
    if (target != 0) {
        ops.set_colour(object, pair, UI_COLOUR_TARGET, colour, 1);
    }
    if (start != 0) {
        ops.set_colour(object, pair, UI_COLOUR_START, colour, 1);
    }
}

// A list row tells its list which row was taken.
void run_list_row_action(t_ui_object* row, int32_t /*event*/)
{
    set_ui_relayout_upwards(row);
    t_ui_object* list = ui_common(row).parent;
    if (list == nullptr) {
        return;
    }
    int32_t index = 0;
    for (t_ui_object* child = ui_common(list).first_child; child != nullptr && child != row;
         child = ui_common(child).next_sibling) {
        ++index;
    }
    if (t_ui_function action = get_ui_action(list, UI_ACTION_MAIN)) {
        action(list, index);
    }
}

void add_list_row(t_ui_object* list, int32_t type, const char16_t* text)
{
    if (type <= UI_TYPE_UNKNOWN || type >= NUM_UI_TYPES) {
        fatal_error("UI_SYS: unknown ui type %d for a list row", type);
    }
    float below = 0.0f;
    for (t_ui_object* child = ui_common(list).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        const t_ui_common& c = ui_common(child);
        below = std::max(below, c.target_y + c.target_height);
    }
    t_ui_object* row = create_ui_object(
        static_cast<t_ui_type>(type),
        {ui_attr(UI_ATTR_PARENT, list), ui_attr(UI_ATTR_TEXT, text),
         ui_floats(UI_ATTR_POSITION, LIST_ROW_X, below),
         ui_floats(UI_ATTR_SIZE, ui_common(list).width, get_font_height() + LIST_ROW_EXTRA_HEIGHT),
         ui_int(UI_ATTR_MODE, type == UI_TYPE_TEXT ? UI_MODE_ANY : UI_MODE_ORDINARY), ui_flag(UI_ATTR_ROW),
         ui_attr(UI_ATTR_MAIN_ACTION, static_cast<t_ui_function>(run_list_row_action))});
    ui_common(row).relative = 0;
}

}  // namespace

t_ui_value_form get_ui_attribute_form(int32_t id)
{
    if (id < 0 || id >= NUM_UI_ATTRIBUTES) {
        return UI_VALUE_NONE;
    }
    return UI_ATTRIBUTE_FORMS[static_cast<std::size_t>(id)];
}

void set_ui_object_attributes(t_ui_object* object, std::span<const t_ui_attribute>& cursor)
{
    while (!cursor.empty()) {
        const t_ui_attribute& attribute = cursor.front();
        cursor = cursor.subspan(1);
        if (attribute.id == UI_ATTR_END) {
            return;
        }
        apply_ui_attribute(object, attribute);
    }
}

void set_ui_attributes(t_ui_object* object, std::initializer_list<t_ui_attribute> attributes)
{
    set_ui_attributes(object, std::span<const t_ui_attribute>(attributes.begin(), attributes.size()));
}

void set_ui_attributes(t_ui_object* object, std::span<const t_ui_attribute> attributes)
{
    if (object == nullptr) {
        return;
    }
    set_ui_object_attributes(object, attributes);
}

void apply_ui_attribute(t_ui_object* object, const t_ui_attribute& a)
{
    const int32_t id = a.id;
    if (id < 0 || id >= NUM_UI_ATTRIBUTES) {
        fatal_error("Invalid ui_object attribute = %d", id);
    }
    if (!form_matches(UI_ATTRIBUTE_FORMS[static_cast<std::size_t>(id)], a.form)) {
        fatal_error("UI_SYS: ui_object attribute %d given a value of the wrong form", id);
    }
    t_ui_common& c = ui_common(object);
    t_ui_handlers& ops = ui_ops(object);
    const int32_t i = a.integers[0];
    const float f = a.reals[0];
    const float g = a.reals[1];
    switch (static_cast<t_ui_attribute_id>(id)) {
    case UI_ATTR_AREA_FLAG_0:
        ops.set_picture_flag(object, UI_PICTURE_FLAG_MOVIE, i);
        break;
    case UI_ATTR_APPEND_TEXT:
        ops.append_text(object, pointer_of(a, &t_ui_attribute::text));
        break;
    case UI_ATTR_ADD_LIST_ROW:
        add_list_row(object, i, a.text);
        break;
    case UI_ATTR_COLOUR_ACTIVE:
        set_ui_channel_active(object, UI_CHANNEL_COLOUR, i);
        break;
    case UI_ATTR_POSITION_ACTIVE:
        set_ui_channel_active(object, UI_CHANNEL_POSITION, i);
        break;
    case UI_ATTR_SIZE_ACTIVE:
        set_ui_channel_active(object, UI_CHANNEL_SIZE, i);
        break;
    case UI_ATTR_USER_VALUE:
        c.user_value = i;
        break;
    case UI_ATTR_AUTO_SIZE:
        ops.set_picture_flag(object, UI_PICTURE_FLAG_AUTO_SIZE, i);
        break;
    case UI_ATTR_FIRST_CHILD:
        c.first_child = pointer_of(a, &t_ui_attribute::object);
        break;
    case UI_ATTR_PROPAGATE_UP:
        c.propagate_up = i != 0 ? 1 : 0;
        break;
    case UI_ATTR_FILL_COLOUR:
        set_colour(object, UI_COLOUR_FILL, 1, 1, a.colour);
        break;
    case UI_ATTR_FILL_TARGET_COLOUR:
        set_colour(object, UI_COLOUR_FILL, 1, 0, a.colour);
        break;
    case UI_ATTR_UNUSED_COLOUR_12:
    case UI_ATTR_UNUSED_COLOUR_13:
    case UI_ATTR_UNUSED_COLOUR_14:
        break;
    case UI_ATTR_COLOUR_DELAY:
        set_channel_float(object, UI_CHANNEL_COLOUR, &t_ui_channel::delay, f);
        break;
    case UI_ATTR_FILL_START_COLOUR:
        set_colour(object, UI_COLOUR_FILL, 0, 1, a.colour);
        break;
    case UI_ATTR_COLOUR_TIME:
        set_channel_float(object, UI_CHANNEL_COLOUR, &t_ui_channel::time, f);
        break;
    case UI_ATTR_COLOUR_VALUE:
        set_channel_float(object, UI_CHANNEL_COLOUR, &t_ui_channel::value, f);
        break;
    case UI_ATTR_COLOUR_VALUE_TYPE:
        set_ui_channel_value_type(object, UI_CHANNEL_COLOUR, i);
        break;
    case UI_ATTR_COLOUR_DURATION:
        set_channel_float(object, UI_CHANNEL_COLOUR, &t_ui_channel::duration, f);
        break;
    case UI_ATTR_DOWN_NEIGHBOUR:
        ops.set_neighbour(object, UI_DIRECTION_DOWN, pointer_of(a, &t_ui_attribute::object));
        break;
    case UI_ATTR_DRAW_HOOK:
        set_ui_action(object, UI_ACTION_DRAW_HOOK, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_VISIBLE:
        set_ui_visible(object, i);
        break;
    case UI_ATTR_END:
        break;
    case UI_ATTR_MIRROR:
        ops.set_picture_flag(object, UI_PICTURE_FLAG_MIRROR_X, a.integers[0]);
        ops.set_picture_flag(object, UI_PICTURE_FLAG_MIRROR_Y, a.integers[1]);
        break;
    case UI_ATTR_MAIN_FONT:
        ops.set_font(object, UI_FONT_MAIN, i);
        break;
    case UI_ATTR_TEXT_COLOUR:
        ops.set_colour(object, UI_COLOUR_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        ops.set_colour(object, UI_COLOUR_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_TEXT_TARGET_COLOUR:
        ops.set_colour(object, UI_COLOUR_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        break;
    case UI_ATTR_TEXT_START_COLOUR:
        ops.set_colour(object, UI_COLOUR_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_MAIN_ACTION:
        set_ui_action(object, UI_ACTION_MAIN, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_PICTURE_ALIGN:
        ops.set_picture_align(object, f, g);
        break;
    case UI_ATTR_FILL_KIND:
        ops.set_fill_kind(object, i);
        break;
    case UI_ATTR_ALTERNATE:
        c.alternate = i != 0 ? 1 : 0;
        break;
    case UI_ATTR_SECOND_TEXT_COLOUR:
    case UI_ATTR_SECOND_TEXT_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_SECOND_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        ops.set_colour(object, UI_COLOUR_SECOND_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_SECOND_TEXT_TARGET_COLOUR:
    case UI_ATTR_SECOND_TEXT_TARGET_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_SECOND_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        break;
    case UI_ATTR_SECOND_TEXT_START_COLOUR:
    case UI_ATTR_SECOND_TEXT_START_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_SECOND_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_SECOND_FONT:
        ops.set_font(object, UI_FONT_SECOND, i);
        break;
    case UI_ATTR_SELECT_ACTION:
        set_ui_action(object, UI_ACTION_SELECT, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_SELECT_FILTER:
        c.select_filter = static_cast<uint8_t>(i & 0xF);
        break;
    case UI_ATTR_HIGHLIGHT_PICTURE:
        ops.set_picture(object, UI_PICTURE_HIGHLIGHT, pointer_of(a, &t_ui_attribute::picture));
        break;
    case UI_ATTR_LEFT_NEIGHBOUR:
        ops.set_neighbour(object, UI_DIRECTION_LEFT, pointer_of(a, &t_ui_attribute::object));
        break;
    case UI_ATTR_LIST_BOX_VALUE:
        ops.set_list_box_value(object, f);
        break;
    case UI_ATTR_ROW:
        c.row = 1;
        break;
    case UI_ATTR_NUMBER:
        c.number = i;
        break;
    case UI_ATTR_DISABLED:
        c.disabled = i;
        break;
    case UI_ATTR_TEXT_OFFSET:
        ops.set_text_offset(object, f, g);
        break;
    case UI_ATTR_MOVIE_END_ACTION:
        ops.set_movie_end_action(object, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_MOVIE:
        ops.set_movie(object, pointer_of(a, &t_ui_attribute::movie));
        break;
    case UI_ATTR_MOVIE_LOAD:
        ops.set_movie_load(object, pointer_of(a, &t_ui_attribute::load));
        break;
    case UI_ATTR_NEXT_SIBLING:
        c.next_sibling = pointer_of(a, &t_ui_attribute::object);
        break;
    case UI_ATTR_MODE:
        c.mode = static_cast<uint8_t>(i & 0xF);
        break;
    case UI_ATTR_PARENT:
        set_ui_parent(object, pointer_of(a, &t_ui_attribute::object));
        break;
    case UI_ATTR_PREVIOUS_SIBLING:
        c.previous_sibling = pointer_of(a, &t_ui_attribute::object);
        break;
    case UI_ATTR_POSITION:
        set_ui_position(object, f, g);
        break;
    case UI_ATTR_TARGET_POSITION:
        set_ui_target_position(object, f, g);
        break;
    case UI_ATTR_POSITION_DELAY:
        set_channel_float(object, UI_CHANNEL_POSITION, &t_ui_channel::delay, f);
        break;
    case UI_ATTR_START_POSITION:
        set_ui_start_position(object, f, g);
        break;
    case UI_ATTR_POSITION_TIME:
        set_channel_float(object, UI_CHANNEL_POSITION, &t_ui_channel::time, f);
        break;
    case UI_ATTR_POSITION_VALUE:
        set_channel_float(object, UI_CHANNEL_POSITION, &t_ui_channel::value, f);
        break;
    case UI_ATTR_POSITION_VALUE_TYPE:
        set_ui_channel_value_type(object, UI_CHANNEL_POSITION, i);
        break;
    case UI_ATTR_POSITION_DURATION:
        set_channel_float(object, UI_CHANNEL_POSITION, &t_ui_channel::duration, f);
        break;
    case UI_ATTR_RELAYOUT:
        set_ui_relayout(object);
        break;
    case UI_ATTR_RIGHT_NEIGHBOUR:
        ops.set_neighbour(object, UI_DIRECTION_RIGHT, pointer_of(a, &t_ui_attribute::object));
        break;
    case UI_ATTR_THIRD_TEXT_COLOUR:
    case UI_ATTR_THIRD_TEXT_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_THIRD_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        ops.set_colour(object, UI_COLOUR_THIRD_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_THIRD_TEXT_TARGET_COLOUR:
    case UI_ATTR_THIRD_TEXT_TARGET_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_THIRD_TEXT, UI_COLOUR_TARGET, a.colour, 0);
        break;
    case UI_ATTR_THIRD_TEXT_START_COLOUR:
    case UI_ATTR_THIRD_TEXT_START_COLOUR_B:
        ops.set_colour(object, UI_COLOUR_THIRD_TEXT, UI_COLOUR_START, a.colour, 0);
        break;
    case UI_ATTR_THIRD_FONT:
        ops.set_font(object, UI_FONT_THIRD, i);
        break;
    case UI_ATTR_ALTERNATE_PICTURE:
        ops.set_picture(object, UI_PICTURE_ALTERNATE, pointer_of(a, &t_ui_attribute::picture));
        break;
    case UI_ATTR_SIZE:
        set_ui_size(object, f, g);
        break;
    case UI_ATTR_TARGET_SIZE:
        set_ui_target_size(object, f, g);
        break;
    case UI_ATTR_SIZE_DELAY:
        set_channel_float(object, UI_CHANNEL_SIZE, &t_ui_channel::delay, f);
        break;
    case UI_ATTR_START_SIZE:
        set_ui_start_size(object, f, g);
        break;
    case UI_ATTR_SIZE_TIME:
        set_channel_float(object, UI_CHANNEL_SIZE, &t_ui_channel::time, f);
        break;
    case UI_ATTR_SIZE_VALUE:
        set_channel_float(object, UI_CHANNEL_SIZE, &t_ui_channel::value, f);
        break;
    case UI_ATTR_SIZE_VALUE_TYPE:
        set_ui_channel_value_type(object, UI_CHANNEL_SIZE, i);
        break;
    case UI_ATTR_SIZE_DURATION:
        set_channel_float(object, UI_CHANNEL_SIZE, &t_ui_channel::duration, f);
        break;
    case UI_ATTR_SOUND:
        c.sound = pointer_of(a, &t_ui_attribute::sound);
        break;
    case UI_ATTR_SOUND_EVENT:
        c.sound_event = static_cast<uint8_t>(i & 0xF);
        break;
    case UI_ATTR_HIGHLIGHT_STATE:
        set_ui_highlight_state(object, i);
        break;
    case UI_ATTR_STRETCH:
        ops.set_picture_flag(object, UI_PICTURE_FLAG_STRETCH, i);
        break;
    case UI_ATTR_TAB_SPACING:
        ops.set_tab_spacing(object, f);
        break;
    case UI_ATTR_TEXT:
        ops.set_text(object, pointer_of(a, &t_ui_attribute::text));
        break;
    case UI_ATTR_TEXT_ID:
        ops.set_text_id(object, i);
        break;
    case UI_ATTR_TEXT_STYLE:
        ops.set_text_flags_8(object, i);
        break;
    case UI_ATTR_JUSTIFICATION:
        ops.set_justification(object, i);
        break;
    case UI_ATTR_TEXT_SIZE:
        ops.set_text_size(object, f);
        break;
    case UI_ATTR_WORD_WRAP:
        ops.set_text_flag_15(object, i);
        break;
    case UI_ATTR_PICTURE:
        ops.set_picture(object, UI_PICTURE_MAIN, pointer_of(a, &t_ui_attribute::picture));
        break;
    case UI_ATTR_COLOUR_DONE_ACTION:
        set_ui_action(object, UI_ACTION_COLOUR_DONE, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_POSITION_DONE_ACTION:
        set_ui_action(object, UI_ACTION_POSITION_DONE, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_SIZE_DONE_ACTION:
        set_ui_action(object, UI_ACTION_SIZE_DONE, pointer_of(a, &t_ui_attribute::function));
        break;
    case UI_ATTR_UP_NEIGHBOUR:
        ops.set_neighbour(object, UI_DIRECTION_UP, pointer_of(a, &t_ui_attribute::object));
        break;
    case UI_ATTR_RELATIVE:
        set_ui_relative(object, i);
        break;
    case UI_ATTR_RELATIVE_POSITION:
        set_ui_relative_position(object, f, g);
        break;
    case UI_ATTR_RELATIVE_SIZE:
        set_ui_relative_size(object, f, g);
        break;
    case UI_ATTR_ALL_DELAYS:
        set_all_channels(object, &t_ui_channel::delay, f);
        break;
    case UI_ATTR_ALL_TIMES:
        set_all_channels(object, &t_ui_channel::time, f);
        break;
    case UI_ATTR_ALL_DURATIONS:
        set_all_channels(object, &t_ui_channel::duration, f);
        break;
    case UI_ATTR_ALL_VALUES:
        set_all_channels(object, &t_ui_channel::value, f);
        break;
    case UI_ATTR_ALL_VALUE_TYPES:
        for (int32_t channel = 0; channel < NUM_UI_CHANNELS; ++channel) {
            set_ui_channel_value_type(object, static_cast<t_ui_channel_id>(channel), i);
        }
        break;
    case UI_ATTR_ALL_DONE_ACTIONS:
        for (const t_ui_action_slot slot :
             {UI_ACTION_COLOUR_DONE, UI_ACTION_POSITION_DONE, UI_ACTION_SIZE_DONE}) {
            set_ui_action(object, slot, pointer_of(a, &t_ui_attribute::function));
        }
        break;
    case NUM_UI_ATTRIBUTES:
        break;
    }
}
