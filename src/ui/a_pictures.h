// The front end's pictures and colours: the UI graphics table and the colour list, both made once
// at UI start-up and read by index, and the small loaders that keep one picture of a kind loaded
// at a time (car and track logos, the track picture, the car set-up icon, three key-help pictures).
#pragma once

#include <cstdint>

#include "ui/ui_attributes.h"

struct t_texture_graphic;
struct t_team_record;

// The pictures of the UI graphics table, named after their files under `graphics`, in load order.
enum t_ui_graphic_id : int32_t {
    // Front end and HUD (group argument 3).
    UI_GRAPHIC_LN_VERT,
    UI_GRAPHIC_LN_HORIZ,
    UI_GRAPHIC_TICK,
    UI_GRAPHIC_CROSS,
    UI_GRAPHIC_SPANNER,
    UI_GRAPHIC_ARROW_UP,
    UI_GRAPHIC_ARROW_RT,
    UI_GRAPHIC_BIGARROW,
    UI_GRAPHIC_STAR,
    UI_GRAPHIC_CL_BEIGE,
    UI_GRAPHIC_CL_GREY,
    UI_GRAPHIC_LIST_BAR,
    UI_GRAPHIC_LB_CORN,
    UI_GRAPHIC_LB_MID,
    UI_GRAPHIC_SLD_GRAD,
    UI_GRAPHIC_SLD_FILL,
    UI_GRAPHIC_SLD_OUTL,
    UI_GRAPHIC_BU_BIG,
    UI_GRAPHIC_BU_TITLE,
    UI_GRAPHIC_BU_TITL2,
    UI_GRAPHIC_BUTTON,
    UI_GRAPHIC_BU_OUTLN,
    UI_GRAPHIC_BU_OUTL2,
    UI_GRAPHIC_BU_OUTL3,
    UI_GRAPHIC_BU_ARROW,
    UI_GRAPHIC_BU_LARRO,
    UI_GRAPHIC_BU_RARRO,
    UI_GRAPHIC_BU_SHT,
    UI_GRAPHIC_BU_SHTOL,
    UI_GRAPHIC_BU_SHTO2,
    UI_GRAPHIC_BU_SHTRD,
    UI_GRAPHIC_BU_RND,
    UI_GRAPHIC_BU_RNDOL,
    UI_GRAPHIC_IC_CATS,
    UI_GRAPHIC_IC_CATS2,
    UI_GRAPHIC_IC_CATS3,
    UI_GRAPHIC_LOGO,
    UI_GRAPHIC_BU_PC3,    // two key caps side by side
    UI_GRAPHIC_BU_PC3_B,  // the same picture
    UI_GRAPHIC_BU_STIX,
    UI_GRAPHIC_BU_STIX2,
    UI_GRAPHIC_CV_TWOPL,
    UI_GRAPHIC_FADED,
    // Front end only (group argument 1).
    UI_GRAPHIC_GAME_RACE,
    UI_GRAPHIC_GAME_CAREER,
    UI_GRAPHIC_GAME_TT,
    UI_GRAPHIC_GAME_CHALL,
    UI_GRAPHIC_GAME_ONEPL,
    UI_GRAPHIC_GAME_TWOPL,
    UI_GRAPHIC_GAME_EASY,
    UI_GRAPHIC_GAME_MEDIUM,
    UI_GRAPHIC_GAME_HARD,
    UI_GRAPHIC_GAME_EXTREME,
    UI_GRAPHIC_GAME_VISUAL,
    UI_GRAPHIC_GAME_SOUND,
    UI_GRAPHIC_GAME_CONTROLS,
    UI_GRAPHIC_GAME_ASSISTS,
    UI_GRAPHIC_GAME_LOAD,
    UI_GRAPHIC_GAME_SAVE,
    UI_GRAPHIC_BG_TEAM,
    UI_GRAPHIC_BG_TEAM2,
    UI_GRAPHIC_TITBART,
    UI_GRAPHIC_TITBARB,
    UI_GRAPHIC_SUBBART,
    UI_GRAPHIC_SUBBARB,
    UI_GRAPHIC_POS_SCR,
    UI_GRAPHIC_LANG_UK,
    UI_GRAPHIC_LANG_GER,
    UI_GRAPHIC_LANG_FRA,
    UI_GRAPHIC_LANG_ITA,
    UI_GRAPHIC_LANG_ESP,
    UI_GRAPHIC_LANG_ESP_B,  // the same picture
    UI_GRAPHIC_FLAG_AUSTRIA,
    UI_GRAPHIC_FLAG_GERMANY,
    UI_GRAPHIC_FLAG_ITALY,
    UI_GRAPHIC_FLAG_JAPAN,
    UI_GRAPHIC_FLAG_UK,
    UI_GRAPHIC_FLAG_USA,
    UI_GRAPHIC_CV_MAIN,
    UI_GRAPHIC_CV_ONEPL,
    UI_GRAPHIC_CV_DRKL,
    UI_GRAPHIC_CV_DRKR,
    UI_GRAPHIC_UNLOCKED,
    UI_GRAPHIC_BIGCROSS,
    UI_GRAPHIC_RT_GRAD,
    UI_GRAPHIC_RT_FILL,
    UI_GRAPHIC_RT_OUTLN,
    UI_GRAPHIC_RT_GRAD2,
    UI_GRAPHIC_RT_FILL2,
    UI_GRAPHIC_RT_OUTL2,
    UI_GRAPHIC_SND_GRAD,
    UI_GRAPHIC_SND_FILL,
    UI_GRAPHIC_IC_LOCK,
    UI_GRAPHIC_IC_QUEST,
    UI_GRAPHIC_TXT_BKG1,
    UI_GRAPHIC_TXT_BKG2,
    // The HUD (group argument 2).
    UI_GRAPHIC_I_SUBBAR,
    UI_GRAPHIC_START0,
    UI_GRAPHIC_START1,
    UI_GRAPHIC_START2,
    UI_GRAPHIC_START3,
    UI_GRAPHIC_START4,
    UI_GRAPHIC_CORNERS,
    UI_GRAPHIC_CORNBASE,
    UI_GRAPHIC_SECTOR,
    UI_GRAPHIC_DIGITAL0,
    UI_GRAPHIC_DIGITAL1,
    UI_GRAPHIC_BIGGEARS,
    UI_GRAPHIC_MEDGEARS,
    UI_GRAPHIC_REVNUM,
    NUM_UI_GRAPHICS,
};

inline constexpr int32_t UI_TRACK_LOGO_COUNT = 12;
inline constexpr int32_t UI_TEAM_LOGO_COUNT = 27;  // by team id: category x 9 + index
inline constexpr int32_t UI_DIGIT_COUNT = 10;
inline constexpr int32_t UI_CAR_LOGO_SLOTS = 2;

// The texture groups of the table's three parts (the display memory's modes are 1 front end,
// 2 race, 4 loading).
inline constexpr uint32_t UI_GRAPHICS_GROUP_SHARED = 3;
inline constexpr uint32_t UI_GRAPHICS_GROUP_FRONT_END = 1;
inline constexpr uint32_t UI_GRAPHICS_GROUP_HUD = 2;

// The screen number of the race menu, on which logos come from disc as in a race.
inline constexpr int32_t UI_RACE_MENU_SCREEN_NUMBER = 31;

// Loads the whole table once; a missing file leaves its entry null.
void load_ui_graphics();
// Frees every picture of the table and of the on-demand slots.
void free_ui_graphics();
// Null for an id outside the table or a picture that was not found.
t_texture_graphic* get_ui_graphic(int32_t id);
t_texture_graphic* get_ui_track_logo(int32_t track);
t_texture_graphic* get_ui_team_logo(int32_t team_id);
t_texture_graphic* get_ui_medium_digit(int32_t digit);
t_texture_graphic* get_ui_big_digit(int32_t digit);
// True when the picture is one of the table's, which nothing but free_ui_graphics may free.
bool is_ui_table_graphic(const t_texture_graphic* picture);

// ---- Colours

struct t_ui_rgba {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

inline constexpr int32_t UI_COLOUR_COUNT = 26;
// The entries that carry a meaning of their own; the screens name the others by number.
inline constexpr int32_t UI_COLOUR_FIRST_PLAYER = 0;
inline constexpr int32_t UI_COLOUR_SECOND_PLAYER = 1;
inline constexpr int32_t UI_COLOUR_OTHER_DRIVER = 21;

void init_ui_colours();
// Transparent black for an entry outside the list.
t_ui_rgba get_ui_colour(int32_t entry);
// A8R8G8B8, optionally with another alpha.
uint32_t get_ui_colour_word(int32_t entry);
uint32_t get_ui_colour_word(int32_t entry, int32_t alpha);
// An attribute of the RGBA form from a colour-list entry.
t_ui_attribute ui_colour(t_ui_attribute_id id, int32_t entry);
t_ui_attribute ui_colour(t_ui_attribute_id id, int32_t entry, int32_t alpha);

// The colour of a driver's rows in the result tables: the first human player's, the second's,
// or the others'.
t_ui_rgba get_car_slot_colour(int32_t driver_index);
// The HUD colour word with its alpha scaled by the factor becomes the current text colour.
void fade_colour_alpha(uint32_t colour, float factor);

// ---- One picture of a kind at a time

// In the front end (except on the race menu) the logos come from the table; otherwise from disc
// into their slots, freeing what the slot held. A slot never frees a picture of the table.
t_texture_graphic* load_car_logo(int32_t slot, const t_team_record* team);
t_texture_graphic* load_track_logo(int32_t track);
t_texture_graphic* load_track_map(int32_t track);
void free_car_logo(int32_t slot);
void free_track_logo();
void free_track_map();
// The icon of a car set-up setting; null for settings without one. The same file stays loaded.
t_texture_graphic* load_car_setup_icon(int32_t setting);
void free_car_setup_icon();
// The controller set-up screens' key-help pictures, each loaded once.
t_texture_graphic* load_button_picture_pc2();
t_texture_graphic* load_button_picture_pc();
t_texture_graphic* load_title_bar_graphic();
