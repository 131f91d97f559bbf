// The title bar, the header and the footer texts. The title-bar frame carries the title and key
// help of the ordinary front-end screens, with a backdrop, bands that slide in and out on every
// screen change and room for a background movie; the header frame carries the in-game menus' and
// the race-weekend screens' title, the track or challenge line and the track's logo. Both end in
// a footer: which key accepts and which goes back, right-aligned at the bottom.
#pragma once

#include <cstdint>

#include "graphics/objects/object_id.h"
#include "ui/a_pictures.h"
#include "ui/ui_object.h"

struct t_3d_object;

// The footer modes that the screens pass as their title argument.
enum t_footer_mode : int32_t {
    FOOTER_MODE_ACCEPT = 0,
    FOOTER_MODE_CONTINUE = 2,  // 2 and 3 read "continue"
    FOOTER_MODE_CONTINUE_ALSO = 3,
    FOOTER_MODE_NO_ACCEPT = 4,
};

// The backdrops of the title bar.
enum t_title_curve : int32_t {
    TITLE_CURVE_NONE = 0,
    TITLE_CURVE_MAIN = 1,
    TITLE_CURVE_ONE_PLAYER = 2,
    TITLE_CURVE_TWO_PLAYERS = 3,
};

// ---- The header frame

// Made once; the screen framework keeps it as its header frame.
t_ui_object* create_header_frame();
t_ui_object* get_header_frame();
// The header for a newly built screen: title, track or challenge line, logo and footers.
void draw_screen_header(int32_t title_text, int32_t footer_mode);
void set_header_logo(int32_t shown);
void set_header_sub_bar_visible(int32_t shown);
void set_header_sub_text(const char16_t* text);

// ---- Footer texts

// A pair of key-help texts under `parent`, each with its key cap beside it.
void create_footer_texts(t_ui_object** accept, t_ui_object** back, t_ui_object* parent, float y, float height,
                         const t_ui_rgba& colour, int32_t plain);
void set_footer_texts(int32_t mode, t_ui_object* accept, t_ui_object* back);
// Right-aligned from 0.95 of the screen, back rightmost.
void layout_footer_texts(t_ui_object* accept, t_ui_object* back);
// The title bar's own pair, for the controller set-up screens' key help.
void set_footer_text_1_visible(int32_t shown);
void set_footer_text_2_visible(int32_t shown);
void set_footer_text_1(const char16_t* text);
void set_footer_text_2(const char16_t* text);

// ---- The title-bar frame

// Made once; the screen framework keeps it as its title-bar frame. A movie object, so that a
// background movie can stream into it.
// Frame 0: a bare full-screen picture without title.
t_ui_object* create_plain_frame();
t_ui_object* create_title_bar_frame();
t_ui_object* get_title_bar_frame();
// From the screen build: the title, the look of the kind, the footers in the title argument's mode.
void setup_title_bar(int32_t title_text, int32_t kind, int32_t title_argument);
// From the screen fade: the bands slide out when a screen is left and in when one is entered.
void animate_title_bar(t_ui_object* screen, int32_t entering, int32_t variant);
// A t_title_curve; any other is fatal.
void set_title_curve(int32_t type);
void set_title_backdrop_draw_hook(t_ui_function function);
// The picture of the highlighted button in the title bar's picture area; null clears it.
void set_title_3d_model(t_texture_graphic* picture);
void set_title_bar_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The two side parts beside the title (a screen that steps through items shows them); their
// arrows are shown only when the parts are and `children_shown` is set.
void set_title_bar_parts_visible(int32_t shown, int32_t children_shown);
// The arrows of the first and of the second side part, each shown or hidden.
void set_title_bar_children_state(int32_t first_shown, int32_t second_shown);
void clear_background_movie();
// The fractions of the screen by which panels stand beside and under the title bar.
float get_title_bar_width_fraction();
float get_title_bar_height_fraction();

// ---- Small services of the same screens

// The list and standings screens' frame of two scroll arrows.
t_ui_object* create_list_scroll_arrows(t_ui_object* parent, t_ui_function press_action,
                                       t_texture_graphic* left_picture, t_texture_graphic* right_picture);
// Hides or shows every sub-object of the group in the instance; NO_3D_OBJECT does nothing.
void set_3d_sub_objects_hidden(t_3d_object* instance, t_3d_object_id group_id, int32_t hidden);
float get_name_entry_row_height();
// Four values given once at UI start-up.
void set_ui_layout_values(float a, float b, float c, float d);
