#include "ui/a_title2.h"

#include <algorithm>
#include <array>
#include <string>

#include "databases/db_track.h"
#include "game/g_challenge.h"
#include "game/g_options.h"
#include "game/translat.h"
#include "graphics/device/screens.h"
#include "graphics/objects/sub_objects.h"
#include "graphics/pictures/texture_fonts.h"
#include "platform/log.h"
#include "ui/a_button.h"
#include "ui/a_screen.h"
#include "ui/a_widgets.h"
#include "ui/ui_attributes.h"
#include "ui/ui_basic.h"
#include "ui/ui_handlers.h"
#include "ui/ui_loop.h"
#include "ui/ui_movie.h"
#include "ui/ui_screen.h"
#include "ui/ui_text.h"

namespace {

// Screen fractions of the bands and texts.
constexpr float BAND_HEIGHT = 0.1395833f;
constexpr float BOTTOM_BAND_Y = 0.8604167f;
constexpr float SUB_TEXT_HEIGHT = 0.0504167f;
constexpr float TOP_BAND_HEIGHT = 0.19f;
constexpr float FOOTER_Y = 0.8604167f;
constexpr float FOOTER_HEIGHT = 0.0697917f;
constexpr float FOOTER_RIGHT_EDGE = 0.95f;
constexpr float FOOTER_GAP = 0.015f;
constexpr float FOOTER_WIDTH = 0.2f;
constexpr float FOOTER_TEXT_LEAD = 0.25f;    // of the footer's width: its key cap stands there
constexpr float FOOTER_TEXT_SLACK = 0.005f;  // beyond a long text's end, so that none of it is cut
constexpr float TITLE_BAR_WIDTH_FRACTION = 0.425f;
constexpr float TITLE_BAR_HEIGHT_FRACTION = 0.1042f;
constexpr float NAME_ENTRY_ROW_HEIGHT = 0.0729167f;
constexpr int32_t HEADER_LINE_CAPACITY = 128;  // characters
constexpr int32_t FONT_TITLE = 3;
constexpr int32_t FONT_SMALL = 4;
constexpr int32_t TEXT_STYLE_FOOTER = 2;
constexpr int32_t KEY_CAP_FRAMES = 2;
constexpr int32_t KEY_CAP_ACCEPT = 1;  // the frame of the accept key; the back key is frame 0
constexpr int32_t SIDE_COLOUR_ENTRY = 10;
constexpr int32_t FOOTER_TEXT_ENTRY = 2;
constexpr int32_t FOOTER_PLAIN_ENTRY = 10;

enum t_title_kind : int32_t {
    TITLE_KIND_BARE = 0,
    TITLE_KIND_PLAIN = 1,
};

// The parts that slide on a screen change, in the order the slide sets them up.
enum t_title_part : int32_t {
    TITLE_PART_PICTURE_AREA,
    TITLE_PART_TITLE_TEXT,
    TITLE_PART_BOTTOM_BAND,
    TITLE_PART_TOP_BAND,
    TITLE_PART_BOTTOM_TEXT,
    TITLE_PART_FIRST_SIDE,
    TITLE_PART_SECOND_SIDE,
    NUM_TITLE_PARTS,
};

struct t_footer_pair {
    t_ui_object* accept;
    t_ui_object* back;
};

struct t_title_bar_state {
    t_ui_object* root;
    t_ui_object* backdrop;
    t_ui_object* picture_area;
    t_ui_object* top_band;
    t_ui_object* title_text;
    t_ui_object* bottom_text;
    t_ui_object* bottom_band;
    std::array<t_ui_object*, 2> sides;
    t_footer_pair footers;
};

struct t_header_state {
    t_ui_object* root;
    t_ui_object* backdrop;
    t_ui_object* title;
    t_ui_object* sub_text;
    t_ui_object* band;
    t_ui_object* logo;
    t_ui_object* sub_bar;
    t_footer_pair footers;
};

struct t_title2_state {
    t_title_bar_state title_bar;
    t_header_state header;
    std::array<float, 4> layout_values;  // stored at UI start-up; read by nothing yet
};

t_title2_state state = {};

void draw_nothing(t_ui_object* /*object*/, int32_t /*argument*/) {}

// A picture, or none: without one the object draws nothing rather than a plain panel.
void set_frame_picture(t_ui_object* object, t_texture_graphic* picture)
{
    set_ui_attributes(object, {ui_attr(UI_ATTR_PICTURE, picture)});
    if (picture == nullptr) {
        set_ui_attributes(object, {ui_int(UI_ATTR_FILL_KIND, UI_FILL_PICTURE)});
    }
}

void set_subtree_visible(t_ui_object* object, int32_t visible)
{
    set_ui_visible(object, visible);
    for (t_ui_object* child = ui_common(object).first_child; child != nullptr;
         child = ui_common(child).next_sibling) {
        set_subtree_visible(child, visible);
    }
}

// The width of the text the object shows, as a fraction of the screen, in the object's font.
float shown_text_width_fraction(const t_ui_object* object)
{
    const char16_t* text = get_ui_object_shown_text(object);
    if (text == nullptr) {
        return 0.0f;
    }
    save_text_state();
    const int32_t font = ui_ops(object).get_font(object, UI_FONT_MAIN);
    if (font_is_loaded(font) != 0) {
        set_font(font);
    }
    const float width = font_is_loaded(get_current_font_index()) != 0 ? get_text_width(text) : 0.0f;
    restore_text_state();
    const auto screen_width = static_cast<float>(get_screen_width(nullptr));
    return screen_width > 0.0f ? width / screen_width : 0.0f;
}

// A footer as wide as its text needs, at least its own width; its text and key cap keep their
// places from its left edge.
void fit_footer_width(t_ui_object* text, float text_width)
{
    const float lead = FOOTER_WIDTH * FOOTER_TEXT_LEAD;
    const float width = std::max(FOOTER_WIDTH, lead + text_width + FOOTER_TEXT_SLACK);
    const t_ui_common& c = ui_common(text);
    const float old_width = c.target_width;
    if (old_width == width || old_width <= 0.0f) {
        return;
    }
    set_ui_relative_size(text, width, c.target_height);
    set_ui_attributes(text,
                      {ui_floats(UI_ATTR_TEXT_OFFSET, lead / width, ui_ops(text).get_text_offset_y(text))});
    if (t_ui_object* cap = c.first_child) {
        const t_ui_common& k = ui_common(cap);
        set_ui_relative_size(cap, k.target_width * old_width / width, k.target_height);
    }
}

// Places the text with its right end at `right`; returns the next right edge.
float place_footer_text(t_ui_object* text, float right)
{
    const float text_width = shown_text_width_fraction(text);
    fit_footer_width(text, text_width);
    const t_ui_common& c = ui_common(text);
    const float x = right - text_width - FOOTER_WIDTH * FOOTER_TEXT_LEAD;
    set_ui_relative_position(text, x, c.target_y);
    return x - FOOTER_GAP;
}

t_ui_object* create_title_bar_side(t_ui_object* parent, float x)
{
    t_ui_object* side = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, x, BAND_HEIGHT),
         ui_floats(UI_ATTR_RELATIVE_SIZE, TITLE_BAR_WIDTH_FRACTION, SUB_TEXT_HEIGHT),
         ui_int(UI_ATTR_STRETCH, 1)});
    set_frame_picture(side, get_ui_graphic(UI_GRAPHIC_SUBBARB));
    const std::array<std::pair<float, t_ui_graphic_id>, 2> arrows = {
        {{0.03f, UI_GRAPHIC_BU_LARRO}, {0.93f, UI_GRAPHIC_BU_RARRO}}};
    for (const auto& [arrow_x, id] : arrows) {
        t_ui_object* arrow = create_ui_object(
            UI_TYPE_GRAPHIC,
            {ui_attr(UI_ATTR_PARENT, side), ui_floats(UI_ATTR_RELATIVE_POSITION, arrow_x, 0.2f),
             ui_floats(UI_ATTR_RELATIVE_SIZE, 0.04f, 0.6f), ui_int(UI_ATTR_STRETCH, 1),
             ui_colour(UI_ATTR_FILL_COLOUR, SIDE_COLOUR_ENTRY)});
        set_frame_picture(arrow, get_ui_graphic(id));
    }
    return side;
}

// The other screen of a change: the one being left for, or the one that was left.
bool change_involves_main_menu(int32_t entering)
{
    const t_ui_object* other = entering != 0 ? get_previous_screen() : get_pending_screen();
    return other != nullptr && other == get_main_menu_screen();
}

t_ui_object* title_part_object(t_title_part part)
{
    t_title_bar_state& t = state.title_bar;
    switch (part) {
    case TITLE_PART_PICTURE_AREA:
        return t.picture_area;
    case TITLE_PART_TITLE_TEXT:
        return t.title_text;
    case TITLE_PART_BOTTOM_BAND:
        return t.bottom_band;
    case TITLE_PART_TOP_BAND:
        return t.top_band;
    case TITLE_PART_BOTTOM_TEXT:
        return t.bottom_text;
    case TITLE_PART_FIRST_SIDE:
        return t.sides[0];
    case TITLE_PART_SECOND_SIDE:
        return t.sides[1];
    default:
        break;
    }
    fatal_error("a_title2: unknown object for titlebar anim");
}

// One part's slide along x or y from `start` to `target`.
// The numbers of the button-list screens (game type, number of players, skill, the options
// screens and the like), whose button texts are laid out again whenever the bar slides.
constexpr int32_t SLIDING_BUTTON_SCREENS[] = {15, 16, 23, 24, 25, 32, 35, 36, 44};

bool slides_its_buttons(const t_ui_object* screen)
{
    const int32_t number = ui_common(screen).number;
    return std::find(std::begin(SLIDING_BUTTON_SCREENS), std::end(SLIDING_BUTTON_SCREENS), number) !=
           std::end(SLIDING_BUTTON_SCREENS);
}

void relayout_button_texts(t_ui_object* screen)
{
    for (t_ui_object* button = find_button_child(screen, nullptr); button != nullptr;
         button = next_button_child(screen, button)) {
        refresh_button_layout(button);
    }
}

void slide_part(t_ui_object* object, bool along_x, float start, float target)
{
    const t_ui_common& c = ui_common(object);
    if (along_x) {
        set_ui_start_position(object, start, c.target_y);
        set_ui_target_position(object, target, c.target_y);
    } else {
        set_ui_start_position(object, c.target_x, start);
        set_ui_target_position(object, c.target_x, target);
    }
    restart_ui_object_animations(object);
}

std::u16string to_u16(const char* text)
{
    std::u16string out;
    for (; text != nullptr && *text != '\0'; ++text) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    return out;
}

std::u16string number_text(int32_t n)
{
    return to_u16(std::to_string(n).c_str());
}

// "%s: %s %d %s %d": the event, "round", its number, "out of", the rounds.
std::u16string challenge_line()
{
    const int32_t event = get_challenge_index();
    int32_t rounds = 0;
    while (rounds < CHALLENGE_RACE_LIMIT &&
           get_challenge_record(event).races[rounds].track < CHALLENGE_NO_TRACK) {
        ++rounds;
    }
    std::u16string line = get_challenge_event_name(event);
    line += u": ";
    line += get_language_text(TXT_CHAMPIONSHIP_ROUND);
    line += u" " + number_text(get_challenge_race_index() + 1) + u" ";
    line += get_language_text(TXT_OUT_OF);
    line += u" " + number_text(rounds);
    if (line.size() > static_cast<std::size_t>(HEADER_LINE_CAPACITY)) {
        line.resize(static_cast<std::size_t>(HEADER_LINE_CAPACITY));
    }
    return line;
}

void empty_plain_frame_hook(t_ui_object* /*object*/, int32_t /*argument*/) {}

}  // namespace

// ---- The header frame

t_ui_object* create_header_frame()
{
    t_header_state& h = state.header;
    h.root = create_ui_object(UI_TYPE_BASIC,
                              {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                               ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                               ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_nothing))});
    h.backdrop = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, h.root),
                                                    ui_floats(UI_ATTR_RELATIVE_POSITION, 0.45f, 0.0f),
                                                    ui_int(UI_ATTR_AUTO_SIZE, 1)});
    set_frame_picture(h.backdrop, get_ui_graphic(UI_GRAPHIC_CV_TWOPL));
    h.title = create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, h.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, BAND_HEIGHT), ui_int(UI_ATTR_MAIN_FONT, FONT_TITLE),
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.01f), ui_int(UI_ATTR_JUSTIFICATION, 7),
         ui_rgba(UI_ATTR_TEXT_COLOUR, 81, 98, 154, 255), ui_colour(UI_ATTR_FILL_COLOUR, 14, 255)});
    h.sub_text = create_ui_object(
        UI_TYPE_AREA,
        {ui_attr(UI_ATTR_PARENT, h.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, BAND_HEIGHT),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, SUB_TEXT_HEIGHT), ui_colour(UI_ATTR_FILL_COLOUR, 22),
         ui_colour(UI_ATTR_TEXT_COLOUR, 25), ui_int(UI_ATTR_TEXT_STYLE, 0),
         ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.0f), ui_int(UI_ATTR_JUSTIFICATION, 1)});
    // Half a display pixel down, so that the band meets the bottom edge on every display.
    const auto rows = static_cast<float>(get_screen_height(nullptr));
    const float band_y = (rows > 0.0f ? 0.5f / rows : 0.0f) + BOTTOM_BAND_Y;
    h.band = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, h.root),
                                                ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, band_y),
                                                ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, BAND_HEIGHT),
                                                ui_colour(UI_ATTR_FILL_COLOUR, 14, 255)});
    h.logo =
        create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, h.root),
                                           ui_floats(UI_ATTR_RELATIVE_POSITION, 0.6f, 0.0304f),
                                           ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255),
                                           ui_int(UI_ATTR_PROPAGATE_UP, 1), ui_int(UI_ATTR_AUTO_SIZE, 1)});
    h.sub_bar = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, h.root),
                                                   ui_floats(UI_ATTR_POSITION, 0.0f, TOP_BAND_HEIGHT),
                                                   ui_int(UI_ATTR_AUTO_SIZE, 1)});
    set_frame_picture(h.sub_bar, get_ui_graphic(UI_GRAPHIC_I_SUBBAR));
    create_footer_texts(&h.footers.accept, &h.footers.back, h.root, FOOTER_Y, FOOTER_HEIGHT,
                        get_ui_colour(FOOTER_PLAIN_ENTRY), 1);
    return h.root;
}

t_ui_object* get_header_frame()
{
    return state.header.root;
}

void draw_screen_header(int32_t title_text, int32_t footer_mode)
{
    t_header_state& h = state.header;
    if (h.root == nullptr) {
        return;
    }
    set_ui_attributes(h.title, {ui_int(UI_ATTR_TEXT_ID, title_text)});
    if (get_game_type() == GAME_TYPE_CHALLENGE) {
        const std::u16string line = challenge_line();
        set_header_sub_text(line.c_str());
    } else {
        const t_track_record* track = get_current_track();
        set_header_sub_text(track != nullptr && track->name != nullptr ? track->name : u"");
    }
    set_ui_visible(h.logo, 1);
    set_ui_visible(h.title, 1);
    set_ui_visible(h.sub_text, 1);
    set_header_logo(1);
    set_header_sub_bar_visible(0);
    set_footer_texts(footer_mode, h.footers.accept, h.footers.back);
}

void set_header_logo(int32_t shown)
{
    t_ui_object* logo = state.header.logo;
    if (logo == nullptr) {
        return;
    }
    if (shown != 0) {
        set_frame_picture(logo, load_track_logo(get_current_track_index()));
        scale_ui_object_to_graphic(logo);
    } else {
        set_frame_picture(logo, nullptr);
        free_track_logo();
    }
}

void set_header_sub_bar_visible(int32_t shown)
{
    if (state.header.sub_bar != nullptr) {
        set_ui_visible(state.header.sub_bar, shown);
    }
}

void set_header_sub_text(const char16_t* text)
{
    if (state.header.sub_text != nullptr) {
        set_ui_attributes(state.header.sub_text, {ui_attr(UI_ATTR_TEXT, text)});
    }
}

// ---- Footer texts

void create_footer_texts(t_ui_object** accept, t_ui_object** back, t_ui_object* parent, float y, float height,
                         const t_ui_rgba& colour, int32_t plain)
{
    const int32_t text_entry = plain != 0 ? FOOTER_PLAIN_ENTRY : FOOTER_TEXT_ENTRY;
    for (t_ui_object** out : {accept, back}) {
        t_ui_object* text = create_ui_object(
            UI_TYPE_TEXT,
            {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, y),
             ui_floats(UI_ATTR_RELATIVE_SIZE, FOOTER_WIDTH, height), ui_int(UI_ATTR_JUSTIFICATION, 1),
             ui_floats(UI_ATTR_TEXT_OFFSET, FOOTER_TEXT_LEAD, 0.0f),
             ui_int(UI_ATTR_TEXT_STYLE, TEXT_STYLE_FOOTER), ui_int(UI_ATTR_PROPAGATE_UP, 1),
             ui_colour(UI_ATTR_TEXT_COLOUR, text_entry)});
        t_ui_object* cap = create_picture_box(text, 0.0f, 0.0f, get_ui_graphic(UI_GRAPHIC_BU_PC3),
                                              KEY_CAP_FRAMES, out == accept ? KEY_CAP_ACCEPT : 0);
        set_ui_attributes(
            cap, {ui_rgba(UI_ATTR_FILL_COLOUR, colour.red, colour.green, colour.blue, colour.alpha)});
        centre_ui_object_vertically(cap);
        if (out != nullptr) {
            *out = text;
        }
    }
}

void set_footer_texts(int32_t mode, t_ui_object* accept, t_ui_object* back)
{
    set_subtree_visible(accept, mode != FOOTER_MODE_NO_ACCEPT ? 1 : 0);
    set_ui_attributes(back, {ui_int(UI_ATTR_TEXT_ID, TXT_BACK)});
    const bool back_shown = is_back_allowed() != 0 && get_current_ui_object() != get_active_ui_screen();
    set_subtree_visible(back, back_shown ? 1 : 0);
    const bool reads_continue = mode == FOOTER_MODE_CONTINUE || mode == FOOTER_MODE_CONTINUE_ALSO;
    set_ui_attributes(accept, {ui_int(UI_ATTR_TEXT_ID, reads_continue ? TXT_CONTINUE : TXT_ACCEPT)});
    layout_footer_texts(accept, back);
}

void layout_footer_texts(t_ui_object* accept, t_ui_object* back)
{
    float right = FOOTER_RIGHT_EDGE;
    if (ui_common(back).visible != 0) {
        right = place_footer_text(back, right);
    }
    place_footer_text(accept, right);
}

void set_footer_text_1_visible(int32_t shown)
{
    if (state.title_bar.footers.accept != nullptr) {
        set_subtree_visible(state.title_bar.footers.accept, shown);
    }
}

void set_footer_text_2_visible(int32_t shown)
{
    if (state.title_bar.footers.back != nullptr) {
        set_subtree_visible(state.title_bar.footers.back, shown);
    }
}

void set_footer_text_1(const char16_t* text)
{
    const t_footer_pair& f = state.title_bar.footers;
    if (f.accept != nullptr) {
        set_ui_attributes(f.accept, {ui_int(UI_ATTR_TEXT_ID, 0), ui_attr(UI_ATTR_TEXT, text)});
        layout_footer_texts(f.accept, f.back);
    }
}

void set_footer_text_2(const char16_t* text)
{
    const t_footer_pair& f = state.title_bar.footers;
    if (f.back != nullptr) {
        set_ui_attributes(f.back, {ui_int(UI_ATTR_TEXT_ID, 0), ui_attr(UI_ATTR_TEXT, text)});
        layout_footer_texts(f.accept, f.back);
    }
}

// ---- The title-bar frame

t_ui_object* create_plain_frame()
{
    return create_ui_object(UI_TYPE_MOVIE,
                            {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                             ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                             ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(empty_plain_frame_hook))});
}

t_ui_object* create_title_bar_frame()
{
    t_title_bar_state& t = state.title_bar;
    t.root = create_ui_object(UI_TYPE_MOVIE,
                              {ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                               ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 1.0f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
                               ui_attr(UI_ATTR_DRAW_HOOK, static_cast<t_ui_function>(draw_nothing))});
    t.backdrop = create_ui_object(
        UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, t.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.36f, 0.0f),
                          ui_floats(UI_ATTR_RELATIVE_SIZE, 0.64f, 1.0f), ui_int(UI_ATTR_STRETCH, 1)});
    set_frame_picture(t.backdrop, get_ui_graphic(UI_GRAPHIC_CV_MAIN));
    t.picture_area = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, t.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.6f, BAND_HEIGHT),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 0.4f, 0.6666667f), ui_int(UI_ATTR_STRETCH, 1)});
    set_frame_picture(t.picture_area, nullptr);
    t.top_band = create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, t.root),
                                                    ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                                                    ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, TOP_BAND_HEIGHT),
                                                    ui_int(UI_ATTR_STRETCH, 1)});
    set_frame_picture(t.top_band, get_ui_graphic(UI_GRAPHIC_CL_GREY));
    t.title_text = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, t.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.0f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, BAND_HEIGHT), ui_int(UI_ATTR_AUTO_SIZE, 1),
                       ui_int(UI_ATTR_MAIN_FONT, FONT_TITLE), ui_colour(UI_ATTR_TEXT_COLOUR, 2),
                       ui_floats(UI_ATTR_TEXT_OFFSET, 0.05f, 0.00691f), ui_int(UI_ATTR_JUSTIFICATION, 7),
                       ui_int(UI_ATTR_TEXT_STYLE, 2)});
    set_frame_picture(t.title_text, get_ui_graphic(UI_GRAPHIC_TITBART));
    t.bottom_text = create_ui_object(
        UI_TYPE_AREA, {ui_attr(UI_ATTR_PARENT, t.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, 0.81f),
                       ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, TOP_BAND_HEIGHT), ui_attr(UI_ATTR_TEXT, u""),
                       ui_int(UI_ATTR_MAIN_FONT, FONT_SMALL), ui_int(UI_ATTR_JUSTIFICATION, 0),
                       ui_int(UI_ATTR_STRETCH, 1)});
    set_frame_picture(t.bottom_text, get_ui_graphic(UI_GRAPHIC_CL_GREY));
    t.bottom_band = create_ui_object(
        UI_TYPE_GRAPHIC,
        {ui_attr(UI_ATTR_PARENT, t.root), ui_floats(UI_ATTR_RELATIVE_POSITION, 0.0f, BOTTOM_BAND_Y),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, BAND_HEIGHT), ui_int(UI_ATTR_AUTO_SIZE, 1)});
    set_frame_picture(t.bottom_band, get_ui_graphic(UI_GRAPHIC_TITBARB));
    t.sides[0] = create_title_bar_side(t.root, 0.0f);
    t.sides[1] = create_title_bar_side(t.root, 1.0f - TITLE_BAR_WIDTH_FRACTION);
    create_footer_texts(&t.footers.accept, &t.footers.back, t.root, FOOTER_Y, FOOTER_HEIGHT,
                        get_ui_colour(SIDE_COLOUR_ENTRY), 0);
    return t.root;
}

t_ui_object* get_title_bar_frame()
{
    return state.title_bar.root;
}

void setup_title_bar(int32_t title_text, int32_t kind, int32_t title_argument)
{
    t_title_bar_state& t = state.title_bar;
    if (t.root == nullptr) {
        return;
    }
    const t_ui_rgba side = get_ui_colour(SIDE_COLOUR_ENTRY);
    set_title_bar_colour(side.red, side.green, side.blue, side.alpha);
    set_ui_attributes(t.title_text, {ui_int(UI_ATTR_TEXT_ID, title_text)});
    for (t_ui_object* part : t.sides) {
        set_subtree_visible(part, 0);
    }
    set_title_curve(TITLE_CURVE_MAIN);
    set_frame_picture(t.picture_area, nullptr);
    if (kind == TITLE_KIND_BARE) {
        for (t_ui_object* part : {t.title_text, t.bottom_band, t.top_band, t.bottom_text}) {
            set_frame_picture(part, nullptr);
        }
        set_footer_texts(title_argument, t.footers.accept, t.footers.back);
    } else if (kind == TITLE_KIND_PLAIN) {
        set_subtree_visible(t.footers.accept, 0);
        set_subtree_visible(t.footers.back, 0);
        set_frame_picture(t.top_band, nullptr);
        set_frame_picture(t.bottom_text, nullptr);
    } else {
        set_footer_texts(title_argument, t.footers.accept, t.footers.back);
        set_frame_picture(t.title_text, get_ui_graphic(UI_GRAPHIC_TITBART));
        set_frame_picture(t.bottom_band, get_ui_graphic(UI_GRAPHIC_TITBARB));
        set_frame_picture(t.top_band, get_ui_graphic(UI_GRAPHIC_CL_GREY));
        set_frame_picture(t.bottom_text, get_ui_graphic(UI_GRAPHIC_CL_GREY));
    }
}

void animate_title_bar(t_ui_object* screen, int32_t entering, int32_t variant)
{
    if (state.title_bar.root == nullptr) {
        return;
    }
    const float d = variant == 0 ? SUB_TEXT_HEIGHT : 0.0f;
    const float f = get_title_bar_width_fraction();
    const bool main_menu = change_involves_main_menu(entering);
    for (int32_t i = 0; i < NUM_TITLE_PARTS; ++i) {
        const auto part = static_cast<t_title_part>(i);
        t_ui_object* object = title_part_object(part);
        const t_ui_common& c = ui_common(object);
        const bool in = entering != 0;
        switch (part) {
        case TITLE_PART_PICTURE_AREA:
            slide_part(object, true, in ? 1.6f : 0.6f, in ? 0.6f : 1.6f);
            break;
        case TITLE_PART_TITLE_TEXT:
        case TITLE_PART_BOTTOM_BAND:
            if (main_menu) {
                set_ui_relative_position(object, 0.0f, c.target_y);
            } else {
                const float away = part == TITLE_PART_TITLE_TEXT ? -1.0f : 1.0f;
                slide_part(object, true, in ? away : c.target_x, in ? 0.0f : away);
            }
            break;
        case TITLE_PART_TOP_BAND:
            slide_part(object, false, in ? -(TOP_BAND_HEIGHT + d) : c.target_y,
                       in ? -(d - 0.001f) : -(TOP_BAND_HEIGHT + d));
            break;
        case TITLE_PART_BOTTOM_TEXT:
            slide_part(object, false, in ? 1.0f + d : c.target_y,
                       in ? 1.0f - (TOP_BAND_HEIGHT - d) : 1.0f + d);
            break;
        case TITLE_PART_FIRST_SIDE:
            slide_part(object, true, in ? -1.0f : 0.0f, in ? 0.0f : -1.0f);
            break;
        case TITLE_PART_SECOND_SIDE:
            slide_part(object, true, in ? 2.0f - f : 1.0f - f, in ? 1.0f - f : 2.0f - f);
            break;
        default:
            fatal_error("a_title2: unknown object for titlebar anim");
        }
    }
    if (screen != nullptr && slides_its_buttons(screen)) {
        relayout_button_texts(screen);
    }
}

void set_title_curve(int32_t type)
{
    t_ui_object* backdrop = state.title_bar.backdrop;
    t_texture_graphic* picture = nullptr;
    switch (type) {
    case TITLE_CURVE_NONE:
        break;
    case TITLE_CURVE_MAIN:
        picture = get_ui_graphic(UI_GRAPHIC_CV_MAIN);
        break;
    case TITLE_CURVE_ONE_PLAYER:
        picture = get_ui_graphic(UI_GRAPHIC_CV_ONEPL);
        break;
    case TITLE_CURVE_TWO_PLAYERS:
        picture = get_ui_graphic(UI_GRAPHIC_CV_TWOPL);
        break;
    default:
        fatal_error("a_title2.c: unknown curve type");
    }
    if (backdrop != nullptr) {
        set_frame_picture(backdrop, picture);
    }
}

void set_title_backdrop_draw_hook(t_ui_function function)
{
    if (state.title_bar.backdrop != nullptr) {
        set_ui_action(state.title_bar.backdrop, UI_ACTION_DRAW_HOOK, function);
    }
}

void set_title_3d_model(t_texture_graphic* picture)
{
    if (state.title_bar.picture_area != nullptr) {
        set_frame_picture(state.title_bar.picture_area, picture);
    }
}

void set_title_bar_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    for (t_ui_object* side : state.title_bar.sides) {
        if (side != nullptr) {
            set_ui_attributes(side, {ui_rgba(UI_ATTR_FILL_COLOUR, red, green, blue, alpha)});
        }
    }
}

void clear_background_movie()
{
    t_ui_object* frame = state.title_bar.root;
    if (frame != nullptr) {
        set_ui_attributes(frame,
                          {ui_rgba(UI_ATTR_FILL_COLOUR, 255, 255, 255, 255), ui_int(UI_ATTR_PROPAGATE_UP, 0),
                           ui_int(UI_ATTR_FILL_KIND, UI_FILL_MOVIE_FRAMES)});
    }
    // The stream stops even before the title bar exists.
    set_ui_movie_stream(frame, nullptr);
}

float get_title_bar_width_fraction()
{
    return TITLE_BAR_WIDTH_FRACTION;
}

float get_title_bar_height_fraction()
{
    return TITLE_BAR_HEIGHT_FRACTION;
}

void set_title_bar_parts_visible(int32_t shown, int32_t children_shown)
{
    for (t_ui_object* side : state.title_bar.sides) {
        if (side == nullptr) {
            continue;
        }
        set_ui_visible(side, shown);
        for (t_ui_object* child = ui_common(side).first_child; child != nullptr;
             child = ui_common(child).next_sibling) {
            set_subtree_visible(child, shown != 0 && children_shown != 0 ? 1 : 0);
        }
    }
}

void set_title_bar_children_state(int32_t first_shown, int32_t second_shown)
{
    const std::array<int32_t, 2> shown = {first_shown, second_shown};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        t_ui_object* side = state.title_bar.sides[i];
        if (side == nullptr) {
            continue;
        }
        for (t_ui_object* child = ui_common(side).first_child; child != nullptr;
             child = ui_common(child).next_sibling) {
            set_subtree_visible(child, shown[i] != 0 ? 1 : 0);
        }
    }
}

// ---- Small services of the same screens

t_ui_object* create_list_scroll_arrows(t_ui_object* parent, t_ui_function press_action,
                                       t_texture_graphic* left_picture, t_texture_graphic* right_picture)
{
    t_ui_object* button = create_ui_object(
        UI_TYPE_BUTTON,
        {ui_attr(UI_ATTR_PARENT, parent), ui_floats(UI_ATTR_RELATIVE_POSITION, -0.3f, BOTTOM_BAND_Y),
         ui_floats(UI_ATTR_RELATIVE_SIZE, 1.0f, 0.08125f), ui_int(UI_ATTR_PROPAGATE_UP, 1),
         ui_int(UI_ATTR_JUSTIFICATION, 0), ui_attr(UI_ATTR_MAIN_ACTION, press_action)});
    const std::array<std::pair<float, t_texture_graphic*>, 2> arrows = {
        {{0.3525f, left_picture}, {0.612928f, right_picture}}};
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        t_ui_object* arrow =
            create_ui_object(UI_TYPE_GRAPHIC, {ui_attr(UI_ATTR_PARENT, button),
                                               ui_floats(UI_ATTR_RELATIVE_POSITION, arrows[i].first, 0.3f),
                                               ui_floats(UI_ATTR_RELATIVE_SIZE, 0.037f, 0.615f),
                                               ui_rgba(UI_ATTR_FILL_START_COLOUR, 255, 255, 255, 0),
                                               ui_rgba(UI_ATTR_FILL_TARGET_COLOUR, 255, 255, 255, 255)});
        set_frame_picture(arrow, arrows[i].second);
        if (i == 0) {
            set_ui_attributes(arrow, {ui_ints(UI_ATTR_MIRROR, 1, 0)});
        }
    }
    return button;
}

void set_3d_sub_objects_hidden(t_3d_object* instance, t_3d_object_id group_id, int32_t hidden)
{
    if (instance == nullptr || group_id == NO_3D_OBJECT) {
        return;
    }
    for (int32_t occurrence = 0;; ++occurrence) {
        t_3d_sub_object_query query{};
        query.instance = instance;
        query.occurrence = occurrence;
        query.group_id = group_id;
        if (find_3d_sub_object(query) != SUB_OBJECT_FOUND) {
            return;
        }
        if (query.state == nullptr || query.state->movable == nullptr) {
            continue;
        }
        // The engine's flag says "visible", so a hidden part clears it.
        uint8_t& flags = query.state->movable->flags;
        flags = hidden != 0 ? static_cast<uint8_t>(flags & ~NODE_STATE_FLAG_VISIBLE)
                            : static_cast<uint8_t>(flags | NODE_STATE_FLAG_VISIBLE);
    }
}

float get_name_entry_row_height()
{
    return NAME_ENTRY_ROW_HEIGHT;
}

void set_ui_layout_values(float a, float b, float c, float d)
{
    state.layout_values = {a, b, c, d};
}
