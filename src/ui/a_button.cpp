#include "ui/a_button.h"

#include <algorithm>

#include "game/g_race_loop.h"
#include "ui/a_hilite.h"
#include "ui/a_pictures.h"
#include "ui/a_screen.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_screen.h"

namespace {

// The front-end colour list entries the buttons use, A8R8G8B8.
constexpr uint32_t COLOUR_BUTTON_TEXT = make_ui_colour(157, 174, 200, 255);       // entry 10
constexpr uint32_t COLOUR_PLAIN_BUTTON = make_ui_colour(25, 50, 110, 192);        // entry 13
constexpr uint32_t COLOUR_IN_GAME_BUTTON = make_ui_colour(0, 0, 66, 141);         // entry 14
constexpr uint32_t COLOUR_FRONT_END_BUTTON = make_ui_colour(157, 174, 200, 255);  // entry 15
constexpr uint32_t COLOUR_HIGHLIGHT_TEXT = make_ui_colour(200, 200, 200, 255);    // entry 19
constexpr uint32_t COLOUR_HIGHLIGHT = make_ui_colour(55, 127, 0, 255);            // entry 23
constexpr uint32_t COLOUR_TRANSPARENT = make_ui_colour(0, 0, 0, 0);

constexpr float BUTTON_FADE_DURATION = 0.4f;   // seconds
constexpr float BUTTON_GLOW_DURATION = 0.3f;   // seconds, one way of the highlight's pulse
constexpr float PLACED_TEXT_X = -0.035f;       // fraction of the button's width
constexpr float SLIDE_IN_STEP = 0.1f;          // seconds between buttons sliding in
constexpr float DEFAULT_TEXT_SPACING = 0.01f;  // fraction of the button's width
constexpr float HIGHLIGHT_DIM = 0.5f;          // the highlight's colour at the far end of its pulse
constexpr int32_t JUSTIFY_LEFT_MIDDLE = 1;
constexpr float ROUND_TEXT_OFFSET_X = 0.1f;  // fraction of the button's width
constexpr float ROUND_EXTRA_HEIGHT = 0.01f;  // fraction of the screen's height
constexpr float SLIDER_WIDTH_FACTOR = 4.0f;  // of the short face's width
// A square icon on the short button face (112 x 26): 0.8 of its height.
constexpr float ICON_HEIGHT = 0.8f;
constexpr float ICON_WIDTH = ICON_HEIGHT * 26.0f / 112.0f;

struct t_button_state {
    int32_t layout_on_create;
};
t_button_state state{};

t_ui_object* picture_child(const t_ui_object* button)
{
    return ui_common(button).first_child;
}

bool is_button(const t_ui_object* object)
{
    return object != nullptr && object->ui_type == UI_TYPE_BUTTON;
}

bool in_game_look()
{
    const t_ui_object* active = get_active_ui_screen();
    return is_game_running() != 0 ||
           (active != nullptr && ui_common(active).number == UI_RACE_MENU_SCREEN_NUMBER);
}

void set_both_colours(t_ui_object* object, t_ui_colour_pair pair, uint32_t colour)
{
    if (object != nullptr) {
        ui_ops(object).set_colour(object, pair, UI_COLOUR_TARGET, colour, 0);
        ui_ops(object).set_colour(object, pair, UI_COLOUR_START, colour, 0);
    }
}

uint32_t with_alpha(uint32_t colour, int32_t alpha)
{
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}

void fade_colour_pair(t_ui_object* object, t_ui_colour_pair pair, int32_t alpha)
{
    for (t_ui_colour_end end : {UI_COLOUR_TARGET, UI_COLOUR_START}) {
        const uint32_t colour = ui_ops(object).get_colour(object, pair, end);
        ui_ops(object).set_colour(object, pair, end, with_alpha(colour, alpha), 0);
    }
}

uint32_t scaled_colour(uint32_t colour, float factor)
{
    auto channel = [&](int32_t shift) {
        const float value = static_cast<float>((colour >> shift) & 0xFFu) * factor;
        return static_cast<uint32_t>(static_cast<int32_t>(value)) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

void link_into_ring(t_ui_object* button, t_ui_object* first, t_ui_object* last)
{
    if (last != nullptr) {
        link_buttons_up_down(last, button);
    }
    if (first != nullptr) {
        link_buttons_up_down(button, first);
    }
}

}  // namespace

t_ui_object* find_button_child(const t_ui_object* object, const t_ui_object* from)
{
    if (object == nullptr) {
        return nullptr;
    }
    for (const t_ui_object* child = from != nullptr ? from : ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        if (is_button(child)) {
            return const_cast<t_ui_object*>(child);
        }
    }
    return nullptr;
}

t_ui_object* next_button_child(const t_ui_object* object, const t_ui_object* button)
{
    const t_ui_object* next = button != nullptr ? ui_common(button).next_sibling : nullptr;
    return next != nullptr ? find_button_child(object, next) : nullptr;
}

t_ui_object* get_last_button_child(const t_ui_object* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    t_ui_object* last = ui_common(object).first_child;
    for (t_ui_object* child = last; child != nullptr; child = ui_common(child).next_sibling) {
        if (is_button(child)) {
            last = child;
        }
    }
    return last;
}

int32_t count_shown_buttons(const t_ui_object* object)
{
    int32_t count = 0;
    for (const t_ui_object* child = object != nullptr ? ui_common(object).first_child : nullptr;
         child != nullptr; child = ui_common(child).next_sibling) {
        count += is_button(child) && ui_common(child).visible != 0 ? 1 : 0;
    }
    return count;
}

t_ui_object* create_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action)
{
    t_ui_object* first = find_button_child(screen, nullptr);
    t_ui_object* last = first != nullptr ? get_last_button_child(screen) : nullptr;
    const int32_t row = count_shown_buttons(screen);
    t_ui_object* button = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, screen), ui_int(UI_ATTR_NUMBER, number), ui_int(UI_ATTR_DISABLED, 0),
         ui_floats(UI_ATTR_RELATIVE_POSITION, BUTTON_COLUMN_X,
                   BUTTON_FIRST_ROW_Y + BUTTON_ROW_SPACING * static_cast<float>(row)),
         ui_int(UI_ATTR_AUTO_SIZE, 1), ui_int(UI_ATTR_TEXT_ID, text_id),
         ui_attr(UI_ATTR_MAIN_ACTION, action)});
    if (button == nullptr) {
        return nullptr;  // the object pool is full
    }
    set_button_style(button, 0);
    create_ui_object(UI_TYPE_GRAPHIC,
                     {ui_attr(UI_ATTR_PARENT, button), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_STRETCH, 1),
                      ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE),
                      ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_OUTLN))});
    // Until its screen shows it, a button wears the colours of the front end's normal look.
    apply_button_colours(button);
    link_into_ring(button, first, last);
    if (state.layout_on_create != 0) {
        position_button_text_default(screen);
    }
    return button;
}

t_ui_object* create_scaled_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action)
{
    t_ui_object* button = create_button(number, screen, text_id, action);
    const t_ui_common& c = ui_common(button);
    set_ui_attributes(button,
                      {ui_floats(UI_ATTR_RELATIVE_POSITION, (1.0f - c.target_width) * 0.5f, c.target_y)});
    return button;
}

t_ui_object* create_button_with_label(int32_t number, t_ui_object* screen, int32_t text_id,
                                      t_ui_function action)
{
    const int32_t row = count_shown_buttons(screen);
    t_ui_object* button = create_button(number, screen, text_id, action);
    set_button_style(button, 1);
    set_ui_attributes(button, {ui_float(UI_ATTR_POSITION_DELAY, SLIDE_IN_STEP * static_cast<float>(row))});
    return button;
}

t_ui_object* create_slider_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action)
{
    t_ui_object* button = create_button(number, screen, text_id, action);
    const t_ui_common& c = ui_common(button);
    // Four of the front end's wide buttons would run off the screen: the slider keeps the button
    // column's margin on both sides.
    const float width = std::min(c.target_width * SLIDER_WIDTH_FACTOR, 1.0f - 2.0f * BUTTON_COLUMN_X);
    set_ui_attributes(button,
                      {ui_int(UI_ATTR_AUTO_SIZE, 0), ui_floats(UI_ATTR_RELATIVE_SIZE, width, c.target_height),
                       ui_int(UI_ATTR_TEXT_ID, 0)});
    t_ui_object* picture = picture_child(button);
    set_ui_attributes(picture, {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.5f, 0.0f),
                                ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 1.0f),
                                ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_OUTL2))});
    // The value is centred in the outline. The label's picture is clear, so that the button's own
    // face shows the highlight behind it.
    create_ui_object(UI_TYPE_TEXT,
                     {ui_attr(UI_ATTR_PARENT, button), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.5f, 0.0f),
                      ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                      ui_int(UI_ATTR_JUSTIFICATION, 0), ui_attr(UI_ATTR_TEXT, u""),
                      ui_rgba(UI_ATTR_TEXT_COLOUR, 157, 174, 200, 255)});
    create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, button), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.5f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
         ui_int(UI_ATTR_STRETCH, 1), ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_TITLE)),
         ui_int(UI_ATTR_TEXT_ID, text_id), ui_int(UI_ATTR_JUSTIFICATION, 2),
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.18f, 0.0f), ui_int(UI_ATTR_MAIN_FONT, 1),
         ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 0), ui_rgba(UI_ATTR_TEXT_COLOUR, 157, 174, 200, 255)});
    return button;
}

t_ui_object* get_slider_value_text(const t_ui_object* button)
{
    t_ui_object* first = button != nullptr ? ui_common(button).first_child : nullptr;
    return first != nullptr ? ui_common(first).next_sibling : nullptr;
}

t_ui_object* create_button_with_picture(int32_t number, t_ui_object* screen, int32_t text_id,
                                        t_ui_function action)
{
    t_ui_object* button = create_button(number, screen, text_id, action);
    if (button == nullptr) {
        return nullptr;
    }
    // Boxes give these buttons sizes of their own: the face stretches to fill them as the outline does.
    set_ui_attributes(
        button, {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_SHT)), ui_int(UI_ATTR_STRETCH, 1)});
    set_ui_attributes(picture_child(button), {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_SHTOL))});
    apply_button_colours(button);
    return button;
}

t_ui_object* create_round_button(int32_t number, t_ui_object* screen, int32_t text_id, t_ui_function action)
{
    t_ui_object* button = create_button_with_label(number, screen, text_id, action);
    if (button == nullptr) {
        return nullptr;
    }
    set_ui_attributes(button, {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_RND)),
                               ui_int(UI_ATTR_JUSTIFICATION, JUSTIFY_LEFT_MIDDLE),
                               ui_floats(UI_ATTR_TEXT_OFFSET, ROUND_TEXT_OFFSET_X, 0.0f)});
    const t_ui_common& c = ui_common(button);
    set_ui_relative_position(button, 0.0f, c.target_y);
    set_ui_relative_size(button, c.target_width, c.target_height + ROUND_EXTRA_HEIGHT);
    set_ui_attributes(picture_child(button), {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_RNDOL))});
    apply_button_colours(button);
    return button;
}

t_ui_object* create_button_with_action(int32_t number, t_ui_object* screen, int32_t text_id,
                                       t_ui_function action)
{
    t_ui_object* button = create_button_with_picture(number, screen, text_id, action);
    if (button == nullptr) {
        return nullptr;
    }
    // The thick outline stands in for the thin one while the button is highlighted.
    set_ui_attributes(picture_child(button),
                      {ui_attr(UI_ATTR_HIGHLIGHT_PICTURE, get_ui_graphic(UI_GRAPHIC_BU_SHTO2))});
    create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, picture_child(button)),
         ui_floats(UI_ATTR_RELATIVE_POSITION, (1.0f - ICON_WIDTH) * 0.5f, (1.0f - ICON_HEIGHT) * 0.5f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, ICON_WIDTH, ICON_HEIGHT), ui_int(UI_ATTR_STRETCH, 1),
         ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_int(UI_ATTR_VISIBLE, 0)});
    return button;
}

void set_button_icon(t_ui_object* button, t_texture_graphic* icon, t_ui_rgba colour)
{
    t_ui_object* picture = button != nullptr ? picture_child(button) : nullptr;
    t_ui_object* holder = picture != nullptr ? ui_common(picture).first_child : nullptr;
    if (holder == nullptr) {
        return;
    }
    set_ui_attributes(holder,
                      {ui_attr(UI_ATTR_PICTURE, icon),
                       ui_rgba(UI_ATTR_FILL_COLOUR, colour.red, colour.green, colour.blue, colour.alpha),
                       ui_int(UI_ATTR_VISIBLE, icon != nullptr ? 1 : 0)});
}

void set_button_style(t_ui_object* button, int32_t place_text)
{
    set_ui_attributes(
        button, {ui_rgba(UI_ATTR_FILL_COLOUR, 25, 50, 110, 192),
                 ui_attr(UI_ATTR_SELECT_ACTION, static_cast<t_ui_function>(get_button_3d_model)),
                 ui_int(UI_ATTR_SELECT_FILTER, UI_SELECT_FILTER_ANY),
                 ui_float(UI_ATTR_ALL_DURATIONS, BUTTON_FADE_DURATION),
                 ui_rgba(UI_ATTR_TEXT_COLOUR, 157, 174, 200, 255),
                 ui_rgba(UI_ATTR_SECOND_TEXT_COLOUR_B, 200, 200, 200, 255), ui_int(UI_ATTR_JUSTIFICATION, 0),
                 ui_int(UI_ATTR_MAIN_FONT, 1), ui_int(UI_ATTR_COLOUR_VALUE_TYPE, VALUE_TYPE_FORWARD),
                 ui_float(UI_ATTR_COLOUR_DURATION, BUTTON_GLOW_DURATION)});
    if (ui_ops(button).get_picture(button, UI_PICTURE_MAIN) == nullptr) {
        set_ui_attributes(button, {ui_attr(UI_ATTR_PICTURE, get_ui_graphic(UI_GRAPHIC_BUTTON))});
    }
    if (place_text != 0) {
        set_ui_attributes(button, {ui_floats(UI_ATTR_TEXT_OFFSET, PLACED_TEXT_X,
                                             ui_ops(button).get_text_offset_y(button))});
        refresh_button_layout(button);
    }
}

void apply_button_colours(t_ui_object* button)
{
    t_ui_object* picture = picture_child(button);
    const t_texture_graphic* face = ui_ops(button).get_picture(button, UI_PICTURE_MAIN);
    uint32_t colour = COLOUR_FRONT_END_BUTTON;
    if (face != nullptr && face == get_ui_graphic(UI_GRAPHIC_BU_OUTLN)) {
        colour = COLOUR_TRANSPARENT;  // an outline alone: nothing to tint under it
    } else if (face == nullptr) {
        colour = COLOUR_PLAIN_BUTTON;
    } else if (in_game_look()) {
        colour = COLOUR_IN_GAME_BUTTON;
    }
    set_both_colours(button, UI_COLOUR_FILL, colour);
    set_both_colours(picture, UI_COLOUR_FILL, colour);
    set_both_colours(button, UI_COLOUR_TEXT, COLOUR_BUTTON_TEXT);
}

void get_button_3d_model(t_ui_object* button, int32_t state_value)
{
    if (state_value == UI_EVENT_HIGHLIGHT) {
        ui_ops(button).set_colour(button, UI_COLOUR_FILL, UI_COLOUR_START, COLOUR_HIGHLIGHT, 0);
        ui_ops(button).set_colour(button, UI_COLOUR_FILL, UI_COLOUR_TARGET,
                                  scaled_colour(COLOUR_HIGHLIGHT, HIGHLIGHT_DIM), 1);
        set_both_colours(button, UI_COLOUR_TEXT, COLOUR_HIGHLIGHT_TEXT);
    } else if (state_value == UI_EVENT_NORMAL) {
        apply_button_colours(button);
    }
}

void set_button_look(t_ui_object* button, int32_t disabled, int32_t /*argument*/)
{
    if (button == nullptr) {
        return;
    }
    if (disabled != 0) {
        fade_colour_pair(button, UI_COLOUR_FILL, DISABLED_BUTTON_ALPHA);
        fade_colour_pair(button, UI_COLOUR_TEXT, DISABLED_BUTTON_ALPHA);
        if (t_ui_object* picture = picture_child(button)) {
            fade_colour_pair(picture, UI_COLOUR_FILL, DISABLED_BUTTON_ALPHA);
        }
        return;
    }
    set_button_style(button, in_game_look() ? 1 : 0);
    apply_button_colours(button);
    if (ui_common(button).alternate != 0) {
        get_button_3d_model(button, UI_EVENT_HIGHLIGHT);
    }
}

void set_button_disabled_state(t_ui_object* button, int32_t disabled, int32_t argument)
{
    if (button == nullptr) {
        return;
    }
    set_button_look(button, disabled, argument);
    set_ui_attributes(button, {ui_int(UI_ATTR_DISABLED, disabled != 0 ? 1 : 0)});
}

void set_button_enabled(t_ui_object* button, const char16_t* text)
{
    if (button == nullptr || text == nullptr) {
        return;
    }
    t_ui_object* first = ui_common(button).first_child;
    t_ui_object* label = first != nullptr ? ui_common(first).next_sibling : nullptr;
    if (label != nullptr) {
        set_ui_attributes(label, {ui_attr(UI_ATTR_TEXT, text)});
    }
}

void position_button_text(t_ui_object* parent, float offset, float spacing)
{
    for (t_ui_object* button = find_button_child(parent, nullptr); button != nullptr;
         button = next_button_child(parent, button)) {
        set_ui_attributes(button, {ui_floats(UI_ATTR_TEXT_OFFSET, offset + spacing,
                                             ui_ops(button).get_text_offset_y(button))});
    }
}

void position_button_text_default(t_ui_object* parent)
{
    position_button_text(parent, 0.0f, DEFAULT_TEXT_SPACING);
}

void refresh_button_layout(t_ui_object* button)
{
    if (button != nullptr) {
        set_ui_relayout(button);
    }
}

void stack_shown_buttons(t_ui_object* object, float first_row_y)
{
    int32_t row = 0;
    for (t_ui_object* button = find_button_child(object, nullptr); button != nullptr;
         button = next_button_child(object, button)) {
        if (ui_common(button).visible != 0) {
            set_ui_attributes(button,
                              {ui_floats(UI_ATTR_RELATIVE_POSITION, ui_common(button).target_x,
                                         first_row_y + BUTTON_ROW_SPACING * static_cast<float>(row))});
            ++row;
        }
    }
}

void set_child_buttons_x(t_ui_object* object, float x)
{
    for (t_ui_object* button = find_button_child(object, nullptr); button != nullptr;
         button = next_button_child(object, button)) {
        if (ui_common(button).visible != 0) {
            set_ui_attributes(button, {ui_floats(UI_ATTR_RELATIVE_POSITION, x, ui_common(button).target_y)});
        }
    }
}

void stagger_child_buttons(t_ui_object* object)
{
    int32_t row = 0;
    for (t_ui_object* button = find_button_child(object, nullptr); button != nullptr;
         button = next_button_child(object, button)) {
        if (ui_common(button).visible != 0) {
            set_ui_attributes(button,
                              {ui_float(UI_ATTR_POSITION_DELAY, SLIDE_IN_STEP * static_cast<float>(row))});
            ++row;
        }
    }
}

void set_button_layout_on_create(int32_t enabled)
{
    state.layout_on_create = enabled;
}
